// The recording surface: cairo's recording surface, inspected through its script form.
#include "platform/graphics/RecordingSurface.h"

#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/CairoInterop.h"

#include <cairo-script.h>
#include <cmath>

namespace pf {

namespace {

// Records drawing on a page and gives it back as an ink box, as script text, as a replay into
// another context or as a bitmap. The constructor attaches no surface when the page size is
// invalid, so every reader checks isValid() before touching it. Rendering is a replay into a
// temporary bitmap's context.
cairo_status_t appendText(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

RecordingSurface::RecordingSurface(Size pageSize) : _pageSize(pageSize) {
    if (!isValidPageSize(pageSize)) {
        fail("Recording page size must be positive");
        return;
    }
    const cairo_rectangle_t extents{0.0, 0.0, pageSize.width, pageSize.height};
    attach(CairoSurfaceHandle(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents)),
           pageSize.height, 1.0);
}

// On a page 100 high, a device box with y = 10 and h = 20 gets its lower edge at 100 - 30 = 70.
std::optional<Rect> RecordingSurface::inkExtents() {
    if (!isValid())
        return std::nullopt;
    double x, y, w, h;
    cairo_recording_surface_ink_extents(_surface.get(), &x, &y, &w, &h);
    if (!(w > 0.0 && h > 0.0))
        return std::nullopt;
    // Device space is y-down from the page's top: flip back to page points.
    return Rect(static_cast<float>(x), static_cast<float>(_pageSize.height - (y + h)),
                static_cast<float>(w), static_cast<float>(h));
}

std::string RecordingSurface::operations() {
    std::string text;
    if (!isValid())
        return text;
    cairo_surface_flush(_surface.get());
    // The stream writes into `text`, which is declared first and so outlives the device.
    const std::unique_ptr<cairo_device_t, decltype(&cairo_device_destroy)> script(
        cairo_script_create_for_stream(&appendText, &text), &cairo_device_destroy);
    cairo_script_from_recording_surface(script.get(), _surface.get());
    // Finishing here, rather than leaving it to the handle's destructor, completes the text before
    // it is returned.
    cairo_device_finish(script.get());
    return text;
}

void RecordingSurface::replay(GraphicsContext& target) {
    if (!isValid())
        return;
    target.drawSurface(Rect(0, 0, _pageSize.width, _pageSize.height), _surface.get(),
                       _pageSize.width, _pageSize.height);
}

Image RecordingSurface::render(double resolution) {
    const double scale = resolution / 72.0;
    // Rounding up keeps a partly covered last pixel; a 612 by 792 page at 144 gives scale 2 and
    // 1224 by 1584 pixels.
    const double width = std::ceil(_pageSize.width * scale);
    const double height = std::ceil(_pageSize.height * scale);
    // Checked in double first: a hostile resolution must not overflow the pixel counts.
    if (!isValid() || !(width >= 1.0 && height >= 1.0 && width * height <= Image::MaxPixelCount))
        return {};
    BitmapSurface bitmap(static_cast<int>(width), static_cast<int>(height), resolution);
    if (!bitmap.isValid())
        return {};
    replay(bitmap.context());
    return bitmap.image();
}

} // namespace pf
