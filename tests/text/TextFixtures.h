// Shapes and texts shared by the text tests.
#pragma once

#include "tests/support/DocumentCanvas.h"

#include "platform/graphics/PlatformPath.h"
#include "platform/services/AttributedString.h"

#include <QImage>

#include <cmath>
#include <numbers>

namespace pwtest {

// A star of `points` points in the box (0, 0, size, size), its first point at the top.
inline pf::PlatformPath starPath(float size, int points = 5, double innerRatio = 0.45) {
    pf::PlatformPath path;
    const double r = size / 2.0;
    for (int i = 0; i < 2 * points; ++i) {
        const double radius = i % 2 == 0 ? r : r * innerRatio;
        const double angle = -std::numbers::pi / 2.0 + i * std::numbers::pi / points;
        const pf::PointD p(r + radius * std::cos(angle), r + radius * std::sin(angle));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closePath();
    return path;
}

inline pf::PlatformPath circlePath(float size) {
    return pf::PlatformPath::oval(pf::Rect(0, 0, size, size));
}

// A crescent open to the right: the disc (0, 0, 200, 200) less a disc moved right, even-odd.
inline pf::PlatformPath crescentPath() {
    pf::PlatformPath path = pf::PlatformPath::oval(pf::Rect(0, 0, 200, 200));
    path.appendOval(pf::Rect(60, 0, 200, 200));
    path.setWindingRule(pf::WindingRule::EvenOdd);
    return path;
}

// A triangle pointing up in the box (0, 0, 200, 200).
inline pf::PlatformPath trianglePath() {
    pf::PlatformPath path;
    path.moveTo({100, 0});
    path.lineTo({200, 200});
    path.lineTo({0, 200});
    path.closePath();
    return path;
}

inline pf::TextAttributes dejaVu(double size, pf::Color color = pf::Color::black()) {
    pf::TextAttributes attributes;
    attributes.fontFamily = QStringLiteral("DejaVu Sans");
    attributes.fontSize = size;
    attributes.color = color;
    return attributes;
}

inline const QString& loremIpsum() {
    static const QString text = QStringLiteral(
        "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor "
        "incididunt ut labore et dolore magna aliqua. Ut enim ad minim veniam, quis nostrud "
        "exercitation ullamco laboris nisi ut aliquip ex ea commodo consequat. Duis aute irure "
        "dolor in reprehenderit in voluptate velit esse cillum dolore eu fugiat nulla pariatur.");
    return text;
}


} // namespace pwtest
