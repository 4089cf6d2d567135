// Handle points, drag rectangles, resizing by a handle, aspect fit and fill, sides and line
// clipping.
#include "geometry/RectGeometry.h"

#include "geometry/EULine2d.h"
#include "geometry/EUResultCodes.h"
#include "geometry/EUTolerance.h"
#include "geometry/EUVector2d.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <utility>

namespace {

// The four edges of a rectangle being resized: L = x, R = x + w, B = y, T = y + h.
struct Edges {
    float L, R, B, T;

    explicit Edges(const pf::Rect& r)
        : L(r.origin.x), R(r.origin.x + r.size.width), B(r.origin.y),
          T(r.origin.y + r.size.height) {}
    float cx() const { return (L + R) / 2.0f; }
    float cy() const { return (B + T) / 2.0f; }
    // Edges may have crossed by the time this runs, so a size can be negative: L = 0 and R = -3
    // give a width of -3.
    pf::Rect rect() const { return {L, B, R - L, T - B}; }
};

// A corner handle answers true to one horizontal and one vertical test, a side handle to just one;
// handle 1 moves left and top, handle 4 only left. Other numbers match none of the four tests, so
// they move no edge.
bool movesLeft(int handle) {
    return handle == 0 || handle == 1 || handle == 4;
}
bool movesRight(int handle) {
    return handle == 2 || handle == 3 || handle == 6;
}
bool movesBottom(int handle) {
    return handle == 0 || handle == 3 || handle == 7;
}
bool movesTop(int handle) {
    return handle == 1 || handle == 2 || handle == 5;
}

// A size of exactly zero would leave nothing to drag back out: it becomes 1.
pf::Rect withZeroSizesAsOne(pf::Rect r) {
    // Only an exact zero is replaced; a negative size keeps its sign, since normalizeRectAndHandle
    // needs it to see that the rectangle was turned over.
    if (r.size.width == 0.0f)
        r.size.width = 1.0f;
    if (r.size.height == 0.0f)
        r.size.height = 1.0f;
    return r;
}

// Callers both multiply and divide by the ratio, so zero, infinity and NaN must be stopped here,
// including those that come from dividing by a zero height.
bool isUsableRatio(double ratio) {
    return std::isfinite(ratio) && ratio > 0.0;
}

// The aspect resizes leave rectangles that are already (nearly) flat alone.
bool isTooThinForAspect(const pf::Rect& r) {
    // The test is on the signed size, so a negative width or height counts as too thin as well.
    return r.size.width <= 1.0f || r.size.height <= 1.0f;
}

// Each pair works in both directions, and the return after the first match keeps a handle from
// being swapped straight back. A handle in no pair stays as it is.
void swapHandles(int& handle, std::initializer_list<std::pair<int, int>> pairs) {
    for (const auto& [a, b] : pairs) {
        if (handle == a) {
            handle = b;
            return;
        }
        if (handle == b) {
            handle = a;
            return;
        }
    }
}

} // namespace

std::array<pf::Point, 8> rectHandlePoints(const pf::Rect& rect) {
    const double x = rect.origin.x;
    const double y = rect.origin.y;
    const double w = rect.size.width;
    const double h = rect.size.height;
    // The far edges are added up in float and shared by the handles lying on them, so corners and
    // midpoints on one side agree exactly in that coordinate.
    const float right = rect.origin.x + rect.size.width;
    const float top = rect.origin.y + rect.size.height;
    return {{
        {rect.origin.x, rect.origin.y},
        {rect.origin.x, top},
        {right, top},
        {right, rect.origin.y},
        {rect.origin.x, float(y + h / 2.0)},
        {float(x + w / 2.0), top},
        {right, float(double(top) - h / 2.0)},
        {float(double(right) - w / 2.0), rect.origin.y},
    }};
}

pf::Rect dragRectFromPoints(pf::Point a, pf::Point b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(a.x - b.x), std::fabs(a.y - b.y)};
}

