// A picture as the bytes of a PNG file, as another program would hand it over.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace pwtest {

inline QByteArray pngBytes(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace pwtest
