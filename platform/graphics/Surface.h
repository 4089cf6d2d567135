// Drawing targets that own a cairo surface and the GraphicsContext that draws into it.
#pragma once

#include "platform/graphics/CairoHandle.h"
#include "platform/graphics/GraphicsContext.h"

#include <memory>
#include <string>

namespace pf {

// A surface that could not be made is still an object: it reports `isValid() == false` with
// a message, and its context draws nothing. The context starts in y-up points: the origin at
// the bottom left of the page, 72 units per inch.
class Surface {
public:
    virtual ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    GraphicsContext& context() { return *_context; }
    bool isValid() const { return _error.empty(); }
    // Why the surface is invalid; empty when valid.
    const std::string& errorMessage() const { return _error; }
    cairo_surface_t* cairoSurface() const { return _surface.get(); }

protected:
    Surface() = default;
    // Takes `surface` and makes the context with the y-up base transform for a page of
    // `pageHeight` points drawn at `pixelsPerPoint`.
    void attach(CairoSurfaceHandle surface, double pageHeight, double pixelsPerPoint);
    // Marks the surface invalid (the first error wins) and gives it a context drawing nowhere.
    void fail(const std::string& message);
    // Unwinds the context, then flushes and finishes the cairo surface; records a cairo error
    // as this surface's error. False when invalid before or after.
    bool finishSurface();
    // True for a page size with a finite, positive width and height.
    static bool isValidPageSize(Size size);

    CairoSurfaceHandle _surface;
    std::unique_ptr<GraphicsContext> _context;
    std::string _error;
};

} // namespace pf
