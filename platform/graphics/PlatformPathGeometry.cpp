// The platform path's geometry: tight and control-point bounds, containment by winding number
// or even-odd with exact crossings of cubics, and flattening.
#include "platform/graphics/PlatformPath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pf {

namespace {

// Walks a path's elements, tracking the current point, to find its bounds, test whether a point is
// inside, list where a horizontal line crosses it, or turn its curves into lines. Bounds feed
// points into a box that starts inverted at the infinities, so the first point sets all four
// edges. Containment and line crossings share one tracer, which hands each segment to a ray that
// either tallies or records. Bounds and ray both rely on the parameters where a cubic's coordinate
// stops rising or falling.
struct Box {
    double x0 = std::numeric_limits<double>::infinity();
    double y0 = std::numeric_limits<double>::infinity();
    double x1 = -std::numeric_limits<double>::infinity();
    double y1 = -std::numeric_limits<double>::infinity();
    bool any = false;

    void add(PointD p) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
        any = true;
    }
    std::optional<std::array<double, 4>> result() const {
        if (!any)
            return std::nullopt;
        return std::array<double, 4>{x0, y0, x1, y1};
    }
};

// Width and height are subtracted in double and narrowed last, so a small box far out keeps its
// size: edges 16777216 and 16777217 give width 1, where narrowing first would give 0.
Rect toRect(const std::optional<std::array<double, 4>>& box) {
    if (!box)
        return ZeroRect;
    const auto [x0, y0, x1, y1] = *box;
    return {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0),
            static_cast<float>(y1 - y0)};
}

double cubicAt(double p0, double p1, double p2, double p3, double t) {
    const double u = 1.0 - t;
    return u * u * u * p0 + 3.0 * u * u * t * p1 + 3.0 * u * t * t * p2 + t * t * t * p3;
}

PointD cubicAt(PointD p0, PointD p1, PointD p2, PointD p3, double t) {
    return {cubicAt(p0.x, p1.x, p2.x, p3.x, t), cubicAt(p0.y, p1.y, p2.y, p3.y, t)};
}

// Parameters in (0, 1) where the cubic's coordinate has a zero derivative, ascending; up to 2.
int derivativeRoots(double p0, double p1, double p2, double p3, double roots[2]) {
    // The derivative is 3(a t² + b t + c); the factor 3 is dropped because it moves no root. For
    // 0, 1, 1, 0 the differences are 1, 0, -1, so a = 0, b = -2, c = 1 and the only root is 0.5.
    const double d0 = p1 - p0, d1 = p2 - p1, d2 = p3 - p2;
    const double a = d0 - 2.0 * d1 + d2;
    const double b = 2.0 * (d1 - d0);
    const double c = d0;
    int count = 0;
    auto keep = [&](double t) {
        // The ends are left out because callers supply them: the bounds add end points themselves,
        // and the ray starts its pieces at 0 and ends them at 1.
        if (t > 0.0 && t < 1.0)
            roots[count++] = t;
    };
    const double scale = std::max({std::fabs(a), std::fabs(b), std::fabs(c)});
    if (scale == 0.0 || !std::isfinite(scale))
        return 0;
    // Measured against the largest coefficient, so the test works at any coordinate size. A nearly
    // vanishing a would make q / a blow up, so the equation is solved as linear.
    if (std::fabs(a) <= scale * 1e-12) {
        if (b != 0.0)
            keep(-c / b);
        return count;
    }
    const double disc = b * b - 4.0 * a * c;
    if (disc < 0.0)
        return 0;
    // The stable form avoids cancellation between -b and the root of the discriminant.
    const double q = -0.5 * (b + std::copysign(std::sqrt(disc), b));
    // For 0, 2, -1, 1 the coefficients are 10, -10, 2, so q is about 7.236 and the roots 0.724 and
    // 0.276, swapped below into the ascending order that curve() needs. When q is 0 both roots are
    // 0, and c / q must not be evaluated.
    double r0 = q / a;
    double r1 = q != 0.0 ? c / q : r0;
    if (r0 > r1)
        std::swap(r0, r1);
    keep(r0);
    if (r1 != r0)
        keep(r1);
    return count;
}

// Crossing counter of a rightward horizontal ray from `point`. Each piece counts where
// min(y) <= point.y < max(y), so a vertex shared by two pieces is counted once. With `record`
// set, every crossing of the whole line is kept there instead (the ray's start is ignored).
struct RayCrossings {
    PointD point;
    int winding = 0;
    int crossings = 0;
    std::vector<PlatformPath::Crossing>* record = nullptr;

    void cross(double x, int direction) {
        if (record) {
            // A NaN crossing counts for no point: leave it out (it would also break the sort).
            if (!std::isnan(x))
                record->push_back({x, direction});
            return;
        }
        // A crossing exactly at the point does not count, and the negated comparison drops NaN as
        // well.
        if (!(x > point.x))
            return;
        winding += direction;
        ++crossings;
    }

