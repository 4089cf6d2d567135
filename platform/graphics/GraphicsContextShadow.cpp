// Shadows of the graphics context: the drawing's alpha rendered apart, blurred with three box
// passes (a close approximation of a Gaussian) and composited under the drawing.
#include "platform/graphics/GraphicsContext.h"

#include "platform/graphics/CairoInterop.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace pf {

namespace {

// Shadow masks larger than this are skipped rather than allocated.
constexpr double MaxShadowMaskPixels = 64.0 * 1024 * 1024;
// Mask pixels per device unit on vector targets (PDF, PostScript, recordings), whose device
// unit is a point: the shadow stays smooth when the page is enlarged.
constexpr double VectorShadowMaskScale = 4.0;
// Layers up to this many pixels keep their shadow whole (KeptShadow).
constexpr double MaxKeptShadowPixels = 4.0 * 1024 * 1024;

// One box-blur pass of `radius` along a line of `count` samples `stride` bytes apart;
// samples outside the line are transparent.
void boxBlurLine(uint8_t* data, int count, int stride, int radius, std::vector<uint8_t>& scratch) {
    scratch.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        scratch[static_cast<size_t>(i)] = data[static_cast<ptrdiff_t>(i) * stride];
    const int window = 2 * radius + 1;
    int sum = 0;
    for (int i = 0; i < std::min(radius, count); ++i)
        sum += scratch[static_cast<size_t>(i)];
    for (int i = 0; i < count; ++i) {
        const int entering = i + radius;
        const int leaving = i - radius - 1;
        if (entering < count)
            sum += scratch[static_cast<size_t>(entering)];
        if (leaving >= 0)
            sum -= scratch[static_cast<size_t>(leaving)];
        data[static_cast<ptrdiff_t>(i) * stride] =
            static_cast<uint8_t>((sum + window / 2) / window);
    }
}

// Columns blurred together: a pass down one column alone touches a cache line per row.
constexpr int ColumnBlock = 64;

// boxBlurLine down `columns` adjacent columns of `count` rows at once, rows read whole.
void boxBlurColumns(uint8_t* data, int columns, int count, int stride, int radius,
                    std::vector<uint8_t>& scratch, std::vector<int>& sums) {
    const auto row = [&](int i) { return data + static_cast<ptrdiff_t>(i) * stride; };
    const auto copied = [&](int i) { return scratch.data() + static_cast<ptrdiff_t>(i) * columns; };
    scratch.resize(static_cast<size_t>(count) * static_cast<size_t>(columns));
    for (int i = 0; i < count; ++i)
        std::copy_n(row(i), columns, copied(i));
    sums.assign(static_cast<size_t>(columns), 0);
    for (int i = 0; i < std::min(radius, count); ++i)
        for (int c = 0; c < columns; ++c)
            sums[static_cast<size_t>(c)] += copied(i)[c];
    const int window = 2 * radius + 1;
    for (int i = 0; i < count; ++i) {
        const int entering = i + radius;
        const int leaving = i - radius - 1;
        for (int c = 0; c < columns; ++c) {
            int& sum = sums[static_cast<size_t>(c)];
            if (entering < count)
                sum += copied(entering)[c];
            if (leaving >= 0)
                sum -= copied(leaving)[c];
            row(i)[c] = static_cast<uint8_t>((sum + window / 2) / window);
        }
    }
}

// Blurs an A8 surface in place with standard deviation `sigma` (pixels).
void blurAlpha(cairo_surface_t* surface, double sigma) {
    // Three boxes of this width give a Gaussian of sigma within a few percent.
    const int box = static_cast<int>(std::floor(sigma * 3.0 * std::sqrt(2.0 * M_PI) / 4.0 + 0.5));
    const int radius = box / 2;
    if (radius < 1)
        return;
    cairo_surface_flush(surface);
    uint8_t* data = cairo_image_surface_get_data(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<uint8_t> scratch;
    std::vector<int> sums;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y)
            boxBlurLine(data + static_cast<ptrdiff_t>(y) * stride, width, 1, radius, scratch);
        for (int x = 0; x < width; x += ColumnBlock)
            boxBlurColumns(data + x, std::min(ColumnBlock, width - x), height, stride, radius,
                           scratch, sums);
    }
    cairo_surface_mark_dirty(surface);
}

