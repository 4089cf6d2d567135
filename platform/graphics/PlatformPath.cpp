// The platform path: construction, appenders, element access, transforms, reversal and the
// conversion to and from Qt's path.
#include "platform/graphics/PlatformPath.h"

#include <QPainterPath>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace pf {

namespace {

// Control-point distance of a quarter-circle cubic on the unit circle.
constexpr double QuarterArcKappa = 0.55228474983079339840;

constexpr double degreesToRadians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// Points are given in stored order, which for a curve is both control points and then the end.
// Slots a type does not use stay PointD{}, since PathElement's equality compares all three.
PathElement makeElement(PathElementType type, PointD p0 = {}, PointD p1 = {}, PointD p2 = {}) {
    return PathElement{type, {p0, p1, p2}};
}

} // namespace

PlatformPath PlatformPath::rect(const Rect& rect) {
    PlatformPath path;
    path.appendRect(rect);
    return path;
}

PlatformPath PlatformPath::oval(const Rect& rect) {
    PlatformPath path;
    path.appendOval(rect);
    return path;
}

void PlatformPath::moveTo(PointD point) {
    _elements.push_back(makeElement(PathElementType::MoveTo, point));
}

// The check comes before startSubpathAfterClose(), which reads the last element and so needs one.
// Throwing here also keeps the rule that a path begins with a move.
void PlatformPath::lineTo(PointD point) {
    if (_elements.empty())
        throw std::logic_error("No current point for line");
    startSubpathAfterClose();
    _elements.push_back(makeElement(PathElementType::LineTo, point));
}

void PlatformPath::curveTo(PointD end, PointD controlPoint1, PointD controlPoint2) {
    if (_elements.empty())
        throw std::logic_error("No current point for curve");
    startSubpathAfterClose();
    _elements.push_back(makeElement(PathElementType::CurveTo, controlPoint1, controlPoint2, end));
}

// Dropping a close on an empty path or after another close means a close is always preceded by a
// drawing element or a move. reversed() relies on this when it steps back over the close.
void PlatformPath::closePath() {
    if (_elements.empty() || _elements.back().type == PathElementType::ClosePath)
        return;
    _elements.push_back(makeElement(PathElementType::ClosePath));
}

// The path must not be empty. After closing a rectangle that began at (10, 20), lineTo({50, 50})
// stores a move to (10, 20) and then the line. The dereference holds because a closed subpath has
// a move for currentPoint() to find.
void PlatformPath::startSubpathAfterClose() {
    if (_elements.back().type == PathElementType::ClosePath)
        moveTo(*currentPoint());
}

// Lets the relative appenders fail with their own message before anything is stored. Right after a
// close, their offsets count from the closed subpath's start.
PointD PlatformPath::requireCurrentPoint(const char* message) const {
    const auto current = currentPoint();
    if (!current)
        throw std::logic_error(message);
    return *current;
}

void PlatformPath::relativeMoveTo(PointD delta) {
    const PointD c = requireCurrentPoint("No current point for relative move");
    moveTo({c.x + delta.x, c.y + delta.y});
}

void PlatformPath::relativeLineTo(PointD delta) {
    const PointD c = requireCurrentPoint("No current point for line");
    lineTo({c.x + delta.x, c.y + delta.y});
}

void PlatformPath::relativeCurveTo(PointD end, PointD controlPoint1, PointD controlPoint2) {
    const PointD c = requireCurrentPoint("No current point for curve");
    curveTo({c.x + end.x, c.y + end.y}, {c.x + controlPoint1.x, c.y + controlPoint1.y},
            {c.x + controlPoint2.x, c.y + controlPoint2.y});
}

// Goes through the public appenders rather than copying the element, so their rules hold here too:
// a repeated close is dropped and a line after a close gets its move.
void PlatformPath::appendElement(const PathElement& element) {
    switch (element.type) {
    case PathElementType::MoveTo:
        moveTo(element.points[0]);
        break;
    case PathElementType::LineTo:
        lineTo(element.points[0]);
        break;
    case PathElementType::CurveTo:
        // Stored order is control, control, end, while curveTo() takes the end first.
        curveTo(element.points[2], element.points[0], element.points[1]);
        break;
    case PathElementType::ClosePath:
        closePath();
        break;
    }
}

