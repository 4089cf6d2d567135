// Owning handles of cairo objects, declared without cairo's header so that public headers of the
// platform layer can hold them while only its own sources include cairo.
#pragma once

#include <memory>

// cairo's own opaque types, declared as cairo declares them.
typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_pattern cairo_pattern_t;

namespace pf {

// Drops the one reference a handle holds.
struct CairoRelease {
    void operator()(cairo_t* context) const noexcept;
    void operator()(cairo_surface_t* surface) const noexcept;
    void operator()(cairo_pattern_t* pattern) const noexcept;
};

// Holds one reference to a cairo object: give it what a creating call returns (or a reference
// taken for it); the reference goes with the handle, also when an exception unwinds.
template <class T> using CairoHandle = std::unique_ptr<T, CairoRelease>;
using CairoContextHandle = CairoHandle<cairo_t>;
using CairoSurfaceHandle = CairoHandle<cairo_surface_t>;
using CairoPatternHandle = CairoHandle<cairo_pattern_t>;

} // namespace pf