    void line(PointD a, PointD b) {
        if (a.y == b.y)
            return;
        const bool upward = b.y > a.y;
        const double lo = upward ? a.y : b.y;
        const double hi = upward ? b.y : a.y;
        // Where two pieces meet at a lowest point on the ray, both count with opposite directions:
        // winding gains 0 and crossings 2, so neither rule changes its answer. At a highest point
        // neither counts.
        if (!(point.y >= lo && point.y < hi))
            return;
        // From (0, 0) to (4, 8) at y = 2 this gives x = 1 and direction 1. The division is sound
        // because level lines returned above.
        cross(a.x + (point.y - a.y) * (b.x - a.x) / (b.y - a.y), upward ? 1 : -1);
    }

    void curve(PointD p0, PointD p1, PointD p2, PointD p3) {
        // The curve stays within the hull of its control points, so their extremes allow a cheap
        // rejection before any root is sought.
        const double ymin = std::min({p0.y, p1.y, p2.y, p3.y});
        const double ymax = std::max({p0.y, p1.y, p2.y, p3.y});
        if (point.y < ymin || point.y >= ymax)
            return;
        // This shortcut holds only for the ray; a recording needs crossings on the whole line,
        // whatever point.x is.
        if (!record && point.x >= std::max({p0.x, p1.x, p2.x, p3.x}))
            return;
        // Split at the y extrema into monotone pieces, each crossed at most once.
        double roots[2];
        const int n = derivativeRoots(p0.y, p1.y, p2.y, p3.y, roots);
        double t0 = 0.0;
        for (int i = 0; i <= n; ++i) {
            const double t1 = i < n ? roots[i] : 1.0;
            monotonePiece(p0, p1, p2, p3, t0, t1);
            t0 = t1;
        }
    }

    void monotonePiece(PointD p0, PointD p1, PointD p2, PointD p3, double ta, double tb) {
        // Neighbouring pieces evaluate their shared end by the same call at the same t, so they
        // get the same y and their half-open ranges meet without gap or overlap.
        const double ya = ta == 0.0 ? p0.y : cubicAt(p0.y, p1.y, p2.y, p3.y, ta);
        const double yb = tb == 1.0 ? p3.y : cubicAt(p0.y, p1.y, p2.y, p3.y, tb);
        if (ya == yb)
            return;
        const bool upward = yb > ya;
        if (!(point.y >= std::min(ya, yb) && point.y < std::max(ya, yb)))
            return;
        // Bisection to the limit of double precision: y is monotone on [ta, tb].
        double lo = ta, hi = tb;
        for (int i = 0; i < 80; ++i) {
            const double mid = 0.5 * (lo + hi);
            // Stops when no double lies strictly between lo and hi; the 80 rounds bound the search
            // near t = 0, where doubles lie far closer together.
            if (mid <= lo || mid >= hi)
                break;
            const double y = cubicAt(p0.y, p1.y, p2.y, p3.y, mid);
            // On a rising piece a y below the target means the crossing lies later, on a falling
            // one earlier; comparing with `upward` covers both.
            if ((y < point.y) == upward)
                lo = mid;
            else
                hi = mid;
        }
        cross(cubicAt(p0.x, p1.x, p2.x, p3.x, 0.5 * (lo + hi)), upward ? 1 : -1);
    }
};

// Sends every piece of the path, open subpaths closed, to the ray.
void traceRay(RayCrossings& ray, const std::vector<PathElement>& elements) {
    PointD start, current;
    bool open = false;
    auto closeSubpath = [&] {
        if (open)
            ray.line(current, start);
        open = false;
    };
    for (const PathElement& e : elements) {
        switch (e.type) {
        case PathElementType::MoveTo:
            // The previous subpath must be closed before `start` is overwritten, or its closing
            // line would run to the new subpath.
            closeSubpath();
            start = current = e.points[0];
            open = true;
            break;
        case PathElementType::LineTo:
            ray.line(current, e.points[0]);
            current = e.points[0];
            break;
        case PathElementType::CurveTo:
            ray.curve(current, e.points[0], e.points[1], e.points[2]);
            current = e.points[2];
            break;
        case PathElementType::ClosePath:
            closeSubpath();
            current = start;
            break;
        }
    }
    closeSubpath();
}

// Line pieces per cubic so that the polyline stays within `flatness` of the curve (the
// second-difference bound of the control polygon).
int flatteningPieces(PointD p0, PointD p1, PointD p2, PointD p3, double flatness) {
    constexpr int MaxPieces = 4096;
    const double ax = p0.x - 2.0 * p1.x + p2.x, ay = p0.y - 2.0 * p1.y + p2.y;
    const double bx = p1.x - 2.0 * p2.x + p3.x, by = p1.y - 2.0 * p2.y + p3.y;
    const double dd = std::max(std::hypot(ax, ay), std::hypot(bx, by));
    // A chord's error is at most 0.75 * dd / n², solved here for n: dd = 24 with flatness 0.5
    // gives sqrt(36) = 6 pieces.
    const double n = std::ceil(std::sqrt(0.75 * dd / flatness));
    // Evenly spaced control points on a straight line give n = 0, which still needs one piece; NaN
    // also ends here.
    if (!(n >= 1.0))
        return 1;
    // The cap is compared in double, since casting a value too large for int is undefined. Beyond
    // it the flatness is no longer guaranteed.
    return n > MaxPieces ? MaxPieces : static_cast<int>(n);
}

} // namespace

