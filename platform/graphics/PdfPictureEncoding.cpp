// A picture's pixels as PDF image streams: unpremultiplied, predicted row by row, deflated.
#include "platform/graphics/PdfPictureEncoding.h"

#include <cstdint>

namespace pf {

namespace {

// The PNG predictor's tag for "up": each byte less the byte above it.
constexpr char UpPredictor = 2;

// The bytes of `rows` (each `rowBytes` long) with each row predicted from the one above, after
// its tag byte.
QByteArray predictedRows(const QByteArray& rows, qsizetype rowBytes) {
    const qsizetype count = rowBytes > 0 ? rows.size() / rowBytes : 0;
    QByteArray predicted(count * (rowBytes + 1), Qt::Uninitialized);
    const auto* in = reinterpret_cast<const uint8_t*>(rows.constData());
    auto* out = reinterpret_cast<uint8_t*>(predicted.data());
    for (qsizetype y = 0; y < count; ++y) {
        *out++ = UpPredictor;
        const uint8_t* row = in + y * rowBytes;
        const uint8_t* above = y > 0 ? row - rowBytes : nullptr;
        for (qsizetype x = 0; x < rowBytes; ++x)
            *out++ = uint8_t(row[x] - (above ? above[x] : 0));
    }
    return predicted;
}

// zlib's framing alone: qCompress puts the inflated length in front.
QByteArray deflated(const QByteArray& bytes, int level) {
    return qCompress(bytes, level).mid(4);
}

} // namespace

PdfPictureStreams pdfPictureStreams(const Image& pixels, int level) {
    if (pixels.isNull())
        return {};
    const int width = pixels.pixelsWide();
    const int height = pixels.pixelsHigh();
    QByteArray colour(qsizetype(width) * height * 3, Qt::Uninitialized);
    QByteArray alpha(qsizetype(width) * height, Qt::Uninitialized);
    auto* rgb = reinterpret_cast<uint8_t*>(colour.data());
    auto* a = reinterpret_cast<uint8_t*>(alpha.data());
    bool opaque = true;
    for (int y = 0; y < height; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(pixels.constBits() + qsizetype(y) * pixels.bytesPerRow());
        for (int x = 0; x < width; ++x) {
            const uint32_t pixel = row[x];
            const uint32_t alphaOf = pixel >> 24;
            *a++ = uint8_t(alphaOf);
            opaque = opaque && alphaOf == 255;
            for (const int shift : {16, 8, 0}) {
                const uint32_t channel = (pixel >> shift) & 0xff;
                *rgb++ = alphaOf == 0 ? 0 : uint8_t((channel * 255 + alphaOf / 2) / alphaOf);
            }
        }
    }
    PdfPictureStreams streams;
    streams.colour = deflated(predictedRows(colour, qsizetype(width) * 3), level);
    if (!opaque)
        streams.alpha = deflated(predictedRows(alpha, width), level);
    return streams;
}

} // namespace pf
