// An in-memory bitmap surface: premultiplied ARGB32 at a resolution, bounded in size.
#pragma once

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Surface.h"

#include <cstdint>

namespace pf {

class BitmapSurface : public Surface {
public:
    // Largest pixel count accepted: that of an image.
    static constexpr int64_t MaxPixelCount = Image::MaxPixelCount;

    // A transparent bitmap of the given pixels at `resolution` pixels per inch; the context maps
    // y-up points onto it (72 points per inch). A non-positive extent, a pixel count over
    // MaxPixelCount, a non-finite or non-positive resolution or a failed allocation gives an
    // invalid surface with a message; nothing is allocated for a refused request.
    BitmapSurface(int pixelsWide, int pixelsHigh, double resolution = 72.0);

    int pixelsWide() const { return _pixelsWide; }
    int pixelsHigh() const { return _pixelsHigh; }
    double resolution() const { return _resolution; }
    // The pixels, shared with the surface without copying: later drawing into the surface shows
    // in the image (writing through the image copies first). Null for an invalid surface.
    Image image();
    // The pixel at (x, y) from the top left; 0 outside or when invalid.
    uint32_t pixelAt(int x, int y);
    // Tells the surface that its pixels were written behind its back (through bands of it).
    void markDirty();
    // Moves every pixel by (dx, dy), right and down for positive values, as a scrolled view
    // moves: what moves out is lost, and the pixels uncovered keep what they held.
    void scrollPixels(int dx, int dy);
    // Redraws the surface's own pixels moved by `mapping` (pixels from the top left, as a zoomed
    // view moves them), smoothed, over `background`: a quick likeness until the picture is drawn
    // again at the new scale.
    void mapPixels(const AffineTransform& mapping, const Color& background);
    // Copies the pixels of `other` that fall within this surface, top left on top left.
    void copyPixelsFrom(BitmapSurface& other);

    // Rows from the top, [first, end); empty when end <= first.
    struct RowSpan {
        int first = 0;
        int end = 0;
        bool isEmpty() const { return end <= first; }
    };
    // The rows from the first to the last holding a pixel that is not fully transparent;
    // empty when every pixel is (or the surface is invalid).
    RowSpan paintedRows();
    // Makes every pixel of `rows` (cut to the surface) fully transparent.
    void clearRows(RowSpan rows);

private:
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
    double _resolution = 72.0;
};

} // namespace pf