// The alpha of an ARGB32 layer in an A8 surface `margin` pixels larger all round, for its
// blur to spread into; null when it cannot be made.
CairoSurfaceHandle alphaWithMargin(const unsigned char* pixels, int width, int height, int stride,
                                   int margin) {
    CairoSurfaceHandle mask(
        cairo_image_surface_create(CAIRO_FORMAT_A8, width + 2 * margin, height + 2 * margin));
    if (cairo_surface_status(mask.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    cairo_surface_flush(mask.get());
    unsigned char* alpha = cairo_image_surface_get_data(mask.get());
    const int alphaStride = cairo_image_surface_get_stride(mask.get());
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(pixels + ptrdiff_t(y) * stride);
        unsigned char* out = alpha + ptrdiff_t(y + margin) * alphaStride + margin;
        for (int x = 0; x < width; ++x)
            out[x] = static_cast<unsigned char>(row[x] >> 24);
    }
    cairo_surface_mark_dirty(mask.get());
    return mask;
}

} // namespace

void GraphicsContext::setShadow(Size offset, double blur, const Color& color) {
    State& s = state();
    s.hasShadow = true;
    s.shadowOffset = {std::isfinite(offset.width) ? offset.width : 0.0f,
                      std::isfinite(offset.height) ? offset.height : 0.0f};
    s.shadowBlur = std::isfinite(blur) && blur > 0.0 ? blur : 0.0;
    s.shadowColor = color;
}

void GraphicsContext::clearShadow() {
    state().hasShadow = false;
}

std::optional<GraphicsContext::Shadow> GraphicsContext::shadow() const {
    const State& s = state();
    if (!s.hasShadow)
        return std::nullopt;
    return Shadow{s.shadowOffset, s.shadowBlur, s.shadowColor};
}

bool GraphicsContext::shadowActive() const {
    const State& s = state();
    return s.hasShadow && s.shadowColor.alpha > 0.0f && s.alpha > 0.0;
}

GraphicsContext::DeviceBox GraphicsContext::userBoxToDevice(double x0, double y0, double x1,
                                                            double y1) const {
    double xs[4] = {x0, x1, x1, x0};
    double ys[4] = {y0, y0, y1, y1};
    DeviceBox box{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (int i = 0; i < 4; ++i) {
        cairo_user_to_device(_cr.get(), &xs[i], &ys[i]);
        box.x0 = std::min(box.x0, xs[i]);
        box.y0 = std::min(box.y0, ys[i]);
        box.x1 = std::max(box.x1, xs[i]);
        box.y1 = std::max(box.y1, ys[i]);
    }
    return box;
}

// The clip's extents come in user space: taken back to the device under a turned or nearly
// singular matrix they can reach far beyond what the clip covers. Pixels bound it, where there
// are pixels, so that no shadow mask or layer grows past the pixels it can reach.
GraphicsContext::DeviceBox GraphicsContext::clipDeviceBox() const {
    double x0, y0, x1, y1;
    cairo_clip_extents(_cr.get(), &x0, &y0, &x1, &y1);
    DeviceBox box = userBoxToDevice(x0, y0, x1, y1);
    cairo_surface_t* target = cairo_get_group_target(_cr.get());
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE)
        return box;
    double offsetX, offsetY, scaleX, scaleY;
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    cairo_surface_get_device_scale(target, &scaleX, &scaleY);
    const double width = cairo_image_surface_get_width(target);
    const double height = cairo_image_surface_get_height(target);
    return {std::max(box.x0, -offsetX / scaleX), std::max(box.y0, -offsetY / scaleY),
            std::min(box.x1, (width - offsetX) / scaleX),
            std::min(box.y1, (height - offsetY) / scaleY)};
}

