// Decoding thumbnails with limits, and their mean colour.
#include "photobrowser/Thumbnail.h"

#include <QBuffer>
#include <QImageReader>

namespace pw {

namespace {

std::optional<QImage> refuse(QString* problem, const QString& reason) {
    if (problem)
        *problem = reason;
    return std::nullopt;
}

bool isAcceptedFormat(const QByteArray& format) {
    return format == "jpeg" || format == "png" || format == "gif";
}

} // namespace

std::optional<QImage> decodedThumbnail(const QByteArray& data, QString* problem) {
    if (data.size() > kMaxThumbnailBytes)
        return refuse(problem, QStringLiteral("%1 bytes, more than a thumbnail").arg(data.size()));
    QByteArray bytes = data; // QBuffer wants a mutable array; this copy shares the data
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The format is then probed from the bytes alone, so the check below judges the content
    // itself.
    reader.setDecideFormatFromContent(true);
    if (!isAcceptedFormat(reader.format()))
        return refuse(problem, QStringLiteral("not a JPEG, PNG or GIF image"));
    // A format whose header gives no size yields an invalid QSize, which is refused along with the
    // empty and the oversized ones.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || size.width() > kMaxThumbnailSide ||
        size.height() > kMaxThumbnailSide)
        return refuse(
            problem,
            QStringLiteral("an image of %1 x %2 pixels").arg(size.width()).arg(size.height()));
    // The decoded image must have the size the header announced, since the limits were checked
    // against that size.
    QImage image;
    if (!reader.read(&image) || image.size() != size)
        return refuse(problem, reader.errorString());
    return image;
}

RgbColor averageColor(const QImage& image) {
    if (image.isNull())
        return {};
    // One known 32-bit layout lets each row be read as QRgb, whatever format the image had.
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Premultiplied sums are alpha-weighted sums; 64 bits hold 1024 x 1024 x 255 easily.
    uint64_t red = 0, green = 0, blue = 0, alpha = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            red += uint64_t(qRed(row[x]));
            green += uint64_t(qGreen(row[x]));
            blue += uint64_t(qBlue(row[x]));
            alpha += uint64_t(qAlpha(row[x]));
        }
    }
    if (alpha == 0)
        return {};
    // Dividing by the alpha sum undoes both the premultiplication and the 0..255 scale: an opaque
    // red pixel beside a fully transparent one gives red 255 / 255 = 1, not 0.5.
    const double weight = double(alpha);
    return {float(red / weight), float(green / weight), float(blue / weight)};
}

} // namespace pw
