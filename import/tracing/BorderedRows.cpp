// BorderedRows, BorderedGreyRows: an image's rows, unpremultiplied or composited over white into
// a grey sample, made into a bordered row one at a time.
#include "import/tracing/BorderedRows.h"

#include "import/tracing/ImageTracing.h"
#include "import/tracing/SampleBitmap.h"

#include <algorithm>

namespace pw {

namespace {
// Hands out an image's rows inside a fixed border without building the bordered bitmap. Both
// classes turn a bordered row number into an image row, fetch it through premultipliedRow and
// rewrite only the middle of one reused buffer, whose border samples keep the value the
// constructor gave them. A row made in that buffer is therefore overwritten by the next call.
constexpr int Border = TracingBorder;
}

const uint32_t* premultipliedRow(const QImage& image, int y, QImage& converted) {
    const QImage::Format format = image.format();
    if (format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGB32)
        return reinterpret_cast<const uint32_t*>(image.constScanLine(y));
    // A one-row image over the row's own bytes, converted alone.
    QImage row(image.constScanLine(y), image.width(), 1, image.bytesPerLine(), format);
    // The wrapper over the row's bytes starts without a colour table, and indexed pixels have no
    // colours to convert to until it gets the image's.
    if (!image.colorTable().isEmpty())
        row.setColorTable(image.colorTable());
    converted = row.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return reinterpret_cast<const uint32_t*>(converted.constScanLine(0));
}

BorderedRows::BorderedRows(const QImage& image)
    : _image(&image), _wide(image.width() + 2 * Border), _high(image.height() + 2 * Border),
      _row(size_t(_wide) * 4, 0) {}

// The bitmap's size is taken as it stands, with no border added, and _row stays empty because
// row() points into the bitmap.
BorderedRows::BorderedRows(const SampleBitmap& rgba)
    : _bitmap(&rgba), _wide(rgba.pixelsWide), _high(rgba.pixelsHigh) {}

const uint8_t* BorderedRows::row(int y) {
    if (_bitmap)
        return _bitmap->pixel(0, y);
    const int imageRow = y - Border, imageWide = _wide - 2 * Border;
    uint8_t* samples = _row.data() + 4 * Border;
    if (imageRow < 0 || imageRow >= _high - 2 * Border) {
        // The buffer may still hold an image row made earlier, so a border row has to clear the
        // middle too.
        std::fill(samples, samples + 4 * size_t(imageWide), uint8_t{0});
        return _row.data();
    }
    const uint32_t* pixels = premultipliedRow(*_image, imageRow, _converted);
    for (int x = 0; x < imageWide; ++x, samples += 4) {
        const QRgb plain = qUnpremultiply(pixels[x]);
        samples[0] = uint8_t(qRed(plain));
        samples[1] = uint8_t(qGreen(plain));
        samples[2] = uint8_t(qBlue(plain));
        samples[3] = uint8_t(qAlpha(plain));
    }
    return _row.data();
}

BorderedGreyRows::BorderedGreyRows(const QImage& image)
    : _image(image), _wide(image.width() + 2 * Border), _high(image.height() + 2 * Border),
      _row(size_t(_wide), 255) {}

const uint8_t* BorderedGreyRows::row(int y) {
    const int imageRow = y - Border, imageWide = _wide - 2 * Border;
    uint8_t* samples = _row.data() + Border;
    if (imageRow < 0 || imageRow >= _high - 2 * Border) {
        std::fill(samples, samples + imageWide, uint8_t{255});
        return _row.data();
    }
    const uint32_t* pixels = premultipliedRow(_image, imageRow, _converted);
    for (int x = 0; x < imageWide; ++x) {
        // Premultiplied colour over white: c + (255 - alpha).
        const int cover = 255 - qAlpha(pixels[x]);
        const int red = qRed(pixels[x]) + cover;
        const int green = qGreen(pixels[x]) + cover;
        const int blue = qBlue(pixels[x]) + cover;
        // The weights add up to 1000 and the 500 rounds to nearest: opaque red gives (299 * 255 +
        // 500) / 1000 = 76, and white stays 255.
        samples[x] = uint8_t((299 * red + 587 * green + 114 * blue + 500) / 1000);
    }
    return _row.data();
}

} // namespace pw