GraphicsContext::ShadowReach GraphicsContext::shadowReach() const {
    const State& s = state();
    const double sigma = s.shadowBlur / 2.0;
    // y up in the caller's terms, y down in cairo
    return {s.shadowOffset.width, -s.shadowOffset.height, sigma, std::ceil(3.0 * sigma) + 1.0};
}

GraphicsContext::DeviceBox GraphicsContext::shadowCasterBox() const {
    const auto [dx, dy, sigma, margin] = shadowReach();
    const DeviceBox clip = clipDeviceBox();
    return {std::floor(std::min(clip.x0, clip.x0 - dx) - margin),
            std::floor(std::min(clip.y0, clip.y0 - dy) - margin),
            std::ceil(std::max(clip.x1, clip.x1 - dx) + margin),
            std::ceil(std::max(clip.y1, clip.y1 - dy) + margin)};
}

// cairo's own groups end at the clip and at the target's edges, so a shape just beyond them
// would cast no shadow into the picture, and a partly redrawn area would show a seam where
// the shadow fades. A layer casting a shadow therefore reaches as far as its shadow can.
CairoContextHandle GraphicsContext::redirectToShadowLayer(const std::optional<DeviceBox>& within,
                                                          bool whole) {
    if (cairo_surface_get_type(cairo_get_target(_cr.get())) != CAIRO_SURFACE_TYPE_IMAGE)
        return nullptr;
    DeviceBox box = shadowCasterBox();
    if (whole && within) {
        box = {std::floor(within->x0), std::floor(within->y0), std::ceil(within->x1),
               std::ceil(within->y1)};
    } else if (within) {
        box = {std::max(box.x0, std::floor(within->x0)), std::max(box.y0, std::floor(within->y0)),
               std::min(box.x1, std::ceil(within->x1)), std::min(box.y1, std::ceil(within->y1))};
        // Nothing of it casts a shadow into the clip: a pixel keeps the layer a surface.
        if (!(box.x1 > box.x0 && box.y1 > box.y0))
            box = {box.x0, box.y0, box.x0 + 1.0, box.y0 + 1.0};
    }
    const double width = box.x1 - box.x0;
    const double height = box.y1 - box.y0;
    if (!(width > 0.0 && height > 0.0) || width * height > MaxShadowMaskPixels)
        return nullptr;
    const CairoSurfaceHandle surface(cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height)));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    // Device coordinates stay those of the target: the box's corner is the surface's origin.
    cairo_surface_set_device_offset(surface.get(), -box.x0, -box.y0);
    CairoContextHandle layer(cairo_create(surface.get()));
    cairo_matrix_t matrix;
    cairo_get_matrix(_cr.get(), &matrix);
    cairo_set_matrix(layer.get(), &matrix);
    cairo_set_antialias(layer.get(), cairo_get_antialias(_cr.get()));
    cairo_set_tolerance(layer.get(), cairo_get_tolerance(_cr.get()));
    std::swap(layer, _cr);
    return layer;
}

// A kept shadow covers the whole layer, whatever part of it the clip shows; beyond this many
// pixels the layer is cut to the clip as before and nothing is kept.
bool GraphicsContext::keepsShadowOf(const std::optional<DeviceBox>& within) const {
    if (!_drawingToScreen || !within ||
        cairo_surface_get_type(cairo_get_target(_cr.get())) != CAIRO_SURFACE_TYPE_IMAGE)
        return false;
    const double width = within->x1 - within->x0;
    const double height = within->y1 - within->y0;
    return width > 0.0 && height > 0.0 && width * height <= MaxKeptShadowPixels;
}

