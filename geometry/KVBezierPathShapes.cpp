// KVBezierPath: rectangles, ovals, arcs and rounded rectangles built from the path's elements.
#include "geometry/KVBezierPath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Control-point distance of a cubic quarter circle of radius 1.
constexpr double kKappa = 0.5522847498;
// Beyond this many degrees a float no longer holds whole degrees: the angle normalisation could
// not step by 360 and the quarter loop could not advance.
constexpr float kLargestAngle = 16777216.0f;

pf::Point floatPoint(double x, double y) {
    return {static_cast<float>(x), static_cast<float>(y)};
}

// Direction angle of a unit vector in degrees, in (-180, 180].
double directionAngle(pf::Point unit) {
    double degrees = 0.0;
    if (unit.x < -1.0f)
        degrees = 180.0;
    else if (unit.x <= 1.0f)
        degrees = std::acos(static_cast<double>(unit.x)) * 180.0 / std::numbers::pi;
    return unit.y < 0.0f ? -degrees : degrees;
}

// The vector scaled to unit length, or nothing for a zero vector.
bool normalise(pf::Point& v) {
    const double squared = static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y;
    if (!(squared > 0.0))
        return false;
    const double scale = 1.0 / std::sqrt(squared);
    v = floatPoint(v.x * scale, v.y * scale);
    return true;
}

} // namespace

void KVBezierPath::appendBezierPathWithRect(pf::Rect rect) {
    moveToPoint({pf::minX(rect), pf::minY(rect)});
    lineToPoint({pf::maxX(rect), pf::minY(rect)});
    lineToPoint({pf::maxX(rect), pf::maxY(rect)});
    lineToPoint({pf::minX(rect), pf::maxY(rect)});
    closePath();
}

void KVBezierPath::appendBezierPathWithOvalInRect(pf::Rect rect) {
    const double x = rect.origin.x;
    const double y = rect.origin.y;
    const double w = rect.size.width;
    const double h = rect.size.height;
    const double hx = (w / 2.0) * kKappa;
    const double hy = (h / 2.0) * kKappa;
    const double mx = x + w / 2.0;
    const double my = y + h / 2.0;
    moveToPoint(floatPoint(mx, y + h));
    curveToPoint(floatPoint(x, my), floatPoint(mx - hx, y + h), floatPoint(x, my + hy));
    curveToPoint(floatPoint(mx, y), floatPoint(x, my - hy), floatPoint(mx - hx, y));
    curveToPoint(floatPoint(x + w, my), floatPoint(mx + hx, y), floatPoint(x + w, my - hy));
    curveToPoint(floatPoint(mx, y + h), floatPoint(x + w, my + hy), floatPoint(mx + hx, y + h));
    closePath();
}

// The angles, the step and the loop variable stay 32-bit floats while the trigonometry runs in
// double: whole quarters then meet their end angle exactly (90 + 90 reaches 180, 270 + 90 reaches
// 360), so no degenerate last piece is appended and the element counts stay stable.
void KVBezierPath::appendBezierPathWithArcWithCenter(pf::Point center, float radius,
                                                     float startAngle, float endAngle,
                                                     bool clockwise) {
    if (!(std::fabs(startAngle) <= kLargestAngle && std::fabs(endAngle) <= kLargestAngle))
        return;
    if (!clockwise) {
        while (endAngle < startAngle)
            endAngle += 360.0f;
    } else {
        while (startAngle < endAngle)
            endAngle -= 360.0f;
    }
    const float step =
        static_cast<float>(clockwise ? -std::numbers::pi / 2.0 : std::numbers::pi / 2.0);
    float a = static_cast<float>(startAngle * std::numbers::pi / 180.0);
    const float e = static_cast<float>(endAngle * std::numbers::pi / 180.0);

    const double cx = center.x;
    const double cy = center.y;
    const double r = radius;
    // std::sin and std::cos of a float would compute in float: widen first.
    const pf::Point start = floatPoint(cx + r * std::cos(double(a)), cy + r * std::sin(double(a)));
    if (isEmpty()) {
        moveToPoint(start);
    } else {
        const pf::Point current = currentPoint();
        if (current.x != start.x || current.y != start.y)
            lineToPoint(start);
    }

    const double sign = clockwise ? -1.0 : 1.0;
    while (clockwise ? a > e : a < e) {
        const float next = a + step;
        if (clockwise ? next >= e : next <= e) {
            const double s = std::sin(double(a));
            const double c = std::cos(double(a));
            curveToPoint(
                floatPoint(cx - r * s * sign, cy + r * c * sign),
                floatPoint(cx + r * (c - kKappa * s * sign), cy + r * (s + kKappa * c * sign)),
                floatPoint(cx + r * (kKappa * c - s * sign), cy + r * (c * sign + kKappa * s)));
            a = next;
            continue;
        }
        // The last, shorter piece: control points on the tangents at both ends, at the distance
        // that makes the cubic meet the circle at the piece's middle.
        const pf::Point ps = currentPoint();
        const double t = std::tan((e - a) / 2.0);
        const pf::Point q =
            floatPoint(ps.x - r * t * std::sin(double(a)), ps.y + r * t * std::cos(double(a)));
        const double f = (4.0 / 3.0) / (1.0 + std::sqrt(1.0 + t * t));
        const pf::Point p3 = floatPoint(cx + r * std::cos(double(e)), cy + r * std::sin(double(e)));
        curveToPoint(p3, floatPoint(ps.x + (q.x - ps.x) * f, ps.y + (q.y - ps.y) * f),
                     floatPoint(p3.x + (q.x - p3.x) * f, p3.y + (q.y - p3.y) * f));
        break;
    }
}

