// Private to the platform layer and its tests: the crossings between our graphics types and
// cairo's. Only platform sources include this header (it includes cairo's); everything above the
// platform layer reaches cairo through GraphicsContext and the surfaces.
#pragma once

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/CairoHandle.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PathSink.h"

#include <cairo.h>

#include <memory>

namespace pf {

// A new reference to an object some other owner holds.
inline CairoContextHandle cairoReference(cairo_t* context) {
    return CairoContextHandle(cairo_reference(context));
}
inline CairoSurfaceHandle cairoReference(cairo_surface_t* surface) {
    return CairoSurfaceHandle(cairo_surface_reference(surface));
}

// A copy of a context's path, freed with the handle.
struct CairoPathRelease {
    void operator()(cairo_path_t* path) const noexcept { cairo_path_destroy(path); }
};
using CairoPathHandle = std::unique_ptr<cairo_path_t, CairoPathRelease>;

cairo_matrix_t toCairoMatrix(const AffineTransform& transform);
AffineTransform affineTransformFromCairoMatrix(const cairo_matrix_t& matrix);

// A cairo image surface over the image's pixels, without copying; cairo must only read it (the
// pixels may be shared with other holders), and it keeps them alive. Null for a null image and
// for one cairo cannot hold (a side over 32767 pixels).
CairoSurfaceHandle cairoSurfaceFromImage(const Image& image);
// The pixels of an ARGB32 image surface, without copying (the image holds a reference on the
// surface and copies only when written); the null image for any other surface.
Image imageFromCairoSurface(cairo_surface_t* surface, double resolution);
// True while an image made by imageFromCairoSurface shares the pixels at `data`: drawing into
// their surface changes them under every other surface made over them, which cairo cannot see.
bool isSharedSurfacePixels(const unsigned char* data);

// True when `context` draws into PostScript, which has no soft masks: a shadow there goes out as
// a picture of its area, which cairo paints over everything drawn within it, later drawings
// included. An opaque drawing casting a shadow is drawn once more beneath that picture, so that
// its text stays text in the file.
inline bool drawsShadowsAsPictures(cairo_t* context) {
    return cairo_surface_get_type(cairo_get_target(context)) == CAIRO_SURFACE_TYPE_PS;
}

// Marks a recording surface as the page of a PDF to be written from it later: drawing into it
// takes the choices drawing into the PDF would (text kept as text, pictures placed edge to edge).
void markAsPdfPage(cairo_surface_t* recording);
// True when `context` draws into a PDF, or into a recording marked as a PDF's page.
bool drawsIntoPdf(cairo_t* context);

// A 1 x 1 pixel nothing shows through, shared by every PDF (the file holds it once). It is
// marked as drawn into, so that cairo cannot tell it is clear and does not leave out what is
// painted with it.
cairo_surface_t* clearPixel();

// A cairo write function appending to the QByteArray that `bytes` points to.
cairo_status_t appendToByteArray(void* bytes, const unsigned char* data, unsigned int length);

// Sends path elements to a cairo context's current path, in the context's user space.
class CairoPathSink final : public PathSink {
public:
    explicit CairoPathSink(cairo_t* context) : _context(context) {}
    void moveTo(PointD point) override { cairo_move_to(_context, point.x, point.y); }
    void lineTo(PointD point) override { cairo_line_to(_context, point.x, point.y); }
    void curveTo(PointD end, PointD controlPoint1, PointD controlPoint2) override {
        cairo_curve_to(_context, controlPoint1.x, controlPoint1.y, controlPoint2.x, controlPoint2.y,
                       end.x, end.y);
    }
    void closePath() override { cairo_close_path(_context); }

private:
    cairo_t* _context;
};

} // namespace pf