void PlatformPath::appendRect(const Rect& rect) {
    const double x0 = minX(rect), y0 = minY(rect), x1 = maxX(rect), y1 = maxY(rect);
    moveTo({x0, y0});
    lineTo({x1, y0});
    lineTo({x1, y1});
    lineTo({x0, y1});
    // The close draws the fourth side, so no line back to the first corner is stored.
    closePath();
}

void PlatformPath::appendOval(const Rect& rect) {
    const double cx = minX(rect) + rect.size.width * 0.5;
    const double cy = minY(rect) + rect.size.height * 0.5;
    const double rx = rect.size.width * 0.5;
    const double ry = rect.size.height * 0.5;
    // Each control point lies along the tangent at its end of the quarter, at kappa times the
    // radius of that axis. For a width of 200, rx is 100 and kx about 55.23.
    const double kx = rx * QuarterArcKappa;
    const double ky = ry * QuarterArcKappa;
    moveTo({cx + rx, cy});
    curveTo({cx, cy + ry}, {cx + rx, cy + ky}, {cx + kx, cy + ry});
    curveTo({cx - rx, cy}, {cx - kx, cy + ry}, {cx - rx, cy + ky});
    curveTo({cx, cy - ry}, {cx - rx, cy - ky}, {cx - kx, cy - ry});
    curveTo({cx + rx, cy}, {cx + kx, cy - ry}, {cx + rx, cy - ky});
    closePath();
}

void PlatformPath::appendArc(PointD center, double radius, double startAngle, double endAngle,
                             bool clockwise) {
    if (!std::isfinite(startAngle) || !std::isfinite(endAngle))
        return;
    // The sweep runs in the arc's direction and is at most one full turn; equal angles that
    // name different turns (0 and 360) give the full circle.
    double sweep = std::fmod(clockwise ? startAngle - endAngle : endAngle - startAngle, 360.0);
    // fmod keeps the sign of its first operand, so a negative remainder is turned into the way
    // round in the arc's direction. From 350 to 10 counter-clockwise gives -340, hence 20; from 0
    // to 90 clockwise gives -90, hence 270.
    if (sweep < 0.0)
        sweep += 360.0;
    if (sweep == 0.0 && startAngle != endAngle)
        sweep = 360.0;
    const double direction = clockwise ? -1.0 : 1.0;

    auto pointAt = [&](double degrees) {
        const double a = degreesToRadians(degrees);
        return PointD{center.x + radius * std::cos(a), center.y + radius * std::sin(a)};
    };
    const PointD start = pointAt(startAngle);
    // Only an open subpath is joined by a line. After a close the arc starts a subpath of its own
    // instead of being tied to the closed one's start.
    if (_elements.empty() || _elements.back().type == PathElementType::ClosePath)
        moveTo(start);
    else
        lineTo(start);

    // One curve per started quarter turn: a sweep of 200 gives 3 pieces of about 66.7 degrees. The
    // small subtraction keeps rounding just above a multiple of 90 from adding a sliver. Equal
    // angles give a sweep of 0, for which the loop adds no curve and only the start point remains.
    const int pieces = std::max(1, static_cast<int>(std::ceil(sweep / 90.0 - 1e-9)));
    const double step = direction * sweep / pieces;
    // Tangent length of a cubic approximating an arc of `step` degrees.
    const double k = 4.0 / 3.0 * std::tan(degreesToRadians(step) / 4.0) * radius;
    double angle = startAngle;
    for (int i = 0; i < pieces && sweep > 0.0; ++i) {
        const double a0 = degreesToRadians(angle);
        // The last piece takes its end from the whole sweep, so rounding from repeated steps does
        // not shift the arc's end.
        const double next = i + 1 == pieces ? startAngle + direction * sweep : angle + step;
        const double a1 = degreesToRadians(next);
        const PointD p0 = pointAt(angle);
        const PointD p3 = pointAt(next);
        curveTo(p3, {p0.x - k * std::sin(a0), p0.y + k * std::cos(a0)},
                {p3.x + k * std::sin(a1), p3.y - k * std::cos(a1)});
        angle = next;
    }
}

