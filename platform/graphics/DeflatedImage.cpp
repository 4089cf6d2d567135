// Packing an image's rows into one deflated block, and back.
#include "platform/graphics/DeflatedImage.h"

#include <QtEndian>

#include <climits>
#include <cstring>

namespace pf {

DeflatedImage DeflatedImage::of(const Image& image, int level) {
    const qsizetype rowBytes = qsizetype(image.pixelsWide()) * 4;
    if (image.isNull() || rowBytes * image.pixelsHigh() >= INT_MAX)
        return {};
    QByteArray rows;
    rows.reserve(rowBytes * image.pixelsHigh());
    for (int y = 0; y < image.pixelsHigh(); ++y)
        rows.append(reinterpret_cast<const char*>(image.constBits()) +
                        qsizetype(y) * image.bytesPerRow(),
                    rowBytes);
    DeflatedImage packed;
    packed._width = image.pixelsWide();
    packed._height = image.pixelsHigh();
    packed._resolution = image.resolution();
    packed._rows = qCompress(rows, level);
    // qCompress leaves room for rows that do not deflate at all: a picture kept deflated would
    // hold nearly its pixels' size.
    packed._rows.squeeze();
    return packed;
}

DeflatedImage DeflatedImage::fromDeflated(int width, int height, double resolution,
                                          QByteArray rows) {
    const qint64 size = qint64(width) * height * 4;
    // qCompress states the inflated length in its first four bytes, big-endian.
    if (width <= 0 || height <= 0 || size >= INT_MAX || rows.size() < 4 ||
        qFromBigEndian<quint32>(rows.constData()) != quint64(size))
        return {};
    DeflatedImage packed;
    packed._width = width;
    packed._height = height;
    packed._resolution = resolution;
    packed._rows = std::move(rows);
    return packed;
}

Image DeflatedImage::inflated() const {
    if (isEmpty())
        return {};
    const QByteArray rows = qUncompress(_rows);
    const qsizetype rowBytes = qsizetype(_width) * 4;
    if (rows.size() != rowBytes * _height)
        return {};
    Image image(_width, _height, _resolution);
    if (image.isNull())
        return {};
    for (int y = 0; y < _height; ++y)
        std::memcpy(image.bits() + qsizetype(y) * image.bytesPerRow(),
                    rows.constData() + qsizetype(y) * rowBytes, size_t(rowBytes));
    return image;
}

} // namespace pf