namespace {

// The far corner of the square that squareDragRectFromPoints spans from a towards b.
pf::Point squareCorner(pf::Point a, pf::Point b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    // A positive difference means b lies below a on that axis, so the square grows the negative
    // way; no difference counts as the positive way. With a = (10, 10) and b = (4, 12) the side is
    // 6 and the corner is (4, 16).
    const float sx = dx > 0.0f ? -1.0f : 1.0f;
    const float sy = dy > 0.0f ? -1.0f : 1.0f;
    const float side = std::fabs(dx) > std::fabs(dy) ? std::fabs(dx) : std::fabs(dy);
    return {a.x + side * sx, a.y + side * sy};
}

} // namespace

pf::Rect squareDragRectFromPoints(pf::Point a, pf::Point b) {
    return dragRectFromPoints(a, squareCorner(a, b));
}

pf::Rect centeredDragRectFromPoints(pf::Point c, pf::Point b) {
    // The distance from centre to corner is half a side, hence the doubling: c = (5, 5) and b =
    // (8, 6) give a rectangle 6 by 2 with its origin at (2, 4).
    const float width = 2.0f * std::fabs(c.x - b.x);
    const float height = 2.0f * std::fabs(c.y - b.y);
    return {float(c.x - width / 2.0), float(c.y - height / 2.0), width, height};
}

pf::Rect centeredSquareDragRectFromPoints(pf::Point c, pf::Point b) {
    return centeredDragRectFromPoints(c, squareCorner(c, b));
}

pf::Rect resizeRectPlain(const pf::Rect& rect, int handle, pf::Point point) {
    Edges e(rect);
    if (movesLeft(handle))
        e.L = point.x;
    if (movesRight(handle))
        e.R = point.x;
    if (movesBottom(handle))
        e.B = point.y;
    if (movesTop(handle))
        e.T = point.y;
    return withZeroSizesAsOne(e.rect());
}

pf::Rect resizeRectFromCenter(const pf::Rect& rect, int handle, pf::Point point) {
    Edges e(rect);
    // The centre is taken before any edge moves, because cx() and cy() follow the current edges.
    // On x from 0 to 10, handle 6 taken to 12 puts L at 2 * 5 - 12 = -2.
    const float cx = e.cx();
    const float cy = e.cy();
    if (movesLeft(handle)) {
        e.L = point.x;
        e.R = 2.0f * cx - e.L;
    }
    if (movesRight(handle)) {
        e.R = point.x;
        e.L = 2.0f * cx - e.R;
    }
    if (movesBottom(handle)) {
        e.B = point.y;
        e.T = 2.0f * cy - e.B;
    }
    if (movesTop(handle)) {
        e.T = point.y;
        e.B = 2.0f * cy - e.T;
    }
    return withZeroSizesAsOne(e.rect());
}

namespace {

// A corner handle of resizeRectWithAspect: both of its edges follow the point, then the side
// that would make the rectangle too large for the ratio is pulled back towards the fixed corner.
void resizeCornerWithAspect(Edges& e, int handle, pf::Point point, double a) {
    if (handle == 0 || handle == 1)
        e.L = point.x;
    else
        e.R = point.x;
    if (handle == 0 || handle == 3)
        e.B = point.y;
    else
        e.T = point.y;
    const double W = double(e.R) - e.L;
    const double H = double(e.T) - e.B;
    // The ratio test picks which side gives way. With a = 2 and a fixed corner at (0, 0), handle 2
    // at (12, 10) has H * a = 20 >= 12, so the height shrinks to 6; at (30, 10) it has 20 < 30, so
    // the width shrinks to 20.
    if (H * a >= W) {
        if (handle == 0 || handle == 3)
            e.B = float(e.T - std::fabs(W) / a);
        else
            e.T = float(e.B + std::fabs(W) / a);
    } else {
        if (handle == 0 || handle == 1)
            e.L = float(e.R - std::fabs(H) * a);
        else
            e.R = float(e.L + std::fabs(H) * a);
    }
}

} // namespace