void GraphicsContext::paintLayerWithKeptShadow(cairo_surface_t* layer, cairo_pattern_t* pattern,
                                               const DeviceBox& drawn, KeptShadow& kept) {
    const DeviceBox clip = clipDeviceBox();
    if (!(clip.x1 > clip.x0 && clip.y1 > clip.y0))
        return;
    noteInk(drawn);
    const auto [dx, dy, sigma, margin] = shadowReach();
    cairo_surface_flush(layer);
    const int width = cairo_image_surface_get_width(layer);
    const int height = cairo_image_surface_get_height(layer);
    const int stride = cairo_image_surface_get_stride(layer);
    const unsigned char* pixels = cairo_image_surface_get_data(layer);
    const size_t hash = std::hash<std::string_view>{}(std::string_view(
        reinterpret_cast<const char*>(pixels), size_t(stride) * size_t(height)));
    const int m = static_cast<int>(margin);
    if (!kept._mask || kept._width != width || kept._height != height ||
        kept._pixelsHash != hash || kept._sigma != sigma) {
        kept._mask = alphaWithMargin(pixels, width, height, stride, m);
        if (!kept._mask)
            return paintSource(pattern);
        blurAlpha(kept._mask.get(), sigma);
        kept._width = width;
        kept._height = height;
        kept._pixelsHash = hash;
        kept._sigma = sigma;
        ++kept._masksMade;
    }
    double offsetX = 0.0, offsetY = 0.0;
    cairo_surface_get_device_offset(layer, &offsetX, &offsetY);
    compositeShadowMask(kept._mask.get(), -offsetX - m + dx, -offsetY - m + dy);
    paintSource(pattern);
}

void GraphicsContext::drawShadow(const DeviceBox& drawn,
                                 const std::function<void(cairo_t*)>& drawMask) {
    const auto [dx, dy, sigma, margin] = shadowReach();

    // Only the part of the drawing whose shadow can land inside the clip matters.
    const DeviceBox clip = clipDeviceBox();
    const double x0 = std::floor(std::max(drawn.x0, clip.x0 - dx - margin) - margin);
    const double y0 = std::floor(std::max(drawn.y0, clip.y0 - dy - margin) - margin);
    const double x1 = std::ceil(std::min(drawn.x1, clip.x1 - dx + margin) + margin);
    const double y1 = std::ceil(std::min(drawn.y1, clip.y1 - dy + margin) + margin);
    const double scale =
        cairo_surface_get_type(cairo_get_target(_cr.get())) == CAIRO_SURFACE_TYPE_IMAGE
            ? 1.0
            : VectorShadowMaskScale;
    if (!(x1 > x0 && y1 > y0) || (x1 - x0) * (y1 - y0) * scale * scale > MaxShadowMaskPixels)
        return;

    const CairoSurfaceHandle maskSurface(cairo_image_surface_create(
        CAIRO_FORMAT_A8, static_cast<int>((x1 - x0) * scale), static_cast<int>((y1 - y0) * scale)));
    cairo_surface_t* mask = maskSurface.get();
    if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS)
        return;
    // With a device scale the mask is drawn and composited in device units whatever its pixels.
    cairo_surface_set_device_scale(mask, scale, scale);
    {
        const CairoContextHandle m(cairo_create(mask));
        cairo_matrix_t ctm;
        cairo_get_matrix(_cr.get(), &ctm);
        cairo_translate(m.get(), -x0, -y0);
        cairo_transform(m.get(), &ctm);
        drawMask(m.get());
    }
    blurAlpha(mask, sigma * scale);
    compositeShadowMask(mask, x0 + dx, y0 + dy);
}

void GraphicsContext::compositeShadowMask(cairo_surface_t* mask, double x, double y) {
    const State& s = state();
    cairo_save(_cr.get());
    cairo_identity_matrix(_cr.get());
    const Color& c = s.shadowColor;
    cairo_set_source_rgba(_cr.get(), std::clamp(c.red, 0.0f, 1.0f), std::clamp(c.green, 0.0f, 1.0f),
                          std::clamp(c.blue, 0.0f, 1.0f),
                          std::clamp(c.alpha, 0.0f, 1.0f) * s.alpha);
    applyOperator();
    ++_drawCount;
    cairo_mask_surface(_cr.get(), mask, x, y);
    cairo_restore(_cr.get());
}

} // namespace pf
