// Deterministic inputs for the tracing benchmarks: a flat-colour logo and a photo-like image.
#pragma once

#include "platform/graphics/Image.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace pwbench {

// Flat colours with antialiased edges, as a logo is usually drawn: rings, bars and a triangle.
inline pf::Image logoImage(int wide, int high) {
    QImage image(wide, high, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.scale(wide / 300.0, high / 200.0);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QPointF(85, 100), 75, 75);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(85, 100), 62, 62);
    painter.setBrush(QColor(220, 30, 40));
    painter.drawEllipse(QPointF(85, 100), 50, 50);
    painter.setBrush(QColor(20, 60, 200));
    painter.drawRoundedRect(QRectF(175, 30, 110, 60), 12, 12);
    painter.setBrush(QColor(30, 160, 60));
    painter.drawPolygon(QPolygonF({QPointF(175, 175), QPointF(285, 175), QPointF(230, 105)}));
    painter.end();
    return pf::Image(image, 72);
}

// Smooth colour fields, a few soft blobs and sensor-like noise: every pixel a little different.
inline pf::Image photoImage(int wide, int high) {
    pf::Image image(wide, high, 72);
    uint32_t noise = 2463534242u;
    for (int y = 0; y < high; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.bits() + size_t(y) * image.bytesPerRow());
        const double v = double(y) / high;
        for (int x = 0; x < wide; ++x) {
            const double u = double(x) / wide;
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            const double grain = double(noise & 0xff) / 255.0 * 0.06 - 0.03;
            const double sky = 0.5 + 0.5 * std::sin(6.0 * u + 2.0 * v);
            const double blob = std::exp(-40.0 * ((u - 0.6) * (u - 0.6) + (v - 0.4) * (v - 0.4)));
            const auto channel = [&](double value) {
                return uint32_t(std::clamp(value + grain, 0.0, 1.0) * 255.0 + 0.5);
            };
            row[x] = 0xff000000 | channel(0.2 + 0.6 * sky * (1 - v) + 0.3 * blob) << 16 |
                     channel(0.3 + 0.4 * v + 0.2 * blob) << 8 | channel(0.8 * sky - 0.4 * blob);
        }
    }
    return image;
}

} // namespace pwbench
