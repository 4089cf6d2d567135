// The band surface: a cairo image surface object of its own over the band's rows of the bitmap's
// memory, placed in the bitmap's device space.
#include "platform/graphics/BitmapBandSurface.h"

#include "platform/graphics/CairoInterop.h"

#include <cstddef>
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
    // A surface object per band, over the band's rows alone: cairo objects are not shared between
    // threads, only memory. The device offset keeps the bitmap's device space, so nothing needs
    // clipping to the rows: a clip would be copied at every save and met by every fill.
    const int stride = cairo_image_surface_get_stride(whole);
    CairoSurfaceHandle band(cairo_image_surface_create_for_data(
        cairo_image_surface_get_data(whole) + ptrdiff_t(firstRow) * stride, CAIRO_FORMAT_ARGB32,
        bitmap.pixelsWide(), rowCount, stride));
    cairo_surface_set_device_offset(band.get(), 0.0, -double(firstRow));
    const double resolution = bitmap.resolution();
    attach(std::move(band), bitmap.pixelsHigh() * 72.0 / resolution, resolution / 72.0);
}

} // namespace pf
