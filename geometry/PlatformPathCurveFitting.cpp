// Curve fitting on the platform path: point runs to cubic chains, smoothing between corners.
#include "geometry/PlatformPathCurveFitting.h"

#include "geometry/CurveFitter.h"
#include "geometry/PlatformPathAdditions.h"

#include <cmath>
#include <vector>

namespace {

using pf::PathElementType;

// A segment this many times longer than a segment beside it is a straight edge of its own, not
// a chord of a flattened curve: flattening spaces a curve's points evenly.
constexpr double StraightEdgeRatio = 4.0;

double distance(pf::PointD a, pf::PointD b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// The direction from a to b as atan2 in single precision.
float directionAngle(pf::PointD a, pf::PointD b) {
    const pf::Point from = a.toPoint();
    const pf::Point to = b.toPoint();
    return std::atan2(to.y - from.y, to.x - from.x);
}

// The point after vertex `index`: the first point of the next element, or the subpath's start
// when the next element closes it or there is none.
pf::PointD nextPoint(const pf::PlatformPath& path, int index, pf::PointD subpathStart) {
    if (index + 1 >= path.elementCount())
        return subpathStart;
    const pf::PathElement& next = path.elementAt(index + 1);
    return next.type == PathElementType::ClosePath ? subpathStart : next.points[0];
}

// Collects the current straight run of the smart fit and hands it, fitted, to the result.
class StraightRun {
public:
    StraightRun(pf::PlatformPath& result, float error) : _result(result), _error(error) {}

    int count() const { return _run.elementCount(); }
    void moveTo(pf::PointD point) { _run.moveTo(point); }
    void lineTo(pf::PointD point) { _run.lineTo(point); }

    // Appends the fitted run to the result, continuing its current subpath; a run that holds
    // only its move draws nothing and is dropped. The run is empty afterwards.
    void flush() {
        if (_run.elementCount() > 1)
            appendBezierPathRemovingInitialMoveToPoint(_result, curveFitPath(_run, _error));
        _run.removeAllPoints();
    }

private:
    pf::PlatformPath& _result;
    pf::PlatformPath _run;
    float _error;
};

} // namespace

std::optional<pf::PlatformPath> bezierPathPointFit(std::span<const pf::PointD> points,
                                                   double maxError) {
    std::vector<pf::PointD> cubics;
    pw::CurveFitter fitter;
    if (!fitter.fit(points, maxError, cubics) || cubics.empty())
        return std::nullopt;
    pf::PlatformPath path;
    path.moveTo(cubics.front());
    for (size_t i = 0; i + 3 < cubics.size(); i += 4)
        path.curveTo(cubics[i + 3], cubics[i + 1], cubics[i + 2]);
    return path;
}

std::optional<pf::PlatformPath> bezierPathPointFitNSArray(std::span<const pf::Point> points,
                                                          double maxError) {
    const std::vector<pf::PointD> run(points.begin(), points.end());
    return bezierPathPointFit(run, maxError);
}

pf::PlatformPath curveFitPath(const pf::PlatformPath& path, float error) {
    if (path.elementCount() < 3)
        return path;
    std::vector<pf::PointD> points;
    points.reserve(static_cast<size_t>(path.elementCount()));
    for (const pf::PathElement& element : path.elements()) {
        if (element.type != PathElementType::ClosePath)
            points.push_back(element.points[0]);
    }
    return bezierPathPointFit(points, error).value_or(pf::PlatformPath());
}

pf::PlatformPath bezierpathSmartCurveFit(const pf::PlatformPath& path, float error,
                                         float cornerAngleThreshold) {
    pf::PlatformPath result;
    result.setWindingRule(path.windingRule());
    StraightRun run(result, error);
    pf::PointD subpathStart;
    pf::PointD previous;
    double previousLength = 0.0; // of the segment that ends at `previous`, 0 after a move
    for (int i = 0; i < path.elementCount(); ++i) {
        const pf::PathElement& element = path.elementAt(i);
        switch (element.type) {
        case PathElementType::MoveTo:
            run.flush();
            run.moveTo(element.points[0]);
            result.moveTo(element.points[0]);
            subpathStart = previous = element.points[0];
            previousLength = 0.0;
            break;
        case PathElementType::LineTo: {
            const pf::PointD p = element.points[0];
            const pf::PointD next = nextPoint(path, i, subpathStart);
            const double length = distance(previous, p);
            // A straight edge between curves is kept out of their runs, which would bend it.
            const double following = distance(p, next);
            const double shorter =
                previousLength > 0.0 ? std::min(previousLength, following) : following;
            const bool straightEdge = length > StraightEdgeRatio * shorter;
            if (straightEdge)
                run.flush();
            // A run after a curve or a close starts where the outline stands, so its first
            // segment is fitted too.
            if (run.count() == 0)
                run.moveTo(previous);
            run.lineTo(p);
            const float turn = directionAngle(previous, p) - directionAngle(p, next);
            previous = p;
            previousLength = length;
            if (straightEdge || std::abs(turn) > cornerAngleThreshold) {
                run.flush();
                run.moveTo(p);
            }
            break;
        }
        case PathElementType::CurveTo:
            run.flush();
            result.curveTo(element.points[2], element.points[0], element.points[1]);
            previous = element.points[2];
            previousLength = 0.0;
            break;
        case PathElementType::ClosePath:
            if (run.count() > 1)
                run.lineTo(subpathStart);
            run.flush();
            result.closePath();
            previous = subpathStart;
            previousLength = 0.0;
            break;
        }
    }
    // An open last subpath still holds its trailing run.
    run.flush();
    return result;
}