std::optional<std::array<double, 4>> PlatformPath::boundsD() const {
    Box box;
    PointD current;
    for (const PathElement& e : _elements) {
        switch (e.type) {
        case PathElementType::MoveTo:
        case PathElementType::LineTo:
            box.add(e.points[0]);
            current = e.points[0];
            break;
        case PathElementType::CurveTo: {
            const PointD p0 = current, p1 = e.points[0], p2 = e.points[1], p3 = e.points[2];
            box.add(p3);
            double roots[2];
            // The whole point is added, not just its x: it lies on the curve, so its y cannot make
            // the box too large.
            const int nx = derivativeRoots(p0.x, p1.x, p2.x, p3.x, roots);
            for (int i = 0; i < nx; ++i)
                box.add(cubicAt(p0, p1, p2, p3, roots[i]));
            const int ny = derivativeRoots(p0.y, p1.y, p2.y, p3.y, roots);
            for (int i = 0; i < ny; ++i)
                box.add(cubicAt(p0, p1, p2, p3, roots[i]));
            current = p3;
            break;
        }
        case PathElementType::ClosePath:
            break;
        }
    }
    return box.result();
}

std::optional<std::array<double, 4>> PlatformPath::controlPointBoundsD() const {
    Box box;
    for (const PathElement& e : _elements) {
        // Handles are counted as well as end points, so this box can be larger than the tight one
        // but needs no root finding.
        const int count = e.type == PathElementType::CurveTo     ? 3
                          : e.type == PathElementType::ClosePath ? 0
                                                                 : 1;
        for (int i = 0; i < count; ++i)
            box.add(e.points[static_cast<size_t>(i)]);
    }
    return box.result();
}

Rect PlatformPath::bounds() const {
    return toRect(boundsD());
}

Rect PlatformPath::controlPointBounds() const {
    return toRect(controlPointBoundsD());
}

bool PlatformPath::containsPoint(PointD point) const {
    return containsPoint(point, _windingRule);
}

bool PlatformPath::containsPoint(PointD point, WindingRule rule) const {
    if (!std::isfinite(point.x) || !std::isfinite(point.y))
        return false;
    RayCrossings ray{point};
    traceRay(ray, _elements);
    // Inside two nested squares drawn in the same direction, crossings and winding are both 2:
    // outside by even-odd, inside by non-zero.
    return rule == WindingRule::EvenOdd ? (ray.crossings % 2) != 0 : ray.winding != 0;
}

std::vector<PlatformPath::Crossing> PlatformPath::horizontalCrossings(double y) const {
    std::vector<Crossing> crossings;
    if (!std::isfinite(y))
        return crossings;
    RayCrossings ray{PointD(0.0, y)};
    ray.record = &crossings;
    traceRay(ray, _elements);
    // Crossings with equal x come out in no particular order.
    std::sort(crossings.begin(), crossings.end(),
              [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
    return crossings;
}

PlatformPath PlatformPath::flattened(double flatness) const {
    // An unusable argument, NaN included, falls back to the path's own flatness, then to the
    // default.
    if (!(flatness > 0.0) || !std::isfinite(flatness))
        flatness = _flatness > 0.0 && std::isfinite(_flatness) ? _flatness : DefaultFlatness;
    // Copying the whole path keeps its other attributes; only the elements are rebuilt.
    PlatformPath result = *this;
    result._elements.clear();
    result._elements.reserve(_elements.size());
    PointD start, current;
    for (const PathElement& e : _elements) {
        if (e.type != PathElementType::CurveTo) {
            result._elements.push_back(e);
            if (e.type == PathElementType::MoveTo)
                start = e.points[0];
            current = e.type == PathElementType::ClosePath ? start : e.points[0];
            continue;
        }
        const PointD p0 = current, p1 = e.points[0], p2 = e.points[1], p3 = e.points[2];
        const int pieces = flatteningPieces(p0, p1, p2, p3, flatness);
        // Four pieces give points at t = 0.25, 0.5 and 0.75; the end is then added as p3 itself,
        // free of rounding.
        for (int i = 1; i < pieces; ++i) {
            const double t = static_cast<double>(i) / pieces;
            result._elements.push_back(
                PathElement{PathElementType::LineTo, {cubicAt(p0, p1, p2, p3, t), {}, {}}});
        }
        result._elements.push_back(PathElement{PathElementType::LineTo, {p3, {}, {}}});
        current = p3;
    }
    return result;
}

} // namespace pf