pf::Rect resizeRectWithAspect(const pf::Rect& rect, int handle, pf::Point point,
                              double aspectRatio) {
    if (isTooThinForAspect(rect) || !isUsableRatio(aspectRatio))
        return rect;
    const double a = aspectRatio;
    Edges e(rect);
    const double cx = e.cx();
    const double cy = e.cy();
    if (handle == 5 || handle == 7) {
        (handle == 5 ? e.T : e.B) = point.y;
        // A side handle sets its own dimension and the other spreads evenly about the old centre
        // line. On (0, 0, 10, 5) with a = 2, handle 5 taken to y = 8 gives H = 8, L = -3 and R =
        // 13, a width of 16.
        const double H = double(e.T) - e.B;
        e.R = float(cx + H * a / 2.0);
        e.L = float(cx - H * a / 2.0);
    } else if (handle == 4 || handle == 6) {
        (handle == 4 ? e.L : e.R) = point.x;
        const double W = double(e.R) - e.L;
        e.T = float(cy + W / a / 2.0);
        e.B = float(cy - W / a / 2.0);
    } else if (handle >= 0 && handle <= 3) {
        resizeCornerWithAspect(e, handle, point, a);
    }
    pf::Rect result = e.rect();
    // The sizes have been through a multiplication or division by the ratio, so a collapsed side
    // may be a tiny remainder of either sign instead of an exact zero; the magnitude is compared
    // for that reason.
    if (std::fabs(result.size.width) < 0.0001f)
        result.size.width = 1.0f;
    if (std::fabs(result.size.height) < 0.0001f)
        result.size.height = 1.0f;
    return result;
}

pf::Rect resizeRectFromCenterWithAspect(const pf::Rect& rect, int handle, pf::Point point,
                                        double aspectRatio) {
    if (isTooThinForAspect(rect) || !isUsableRatio(aspectRatio))
        return rect;
    const double a = aspectRatio;
    Edges e(rect);
    const float cx = e.cx();
    const float cy = e.cy();
    // Corner handles take this branch too, so for them only the point's x counts and its y is
    // ignored. On (0, 0, 10, 5) with a = 2, handle 2 taken to x = 12 gives L = -2 and a width of
    // 14, hence a height of magnitude 7.
    if (movesLeft(handle) || movesRight(handle)) {
        if (movesLeft(handle)) {
            e.L = point.x;
            e.R = 2.0f * cx - e.L;
        } else {
            e.R = point.x;
            e.L = 2.0f * cx - e.R;
        }
        const double W = double(e.R) - e.L;
        e.T = float(cy - W / (2.0 * a));
        e.B = float(cy + W / (2.0 * a));
    } else if (handle == 5 || handle == 7) {
        if (handle == 5) {
            e.T = point.y;
            e.B = 2.0f * cy - e.T;
        } else {
            e.B = point.y;
            e.T = 2.0f * cy - e.B;
        }
        const double H = double(e.T) - e.B;
        e.R = float(cx - H * a / 2.0);
        e.L = float(cx + H * a / 2.0);
    }
    return withZeroSizesAsOne(e.rect());
}

void normalizeRectAndHandle(pf::Rect& rect, int& handle) {
    // Both flags are read before the sizes are negated, as the handle remapping below still needs
    // to know which axes were turned over.
    const bool flipX = rect.size.width < 0.0f;
    const bool flipY = rect.size.height < 0.0f;
    if (flipX) {
        rect.size.width = -rect.size.width;
        // The width is already positive here, so subtracting it moves the origin to the true left
        // edge: x = 10 with width -4 becomes x = 6 with width 4.
        rect.origin.x -= rect.size.width;
    }
    if (flipY) {
        rect.size.height = -rect.size.height;
        rect.origin.y -= rect.size.height;
    }
    // Turning over one axis leaves the midpoint handles of the other axis in place, so 4 and 6 are
    // absent from the vertical swap and 5 and 7 from the horizontal one. Turning over both sends
    // each handle to the opposite one.
    if (flipX && flipY)
        swapHandles(handle, {{0, 2}, {1, 3}, {4, 6}, {5, 7}});
    else if (flipY)
        swapHandles(handle, {{0, 1}, {2, 3}, {5, 7}});
    else if (flipX)
        swapHandles(handle, {{0, 3}, {1, 2}, {4, 6}});
}