void PlatformPath::appendPoints(std::span<const PointD> points) {
    if (points.empty())
        return;
    if (_elements.empty() || _elements.back().type == PathElementType::ClosePath)
        moveTo(points[0]);
    else
        lineTo(points[0]);
    for (size_t i = 1; i < points.size(); ++i)
        lineTo(points[i]);
}

void PlatformPath::appendPath(const PlatformPath& other) {
    for (const PathElement& element : other._elements) {
        // A path that starts without a move (never made by this class, but cheap to guard)
        // cannot continue an empty one.
        if (_elements.empty() && element.type != PathElementType::MoveTo)
            continue;
        appendElement(element);
    }
}

// Only the elements go; winding rule, line settings and dash stay for the next path.
void PlatformPath::removeAllPoints() {
    _elements.clear();
}

// An index out of range is ignored. The points are in stored order, so a curve's end belongs in
// the third slot.
void PlatformPath::setAssociatedPoints(int index, const std::array<PointD, 3>& points) {
    if (index < 0 || index >= elementCount())
        return;
    _elements[static_cast<size_t>(index)].points = points;
}

std::optional<PointD> PlatformPath::currentPoint() const {
    if (_elements.empty())
        return std::nullopt;
    if (_elements.back().type != PathElementType::ClosePath)
        return _elements.back().endPoint();
    // After a close the current point is the closed subpath's start.
    for (auto it = _elements.rbegin(); it != _elements.rend(); ++it) {
        if (it->type == PathElementType::MoveTo)
            return it->points[0];
    }
    return std::nullopt;
}

void PlatformPath::replay(PathSink& sink) const {
    replayElements(_elements, sink);
}

void PlatformPath::replayElements(std::span<const PathElement> elements, PathSink& sink) {
    for (const PathElement& e : elements) {
        switch (e.type) {
        case PathElementType::MoveTo:
            sink.moveTo(e.points[0]);
            break;
        case PathElementType::LineTo:
            sink.lineTo(e.points[0]);
            break;
        case PathElementType::CurveTo:
            sink.curveTo(e.points[2], e.points[0], e.points[1]);
            break;
        case PathElementType::ClosePath:
            sink.closePath();
            break;
        }
    }
}

// Stored unchecked; isValidDash() tells whether a pattern strokes dashed.
void PlatformPath::setLineDash(std::vector<double> pattern, double phase) {
    _dash = std::move(pattern);
    _dashPhase = phase;
}

// Mapping the control points maps the whole curve exactly, because an affine transform carries a
// cubic to the cubic of its mapped points. Line width, dash and flatness are not scaled.
void PlatformPath::transform(const AffineTransform& transform) {
    for (PathElement& e : _elements) {
        for (PointD& p : e.points)
            p = transform.transformPoint(p);
    }
}

PlatformPath PlatformPath::transformed(const AffineTransform& transform) const {
    PlatformPath copy = *this;
    copy.transform(transform);
    return copy;
}

