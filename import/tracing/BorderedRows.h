// BorderedRows, BorderedGreyRows: the rows of the bitmaps that tracing reads, handed out one at a
// time.
#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

namespace pw {

struct SampleBitmap;

// Rows from the top of 4 samples a pixel (red, green, blue, alpha; colour not premultiplied):
// either an RGBA bitmap's own, or those of an image set on a bitmap 2 * TracingBorder wider and
// higher, transparent black all round, made a row at a time from the image's pixels so that no
// copy of the whole image is held (a 3,000 x 2,000 photo's is 24 MB, in ARGB32 the copy of a
// grey scan is four times the scan).
class BorderedRows {
public:
    static constexpr int SamplesPerPixel = 4;

    // The bordered rows of an image in any format (premultiplied ARGB32 and opaque RGB32 are
    // read as they are, others a row at a time through premultiplied ARGB32); it must outlive
    // the rows.
    explicit BorderedRows(const QImage& image);
    // The bitmap's own rows, read in place; an RGBA bitmap (4 samples a pixel) that must
    // outlive the rows.
    explicit BorderedRows(const SampleBitmap& rgba);

    int pixelsWide() const { return _wide; }
    int pixelsHigh() const { return _high; }
    // Row y (from the top, inside the bitmap): valid until the next call.
    const uint8_t* row(int y);

private:
    const QImage* _image = nullptr;
    const SampleBitmap* _bitmap = nullptr;
    int _wide = 0;
    int _high = 0;
    std::vector<uint8_t> _row; // the bordered row made last, border samples left at 0
    QImage _converted;         // the image's row in premultiplied ARGB32, when it is not so
};

// Rows from the top of 1 grey sample a pixel: an image composited over white and set on a bitmap
// 2 * TracingBorder wider and higher, white all round, made a row at a time as BorderedRows makes
// its rows.
class BorderedGreyRows {
public:
    static constexpr int SamplesPerPixel = 1;

    // The bordered rows of an image in any format, read as BorderedRows reads it; it must
    // outlive the rows.
    explicit BorderedGreyRows(const QImage& image);

    int pixelsWide() const { return _wide; }
    int pixelsHigh() const { return _high; }
    // Row y (from the top, inside the bitmap): valid until the next call.
    const uint8_t* row(int y);

private:
    const QImage& _image;
    int _wide = 0;
    int _high = 0;
    std::vector<uint8_t> _row; // the bordered row made last, border samples left white
    QImage _converted;         // as BorderedRows's
};

// Row y of the image as premultiplied ARGB32 words: its own where its words already read so
// (premultiplied ARGB32, or opaque RGB32 whose words are 0xffRRGGBB), else the row converted
// into `converted`, valid until it is used again.
const uint32_t* premultipliedRow(const QImage& image, int y, QImage& converted);

} // namespace pw
