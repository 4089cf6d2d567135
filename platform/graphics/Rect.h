// A rectangle of the platform's geometry (origin and size in single precision) and the rectangle
// functions the program uses. As on the platform, a rectangle with a width or height of zero or
// less is empty, and functions that combine rectangles ignore empty ones.
#pragma once

#include "platform/graphics/Point.h"
#include "platform/graphics/Size.h"

#include <algorithm>

namespace pf {

struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point origin_, Size size_) : origin(origin_), size(size_) {}
    constexpr Rect(float x, float y, float width, float height)
        : origin(x, y), size(width, height) {}

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

constexpr Rect ZeroRect{};

constexpr float minX(const Rect& r) { return r.origin.x; }
constexpr float minY(const Rect& r) { return r.origin.y; }
constexpr float maxX(const Rect& r) { return r.origin.x + r.size.width; }
constexpr float maxY(const Rect& r) { return r.origin.y + r.size.height; }
constexpr float midX(const Rect& r) { return r.origin.x + r.size.width * 0.5f; }
constexpr float midY(const Rect& r) { return r.origin.y + r.size.height * 0.5f; }
constexpr float width(const Rect& r) { return r.size.width; }
constexpr float height(const Rect& r) { return r.size.height; }

// True when the width or the height is zero or less (or not a number).
constexpr bool isEmpty(const Rect& r) { return !(r.size.width > 0.0f && r.size.height > 0.0f); }

// Smallest rectangle holding both; an empty operand is ignored.
constexpr Rect unionRect(const Rect& a, const Rect& b) {
    if (isEmpty(a))
        return isEmpty(b) ? ZeroRect : b;
    if (isEmpty(b))
        return a;
    const float x0 = std::min(minX(a), minX(b));
    const float y0 = std::min(minY(a), minY(b));
    const float x1 = std::max(maxX(a), maxX(b));
    const float y1 = std::max(maxY(a), maxY(b));
    return {x0, y0, x1 - x0, y1 - y0};
}

// The common part of both, or the zero rectangle when they do not overlap.
constexpr Rect intersectionRect(const Rect& a, const Rect& b) {
    const float x0 = std::max(minX(a), minX(b));
    const float y0 = std::max(minY(a), minY(b));
    const float x1 = std::min(maxX(a), maxX(b));
    const float y1 = std::min(maxY(a), maxY(b));
    if (!(x1 > x0 && y1 > y0))
        return ZeroRect;
    return {x0, y0, x1 - x0, y1 - y0};
}

// Moves each edge inwards by dx and dy (outwards when negative).
constexpr Rect insetRect(const Rect& r, float dx, float dy) {
    return {r.origin.x + dx, r.origin.y + dy, r.size.width - 2.0f * dx, r.size.height - 2.0f * dy};
}

constexpr Rect offsetRect(const Rect& r, float dx, float dy) {
    return {r.origin.x + dx, r.origin.y + dy, r.size.width, r.size.height};
}

// Half-open containment, as on the platform: the maximum edges are outside.
constexpr bool pointInRect(const Point& p, const Rect& r) {
    return p.x >= minX(r) && p.x < maxX(r) && p.y >= minY(r) && p.y < maxY(r);
}

constexpr bool intersectsRect(const Rect& a, const Rect& b) {
    return !isEmpty(intersectionRect(a, b));
}

// True when b lies wholly inside a; an empty b is inside nothing.
constexpr bool containsRect(const Rect& a, const Rect& b) {
    return !isEmpty(b) && minX(b) >= minX(a) && minY(b) >= minY(a) && maxX(b) <= maxX(a) &&
           maxY(b) <= maxY(a);
}

} // namespace pf