void KVBezierPath::appendBezierPathWithArcFromPoint(pf::Point point1, pf::Point point2,
                                                    float radius) {
    const pf::Point current = currentPoint();
    pf::Point u{current.x - point1.x, current.y - point1.y};
    pf::Point v{point2.x - point1.x, point2.y - point1.y};
    if (!normalise(u) || !normalise(v)) {
        lineToPoint(point1);
        return;
    }
    // Nearly straight through the corner, or turning back on itself: no circle of the radius
    // touches both lines at a finite centre, so the corner stays a corner.
    const double cosine = static_cast<double>(u.x) * v.x + static_cast<double>(u.y) * v.y;
    if (cosine < -0.999 || cosine > 0.999) {
        lineToPoint(point1);
        return;
    }
    const double d = radius / std::sin(std::acos(cosine));
    const pf::Point center = floatPoint(point1.x + (u.x + v.x) * d, point1.y + (u.y + v.y) * d);
    const double angleU = directionAngle(u);
    const double angleV = directionAngle(v);
    const double cross = static_cast<double>(u.x) * v.y - static_cast<double>(v.x) * u.y;
    if (cross < 0.0) {
        appendBezierPathWithArcWithCenter(center, radius, static_cast<float>(angleU + 90.0),
                                          static_cast<float>(angleV - 90.0), false);
    } else {
        appendBezierPathWithArcWithCenter(center, radius, static_cast<float>(angleU - 90.0),
                                          static_cast<float>(angleV + 90.0), true);
    }
}

void KVBezierPath::appendBezierPathWithRoundedRect(pf::Rect rect, float cornerRadius,
                                                   int inCorners) {
    const float r = std::min(cornerRadius, std::min(rect.size.width, rect.size.height) * 0.5f);
    const pf::Rect inner = pf::insetRect(rect, r, r);

    struct Corner {
        int bit;
        pf::Point arcCenter;
        float startAngle;
        pf::Point square;
    };
    const Corner corners[] = {
        {2, {pf::minX(inner), pf::minY(inner)}, 180.0f, {pf::minX(rect), pf::minY(rect)}},
        {8, {pf::maxX(inner), pf::minY(inner)}, 270.0f, {pf::maxX(rect), pf::minY(rect)}},
        {4, {pf::maxX(inner), pf::maxY(inner)}, 0.0f, {pf::maxX(rect), pf::maxY(rect)}},
        {1, {pf::minX(inner), pf::maxY(inner)}, 90.0f, {pf::minX(rect), pf::maxY(rect)}},
    };
    for (const Corner& corner : corners) {
        if (inCorners & corner.bit)
            appendBezierPathWithArcWithCenter(corner.arcCenter, r, corner.startAngle,
                                              corner.startAngle + 90.0f);
        else
            appendBezierPathWithPoints(&corner.square, 1);
    }
    closePath();
}
