// One call to a graphics context, chosen and given extreme arguments (NaN, infinities, 1e300,
// 1e-300, ...) by a stream of choices: the suite's seeded smoke run and the fuzzer share it.
// Choices are taken in statements of their own, never as two arguments of one call, whose order
// each compiler picks: the suite (gcc) replays a finding of the fuzzer (clang) as it was made.
#pragma once

#include "platform/graphics/GradientStop.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PlatformPath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <vector>

namespace pwtest {

// The next choice: any number; the calls reduce it to what they need.
using NextChoice = std::function<uint32_t()>;

// Bounds on what a call costs, for a fuzzer, which needs the calls rather than their pixels.
// A shadow's mask grows with the square of its blur (sixteen pixels a point on a PDF page), and a
// dashed stroke costs its length over its dash period; transforms, widths and dashes stay free.
struct CallBounds {
    // Blurs beyond it are taken as it, but for those no mask could hold (beyond a million),
    // which are refused at no cost.
    double largestBlur = std::numeric_limits<double>::infinity();
    // Finite coordinates of points and rectangles beyond it (either way) are taken as it.
    double largestCoordinate = std::numeric_limits<double>::infinity();
};

// Makes one call of the twenty kinds on `gc`; returns which kind it made.
inline int makeGraphicsContextCall(pf::GraphicsContext& gc, const NextChoice& next,
                                   const CallBounds& bounds = {}) {
    using pf::Color;
    using pf::PointD;
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double Inf = std::numeric_limits<double>::infinity();
    static constexpr double values[] = {0,     1,   -1,  0.5,  1e-300, 1e300, 1e30, -1e30,
                                        1e-30, NaN, Inf, -Inf, 3,      100,   1e10, 1e-10};
    const auto pick = [&] { return values[next() % std::size(values)]; };
    const auto coordinate = [&] {
        const double v = pick();
        const double most = bounds.largestCoordinate;
        return std::isfinite(v) ? std::clamp(v, -most, most) : v;
    };
    const auto point = [&] { return PointD{coordinate(), coordinate()}; };
    const auto flag = [&] { return next() % 2 == 1; };
    const auto rect = [&] {
        const double x = coordinate(), y = coordinate(), w = coordinate(), h = coordinate();
        return pf::Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                        static_cast<float>(h));
    };
    const int call = static_cast<int>(next() % 20);
    switch (call) {
    case 0:
        gc.saveGState();
        break;
    case 1:
        gc.restoreGState();
        break;
    case 2: {
        const double m11 = pick(), m12 = pick(), m21 = pick(), m22 = pick();
        const double tX = pick(), tY = pick();
        gc.concatCTM(pf::AffineTransform(m11, m12, m21, m22, tX, tY));
        break;
    }
    case 3: {
        const double x = pick(), y = pick();
        gc.translateCTM(x, y);
        break;
    }
    case 4: {
        const double x = pick(), y = pick();
        gc.scaleCTM(x, y);
        break;
    }
    case 5:
        gc.rotateCTM(pick());
        break;
    case 6: {
        pf::PlatformPath path;
        path.moveTo(point());
        path.curveTo(point(), point(), point());
        path.lineTo(point());
        path.closePath();
        path.setLineWidth(pick());
        const std::vector<double> dash = {pick(), pick()};
        path.setLineDash(dash, pick());
        flag() ? gc.fill(path) : gc.stroke(path);
        break;
    }
    case 7:
        gc.setLineWidth(pick());
        break;
    case 8: {
        const double dash[] = {pick(), pick()};
        gc.setLineDash(pick(), dash);
        break;
    }
    case 9: {
        const double w = pick(), h = pick();
        double blur = pick();
        if (blur > bounds.largestBlur && blur < 1e6)
            blur = bounds.largestBlur;
        gc.setShadow(pf::Size(static_cast<float>(w), static_cast<float>(h)), blur,
                     Color(0, 0, 0, static_cast<float>(pick())));
        break;
    }
    case 10:
        gc.setAlpha(pick());
        break;
    case 11:
        gc.setBlendMode(pf::blendModeFromCode(static_cast<int>(next() % 17)));
        break;
    case 12: {
        const pf::GradientStop stops[] = {{pick(), Color(1, 0, 0)}, {pick(), Color(0, 0, 1)}};
        const PointD a = point(), b = point();
        const bool extendStart = flag(), extendEnd = flag();
        gc.drawLinearGradient(stops, a, b, extendStart, extendEnd);
        break;
    }
    case 13: {
        const pf::GradientStop stops[] = {{pick(), Color(1, 0, 0)}};
        const PointD a = point(), b = point();
        const double ra = pick(), rb = pick();
        const bool extendStart = flag(), extendEnd = flag();
        gc.drawRadialGradient(stops, a, ra, b, rb, extendStart, extendEnd);
        break;
    }
    case 14:
        gc.beginTransparencyLayer();
        break;
    case 15:
        gc.endTransparencyLayer();
        break;
    case 16:
        gc.drawImage(rect(), pf::Image(3, 3));
        break;
    case 17:
        gc.fillRect(rect());
        break;
    case 18:
        gc.clipToRect(rect());
        break;
    case 19: {
        const PointD p = point();
        pf::PlatformPath segment;
        segment.moveTo(point());
        segment.lineTo(point());
        gc.pathContainsPoint(segment, p, pf::pathDrawingModeFromCode(static_cast<int>(next() % 5)));
        break;
    }
    }
    return call;
}

} // namespace pwtest
