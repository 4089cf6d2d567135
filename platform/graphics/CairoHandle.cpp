// Owning handles of cairo objects: the release of each kind.
#include "platform/graphics/CairoHandle.h"

#include <cairo.h>

namespace pf {

void CairoRelease::operator()(cairo_t* context) const noexcept {
    cairo_destroy(context);
}

void CairoRelease::operator()(cairo_surface_t* surface) const noexcept {
    cairo_surface_destroy(surface);
}

void CairoRelease::operator()(cairo_pattern_t* pattern) const noexcept {
    cairo_pattern_destroy(pattern);
}

} // namespace pf