// Elements are written directly in their final order. For example, move A, line B, line C, close
// becomes move C, line B, line A, close: the old closing side from C to A is now the one the close
// draws from A to C.
PlatformPath PlatformPath::reversed() const {
    PlatformPath result;
    result._windingRule = _windingRule;
    result._lineWidth = _lineWidth;
    result._lineCap = _lineCap;
    result._lineJoin = _lineJoin;
    result._miterLimit = _miterLimit;
    result._flatness = _flatness;
    result._dash = _dash;
    result._dashPhase = _dashPhase;

    // Subpaths are the runs starting at each move; walk them from the last to the first.
    size_t end = _elements.size();
    while (end > 0) {
        // The run is [begin, end). A close can only be its last element, because the appenders put
        // a move after each close before drawing on.
        size_t begin = end - 1;
        while (begin > 0 && _elements[begin].type != PathElementType::MoveTo)
            --begin;
        const bool closed = _elements[end - 1].type == PathElementType::ClosePath;
        const size_t last = closed ? end - 2 : end - 1; // last drawing element (or the move)

        result._elements.push_back(
            makeElement(PathElementType::MoveTo, _elements[last].endPoint()));
        // Each element is drawn back to where the one before it ended. A lone move has last equal
        // to begin, so it yields just its move.
        for (size_t i = last; i > begin; --i) {
            const PathElement& e = _elements[i];
            const PointD previous = _elements[i - 1].endPoint();
            // Run backwards, a curve swaps its control points and ends where it used to start.
            if (e.type == PathElementType::CurveTo)
                result._elements.push_back(
                    makeElement(PathElementType::CurveTo, e.points[1], e.points[0], previous));
            else
                result._elements.push_back(makeElement(PathElementType::LineTo, previous));
        }
        if (closed)
            result._elements.push_back(makeElement(PathElementType::ClosePath));
        end = begin;
    }
    return result;
}

// Only the winding rule travels with the elements; line settings and dash have no place in a
// QPainterPath. cubicTo() takes its points in stored order, unlike curveTo().
QPainterPath PlatformPath::toQPainterPath() const {
    QPainterPath path;
    path.setFillRule(_windingRule == WindingRule::EvenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    for (const PathElement& e : _elements) {
        switch (e.type) {
        case PathElementType::MoveTo:
            path.moveTo(e.points[0].x, e.points[0].y);
            break;
        case PathElementType::LineTo:
            path.lineTo(e.points[0].x, e.points[0].y);
            break;
        case PathElementType::CurveTo:
            path.cubicTo(e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x,
                         e.points[2].y);
            break;
        case PathElementType::ClosePath:
            path.closeSubpath();
            break;
        }
    }
    return path;
}

PlatformPath PlatformPath::fromQPainterPath(const QPainterPath& path) {
    PlatformPath result;
    result._windingRule =
        path.fillRule() == Qt::OddEvenFill ? WindingRule::EvenOdd : WindingRule::NonZero;
    PointD subpathStart;
    // Qt records a closed subpath only as one ending on its start, so the close has to be
    // inferred. It is checked when the next move arrives and once more after the loop, for the
    // last subpath. A lone move is left open, though it trivially ends on its start.
    auto closeIfBackAtStart = [&] {
        if (result._elements.empty() || result._elements.back().type == PathElementType::MoveTo)
            return;
        if (result._elements.back().endPoint() == subpathStart)
            result.closePath();
    };
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            closeIfBackAtStart();
            subpathStart = {e.x, e.y};
            result.moveTo(subpathStart);
            break;
        case QPainterPath::LineToElement:
            result.lineTo({e.x, e.y});
            break;
        case QPainterPath::CurveToElement: {
            if (i + 2 >= count)
                return result; // a malformed curve: keep what came before
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            result.curveTo({end.x, end.y}, {e.x, e.y}, {c2.x, c2.y});
            // Qt spreads a cubic over three elements; this skips the two data elements already
            // read, and the loop's own step passes the first.
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    closeIfBackAtStart();
    return result;
}

bool PlatformPath::isValidDash(std::span<const double> pattern) {
    double sum = 0.0;
    for (double length : pattern) {
        if (!std::isfinite(length) || length < 0.0)
            return false;
        sum += length;
    }
    // Rejects an empty or all-zero pattern, which would never advance along the path, and finite
    // lengths whose sum overflows, such as two of 1e308. A zero among positive lengths is fine:
    // {0, 5} passes with a sum of 5.
    return sum > 0.0 && std::isfinite(sum);
}

} // namespace pf
