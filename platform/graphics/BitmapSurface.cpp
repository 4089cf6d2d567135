// The in-memory bitmap surface, refusing oversized requests before allocating.
#include "platform/graphics/BitmapSurface.h"

#include "platform/graphics/CairoInterop.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace pf {

// A refused request returns before attach, so no pixels are allocated, yet the size and resolution
// getters still report what was asked for.
BitmapSurface::BitmapSurface(int pixelsWide, int pixelsHigh, double resolution)
    : _pixelsWide(pixelsWide), _pixelsHigh(pixelsHigh), _resolution(resolution) {
    if (pixelsWide <= 0 || pixelsHigh <= 0) {
        fail("Bitmap size " + std::to_string(pixelsWide) + " x " + std::to_string(pixelsHigh) +
             " is empty");
        return;
    }
    // Widened to 64 bits before multiplying: 65536 x 65536 is 2^32, which an int cannot hold. The
    // extents are already known to be positive here, so two negative ones cannot pass as a
    // positive product.
    if (int64_t{pixelsWide} * pixelsHigh > MaxPixelCount) {
        fail("Bitmap size " + std::to_string(pixelsWide) + " x " + std::to_string(pixelsHigh) +
             " exceeds the limit of " + std::to_string(MaxPixelCount) + " pixels");
        return;
    }
    // The finiteness test also catches NaN, which would slip past the comparison with zero.
    if (!std::isfinite(resolution) || resolution <= 0.0) {
        fail("Bitmap resolution must be positive");
        return;
    }
    // The height goes over in points with the pixels per point: 144 rows at 144 pixels per inch
    // give 72 points and a scale of 2.
    attach(
        CairoSurfaceHandle(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelsWide, pixelsHigh)),
        pixelsHigh * 72.0 / resolution, resolution / 72.0);
}

Image BitmapSurface::image() {
    if (!isValid())
        return {};
    // The image takes its own reference on the cairo surface, so its pixels stay alive after this
    // bitmap is gone.
    return imageFromCairoSurface(_surface.get(), _resolution);
}

uint32_t BitmapSurface::pixelAt(int x, int y) {
    if (!isValid() || x < 0 || y < 0 || x >= _pixelsWide || y >= _pixelsHigh)
        return 0;
    // Pending cairo drawing must reach memory before the pixels are read directly.
    cairo_surface_flush(_surface.get());
    const unsigned char* row =
        cairo_image_surface_get_data(_surface.get()) +
        static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(_surface.get());
    return reinterpret_cast<const uint32_t*>(row)[x];
}

void BitmapSurface::scrollPixels(int dx, int dy) {
    if (!isValid() || (dx == 0 && dy == 0))
        return;
    // A move by a full side or more leaves no pixel inside, so there is nothing to copy and the
    // bitmap stays as it was.
    if (std::abs(dx) >= _pixelsWide || std::abs(dy) >= _pixelsHigh)
        return;
    cairo_surface_flush(_surface.get());
    unsigned char* data = cairo_image_surface_get_data(_surface.get());
    const ptrdiff_t stride = cairo_image_surface_get_stride(_surface.get());
    const size_t rowBytes = size_t(_pixelsWide - std::abs(dx)) * sizeof(uint32_t);
    // Only one of the two column offsets is nonzero: dx = -2 reads from byte 8 of a row and writes
    // at byte 0.
    const ptrdiff_t toColumn = std::max(dx, 0) * ptrdiff_t(sizeof(uint32_t));
    const ptrdiff_t fromColumn = std::max(-dx, 0) * ptrdiff_t(sizeof(uint32_t));
    // Rows are copied in the order that never overwrites a row still to be read.
    const int rows = _pixelsHigh - std::abs(dy);
    for (int i = 0; i < rows; ++i) {
        // With 10 rows and dy = 3, row 9 takes row 6 first and row 3 takes row 0 last; with dy =
        // -3, row 0 takes row 3 first.
        const int to = dy > 0 ? _pixelsHigh - 1 - i : i;
        const int from = to - dy;
        // When dy is 0 the source and target lie in the same row and may overlap, which memmove
        // allows.
        std::memmove(data + to * stride + toColumn, data + from * stride + fromColumn, rowBytes);
    }
    cairo_surface_mark_dirty(_surface.get());
}

