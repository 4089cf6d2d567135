// The band surface: a cairo image surface object of its own over the bitmap's memory, its
// context clipped to the band's rows in device space.
#include "platform/graphics/BitmapBandSurface.h"

#include "platform/graphics/CairoInterop.h"

#include <string>

namespace pf {

BitmapBandSurface::BitmapBandSurface(BitmapSurface& bitmap, int firstRow, int rowCount)
    : _firstRow(firstRow), _rowCount(rowCount) {
    if (!bitmap.isValid()) {
        fail("Band of an invalid bitmap");
        return;
    }
    if (firstRow < 0 || rowCount <= 0 || rowCount > bitmap.pixelsHigh() - firstRow) {
        fail("Band of rows " + std::to_string(firstRow) + " + " + std::to_string(rowCount) +
             " outside a bitmap of " + std::to_string(bitmap.pixelsHigh()) + " rows");
        return;
    }
    cairo_surface_t* whole = bitmap.cairoSurface();
    cairo_surface_flush(whole);
    // A surface object per band: cairo objects are not shared between threads, only memory,
    // and each band writes only its own rows of it.
    CairoSurfaceHandle band(cairo_image_surface_create_for_data(
        cairo_image_surface_get_data(whole), CAIRO_FORMAT_ARGB32, bitmap.pixelsWide(),
        bitmap.pixelsHigh(), cairo_image_surface_get_stride(whole)));
    const double resolution = bitmap.resolution();
    attach(std::move(band), bitmap.pixelsHigh() * 72.0 / resolution, resolution / 72.0);
    if (!isValid())
        return;
    // Clipped in the context's base state, beneath every save the drawing makes.
    cairo_t* cr = context().cairoContext();
    cairo_matrix_t base;
    cairo_get_matrix(cr, &base);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, 0.0, firstRow, bitmap.pixelsWide(), rowCount);
    cairo_clip(cr);
    cairo_set_matrix(cr, &base);
}

} // namespace pf
