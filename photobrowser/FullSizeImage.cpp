// Decoding full-size photos and their previews with limits.
#include "photobrowser/FullSizeImage.h"

#include "platform/graphics/Image.h"

#include <QBuffer>
#include <QImageReader>

namespace pw {

namespace {

std::optional<QImage> refuse(QString* problem, const QString& reason) {
    if (problem)
        *problem = reason;
    return std::nullopt;
}

// Bytes of `size` as the 32-bit pixels every decoded image becomes here.
qint64 pixelBytes(QSize size) {
    return qint64(size.width()) * size.height() * 4;
}

// Why a picture of `size` is not decoded, or nothing when it may be.
std::optional<QString> sizeProblem(QSize size) {
    if (!size.isValid() || size.isEmpty())
        return QStringLiteral("the image has no size");
    const qint64 limitBytes = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    if (qint64(size.width()) * size.height() > pf::Image::MaxPixelCount ||
        (limitBytes > 0 && pixelBytes(size) > limitBytes))
        return QStringLiteral("an image of %1 x %2 pixels is too large")
            .arg(size.width())
            .arg(size.height());
    return std::nullopt;
}

} // namespace

QSize previewSize(QSize pixelSize) {
    if (pixelSize.isEmpty())
        return {};
    const double scale = std::min(double(kPreviewBox.width()) / pixelSize.width(),
                                  double(kPreviewBox.height()) / pixelSize.height());
    return QSize(std::max(1, int(pixelSize.width() * scale + 0.5)),
                 std::max(1, int(pixelSize.height() * scale + 0.5)));
}

std::optional<QImage> decodedFullSizeImage(const QByteArray& data, QString* problem) {
    QByteArray bytes = data; // QBuffer wants a mutable array; this copy shares the data
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (reader.format().isEmpty())
        return refuse(problem, QStringLiteral("the download is not an image"));
    const QSize size = reader.size();
    if (std::optional<QString> tooLarge = sizeProblem(size))
        return refuse(problem, *tooLarge);
    QImage image;
    if (!reader.read(&image) || image.size() != size)
        return refuse(problem, QStringLiteral("the image cannot be read: %1")
                                   .arg(reader.errorString()));
    return image;
}

std::optional<QImage> decodedPreview(const QByteArray& received) {
    // The bytes are only read while this call runs: no copy of them is made.
    QByteArray bytes = QByteArray::fromRawData(received.constData(), received.size());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (reader.format().isEmpty() || sizeProblem(size))
        return std::nullopt;
    reader.setScaledSize(previewSize(size));
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return std::nullopt;
    return image;
}

} // namespace pw