void BitmapSurface::mapPixels(const AffineTransform& mapping, const Color& background) {
    if (!isValid())
        return;
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, mapping.m11, mapping.m12, mapping.m21, mapping.m22, mapping.tX,
                      mapping.tY);
    // A cairo pattern matrix leads from the target back to the source, so the mapping is inverted;
    // one that cannot be inverted leaves the bitmap untouched.
    if (cairo_matrix_invert(&matrix) != CAIRO_STATUS_SUCCESS)
        return;
    // The old pixels are copied aside because the background is about to overwrite them.
    BitmapSurface previous(_pixelsWide, _pixelsHigh, _resolution);
    if (!previous.isValid())
        return;
    previous.copyPixelsFrom(*this);
    const CairoContextHandle cr(cairo_create(_surface.get()));
    // SOURCE replaces the pixels, alpha included, so a translucent background does not mix with
    // the old picture.
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr.get(), background.red, background.green, background.blue,
                          background.alpha);
    cairo_paint(cr.get());
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_OVER);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(previous._surface.get());
    cairo_pattern_set_matrix(pattern, &matrix);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
    cairo_set_source(cr.get(), pattern);
    // The context holds its own reference to the pattern, so this one can go before painting.
    cairo_pattern_destroy(pattern);
    cairo_paint(cr.get());
    cairo_surface_flush(_surface.get());
}

void BitmapSurface::copyPixelsFrom(BitmapSurface& other) {
    if (!isValid() || !other.isValid())
        return;
    cairo_surface_flush(other._surface.get());
    cairo_surface_flush(_surface.get());
    const unsigned char* from = cairo_image_surface_get_data(other._surface.get());
    unsigned char* to = cairo_image_surface_get_data(_surface.get());
    // Each surface steps by its own stride, since differing widths give differing row lengths in
    // bytes.
    const ptrdiff_t fromStride = cairo_image_surface_get_stride(other._surface.get());
    const ptrdiff_t toStride = cairo_image_surface_get_stride(_surface.get());
    const size_t rowBytes = size_t(std::min(_pixelsWide, other._pixelsWide)) * sizeof(uint32_t);
    for (int y = 0; y < std::min(_pixelsHigh, other._pixelsHigh); ++y)
        std::memcpy(to + y * toStride, from + y * fromStride, rowBytes);
    cairo_surface_mark_dirty(_surface.get());
}

namespace {

// Testing whole words amounts to testing alpha, because a premultiplied pixel of zero alpha has
// zero colour too.
bool rowIsClear(const unsigned char* row, int pixels) {
    // Whole words or'ed together, which the compiler vectorises: most rows of an overlay are
    // clear to their end.
    const auto* words = reinterpret_cast<const uint32_t*>(row);
    uint32_t any = 0;
    for (int x = 0; x < pixels; ++x)
        any |= words[x];
    return any == 0;
}

} // namespace

BitmapSurface::RowSpan BitmapSurface::paintedRows() {
    if (!isValid())
        return {};
    cairo_surface_flush(_surface.get());
    const unsigned char* data = cairo_image_surface_get_data(_surface.get());
    const ptrdiff_t stride = cairo_image_surface_get_stride(_surface.get());
    // Narrows from both ends, so clear rows between painted ones stay in the span: paint in rows 3
    // and 6 alone gives [3, 7). In a clear bitmap the first loop runs to the end and the span is
    // empty.
    RowSpan rows{0, _pixelsHigh};
    while (rows.first < rows.end && rowIsClear(data + rows.first * stride, _pixelsWide))
        ++rows.first;
    while (rows.end > rows.first && rowIsClear(data + (rows.end - 1) * stride, _pixelsWide))
        --rows.end;
    return rows;
}

void BitmapSurface::clearRows(RowSpan rows) {
    // Cutting {-2, 4} gives {0, 4}; a span wholly outside comes out empty and is dropped by the
    // next test.
    rows.first = std::max(rows.first, 0);
    rows.end = std::min(rows.end, _pixelsHigh);
    if (!isValid() || rows.isEmpty())
        return;
    cairo_surface_flush(_surface.get());
    unsigned char* data = cairo_image_surface_get_data(_surface.get());
    const ptrdiff_t stride = cairo_image_surface_get_stride(_surface.get());
    // One run covers the rows with their stride padding, as zero bytes are transparent pixels.
    std::memset(data + rows.first * stride, 0, size_t(rows.end - rows.first) * size_t(stride));
    cairo_surface_mark_dirty(_surface.get());
}

void BitmapSurface::markDirty() {
    // Without this, cairo could go on using what it remembers of the pixels from before the direct
    // writes.
    if (isValid())
        cairo_surface_mark_dirty(_surface.get());
}

} // namespace pf