void resizeRectForHandle(unsigned modifierFlags, pf::Point point, float aspectRatio, pf::Rect& rect,
                         int& handle) {
    const bool shift = modifierFlags & pw::ShiftKeyMask;
    const bool control = modifierFlags & pw::ControlKeyMask;
    const bool option = modifierFlags & pw::AlternateKeyMask;
    // The order of the tests settles combined keys: shift with option wins even when control is
    // also down, and control with shift but no option gives a square, not the given ratio.
    if (shift && option)
        rect = resizeRectFromCenterWithAspect(rect, handle, point, aspectRatio);
    else if (option && control)
        rect = resizeRectFromCenterWithAspect(rect, handle, point, 1.0);
    else if (control)
        rect = resizeRectWithAspect(rect, handle, point, 1.0);
    else if (shift)
        rect = resizeRectWithAspect(rect, handle, point, aspectRatio);
    else if (option)
        rect = resizeRectFromCenter(rect, handle, point);
    else
        rect = resizeRectPlain(rect, handle, point);
    // The resizes may return negative sizes. Rectangle and handle are updated together, so a
    // caller that passes both back in on the next drag step goes on with the corner or side under
    // the pointer.
    normalizeRectAndHandle(rect, handle);
}

pf::Rect mappedRectBounds(const pf::AffineTransform& transform, const pf::Rect& rect) {
    // All four corners are mapped because a rotation or skew can make any of them the extreme one;
    // two opposite corners would not be enough.
    const pf::Point corners[] = {
        transform.transformPoint(pf::Point(pf::minX(rect), pf::minY(rect))),
        transform.transformPoint(pf::Point(pf::minX(rect), pf::maxY(rect))),
        transform.transformPoint(pf::Point(pf::maxX(rect), pf::maxY(rect))),
        transform.transformPoint(pf::Point(pf::maxX(rect), pf::minY(rect))),
    };
    float x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
    for (const pf::Point& p : corners) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Comparing r·h with w instead of r with w / h keeps a target of zero height finite; for a
// positive height the two tests agree.
pf::Rect aspectFitRect(pf::Size reference, const pf::Rect& target) {
    // A reference of zero height gives infinity or NaN here, which the next test turns away.
    const double r = double(reference.width) / reference.height;
    if (!isUsableRatio(r))
        return target;
    const double x = target.origin.x, y = target.origin.y;
    const double w = target.size.width, h = target.size.height;
    // The target is too narrow for the full height, so the width is kept. A 200 by 100 reference
    // has r = 2; in a 100 by 100 target 200 > 100, giving a height of 50 placed 25 above the
    // target's origin.
    if (r * h > w)
        return {target.origin.x, float(y + (h - w / r) / 2.0), target.size.width, float(w / r)};
    return {float(x + (w - h * r) / 2.0), target.origin.y, float(h * r), target.size.height};
}

pf::Rect aspectFillRect(pf::Size reference, const pf::Rect& target) {
    const double r = double(reference.width) / reference.height;
    if (!isUsableRatio(r))
        return target;
    const double x = target.origin.x, y = target.origin.y;
    const double w = target.size.width, h = target.size.height;
    // The comparison is the reverse of the one in aspectFitRect, so the kept side is the one that
    // makes the other overflow. With r = 2 and a 100 by 100 target the height stays, the width
    // becomes 200 and x moves by -50.
    if (w > r * h)
        return {target.origin.x, float(y + (h - w / r) / 2.0), target.size.width, float(w / r)};
    return {float(x + (w - h * r) / 2.0), target.origin.y, float(h * r), target.size.height};
}

int rectQuadrantOfPoint(const pf::Rect& rect, pf::Point point) {
    const double cx = rect.origin.x + rect.size.width / 2.0;
    const double cy = rect.origin.y + rect.size.height / 2.0;
    // The centre has no direction to normalise, so it is answered before the vectors are built.
    if (point.x == cx && point.y == cy)
        return 0;
    const EUVector2d diagonal(std::numbers::sqrt2 / 2.0, std::numbers::sqrt2 / 2.0);
    EUVector2d direction(point.x - cx, point.y - cy);
    direction.normalize();
    // The limits below expect a counterclockwise angle from 0 up to a full turn. Straight up is
    // pi/4 from the diagonal and gives 1, straight left 3pi/4 gives 2, straight down 5pi/4 gives 0
    // and straight right 7pi/4 gives 3. The sectors are cut at 45 degrees whatever the rectangle's
    // proportions, so in an oblong one they do not run through its corners.
    const double phi = EUVector2d::angle(diagonal, direction, kEUAngleCounterClockwise);
    constexpr double pi = std::numbers::pi;
    if (phi <= pi / 2.0)
        return 1;
    if (phi <= pi)
        return 2;
    if (phi <= 3.0 * pi / 2.0)
        return 0;
    return 3;
}

bool clipLineToRect(const pf::Rect& rect, pf::Point& p1, pf::Point& p2) {
    if (p1 == p2)
        return false;
    EULine2d line;
    if (line.setThroughPoints({p1.x, p1.y}, {p2.x, p2.y}) != kEUSuccess)
        return false;
    const double x0 = rect.origin.x, y0 = rect.origin.y;
    const double x1 = x0 + rect.size.width, y1 = y0 + rect.size.height;
    struct Border {
        EULine2d line;
        bool horizontal;
    };
    // The borders are unbounded lines given by a point and a direction; the range test in the loop
    // cuts them down to the rectangle's edges.
    const Border borders[] = {
        {EULine2d({x0, y0}, {1.0, 0.0}), true},
        {EULine2d({x0, y1}, {1.0, 0.0}), true},
        {EULine2d({x0, y0}, {0.0, 1.0}), false},
        {EULine2d({x1, y0}, {0.0, 1.0}), false},
    };
    bool haveFirst = false;
    EUPoint2d first;
    for (const Border& border : borders) {
        EUPoint2d crossing;
        // A border without a single crossing, such as one parallel to the line, is passed over;
        // the two borders across it can still supply both points.
        if (EULine2d::intersect(line, border.line, crossing) != 1)
            continue;
        // Only the coordinate along the border is tested, since the other one is the border's own.
        // The ends are included, so a corner is found on both edges that meet there.
        const bool onBorder = border.horizontal ? (x0 <= crossing._x && crossing._x <= x1)
                                                : (y0 <= crossing._y && crossing._y <= y1);
        if (!onBorder)
            continue;
        if (!haveFirst) {
            first = crossing;
            haveFirst = true;
            continue;
        }
        // For (0, 0, 10, 10) and the line through (0, 0) and (2, 1), the bottom and left edges
        // both give (0, 0). The second is skipped here, and the right edge then supplies (10, 5).
        if (std::hypot(crossing._x - first._x, crossing._y - first._y) < EUTolerance::epsilon())
            continue;
        // The points are written only once both crossings are known. They come in border order,
        // not in the direction from p1 to p2, so a vertical line given from top to bottom comes
        // back with the bottom crossing in p1. Points inside the rectangle are also moved out to
        // the border.
        p1 = {float(first._x), float(first._y)};
        p2 = {float(crossing._x), float(crossing._y)};
        return true;
    }
    return false;
}
