// Small images for the tracing tests: literal pixel rows and flat-colour drawings.
#pragma once

#include "platform/graphics/Image.h"

#include <QImage>
#include <QPainter>

#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace pwtest {

// Premultiplied ARGB of the one-letter colours: '.' transparent, 'k' black, 'w' white, 'r' red,
// 'g' green, 'b' blue, 'h' red at half alpha.
inline uint32_t pixelNamed(char name) {
    switch (name) {
    case '.':
        return 0x00000000;
    case 'k':
        return 0xff000000;
    case 'w':
        return 0xffffffff;
    case 'r':
        return 0xffff0000;
    case 'g':
        return 0xff00ff00;
    case 'b':
        return 0xff0000ff;
    case 'h':
        return 0x80800000;
    }
    throw std::invalid_argument(std::string("no pixel named ") + name);
}

// One letter per pixel, rows from the top.
inline pf::Image imageFromRows(std::initializer_list<std::string> rows, double resolution = 72) {
    const int high = int(rows.size());
    const int wide = high ? int(rows.begin()->size()) : 0;
    pf::Image image(wide, high, resolution);
    int y = 0;
    for (const std::string& row : rows) {
        auto* pixels =
            reinterpret_cast<uint32_t*>(image.bits() + size_t(y++) * image.bytesPerRow());
        for (size_t x = 0; x < row.size(); ++x)
            pixels[x] = pixelNamed(row[x]);
    }
    return image;
}

// A transparent image of wide x high pixels on which `draw` paints without antialiasing, in
// pixels from the top left.
inline pf::Image drawnImage(int wide, int high, double resolution,
                            const std::function<void(QPainter&)>& draw) {
    QImage image(wide, high, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    draw(painter);
    painter.end();
    return pf::Image(image, resolution);
}

} // namespace pwtest
