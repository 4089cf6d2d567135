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

// A 1-bit drawing, as a scanned line drawing or a page of type is: black rings, bars and
// strokes on white, no grey at any edge.
inline pf::Image oneBitImage(int wide, int high) {
    QImage image(wide, high, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    uint32_t state = 12345u;
    // A number in [0, range), 0 for an empty range.
    const auto next = [&state](int range) {
        state = state * 1664525u + 1013904223u;
        return range > 0 ? int((state >> 8) % uint32_t(range)) : 0;
    };
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < 400; ++i) {
        painter.setPen(QPen(Qt::black, 1 + next(6)));
        const int x = next(wide), y = next(high), r = 5 + next(wide / 12);
        if (i % 3 == 0)
            painter.drawEllipse(QPoint(x, y), r, r);
        else if (i % 3 == 1)
            painter.drawLine(x, y, x + next(wide / 4) - wide / 8, y + next(high / 4) - high / 8);
        else
            painter.drawRect(x, y, r, r / 2 + 1);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // Rows of small blocks, as lines of type are.
    for (int line = 0; line < high / 40; ++line)
        for (int x = 20; x < wide / 3; x += 9)
            if (next(5) != 0)
                painter.drawRect(x, line * 40 + 10, 6, 10 + next(6));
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
