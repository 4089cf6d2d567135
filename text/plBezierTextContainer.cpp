// Line fragments narrowed to the inside of a path.
#include "text/plBezierTextContainer.h"

#include "text/PathScanLine.h"

#include <algorithm>
#include <cmath>

namespace {

bool isFinite(const pf::Rect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

// Positions across a line are visited in whole units from a start: start, start + 1, ... The
// scan jumps straight to the first position at or beyond a target, so its cost follows the
// number of runs, not the width; and every jump advances by at least one unit of least
// precision, so no width or magnitude can hold it in place.
double firstStepAtOrAfter(double position, double target) {
    if (!(target > position))
        return position;
    double step = position + std::ceil(target - position);
    if (step < target)
        step += 1.0;
    return step > position ? step : std::nextafter(position, INFINITY);
}

// The first position from `from` on that is inside the line's runs, or the first one at or
// beyond `limit`.
double firstInside(const pw::PathScanLine& line, double from, double limit) {
    double x = from;
    while (x < limit) {
        const pw::PathScanLine::Run* run = line.runEndingAfter(x);
        if (!run)
            return firstStepAtOrAfter(x, limit);
        if (run->start <= x)
            return x;
        x = firstStepAtOrAfter(x, std::min(run->start, limit));
    }
    return x;
}

// The first position from `from` on that is outside the line's runs, or the first one at or
// beyond `limit`.
double firstOutside(const pw::PathScanLine& line, double from, double limit) {
    double x = from;
    while (x < limit) {
        const pw::PathScanLine::Run* run = line.runAt(x);
        if (!run)
            return x;
        x = firstStepAtOrAfter(x, std::min(run->end, limit));
    }
    return x;
}

// The next band's top: one proposal height lower, and at least one unit of least precision.
float nextBandY(const pf::Rect& band) {
    const float y = band.origin.y + band.size.height;
    return y > band.origin.y ? y : std::nextafter(band.origin.y, INFINITY);
}

} // namespace

pf::Rect plBezierTextContainer::lineFragmentRectForProposedRect(
    pf::Rect proposedRect, pw::LineSweepDirection sweepDirection,
    pw::LineMovementDirection movementDirection, pf::Rect* remainingRect) {
    if (!_bezierPath)
        return TextContainer::lineFragmentRectForProposedRect(proposedRect, sweepDirection,
                                                              movementDirection, remainingRect);
    if (remainingRect)
        *remainingRect = pf::ZeroRect;
    // A fragment keeps EdgeInset from the proposal's top and bottom: a proposal no taller than
    // both insets has no room in any band.
    pf::Rect band = proposedRect;
    const bool tallEnough = band.size.height > 2.0f * EdgeInset;
    for (int i = 0; tallEnough && i < MaxBands; ++i) {
        if (!isFinite(band) || !pf::intersectsRect(band, _pathBounds))
            break;
        if (const std::optional<pf::Rect> fragment = narrowedBand(band))
            return *fragment;
        band.origin.y = nextBandY(band);
    }
    _overlapFlag = true;
    return pf::ZeroRect;
}

// The left edge is the first step inside on the top line, then continued to the first step
// inside on the bottom line; the right edge is the nearer of the last step inside on the top
// line and the first step outside on the bottom line.
std::optional<pf::Rect> plBezierTextContainer::narrowedBand(pf::Rect band) const {
    const pf::Rect f = pf::insetRect(pf::intersectionRect(band, _pathBounds), EdgeInset, EdgeInset);
    // A sliver of the band inside the bounds (its top or bottom edge) leaves no room.
    if (!(f.size.height > 0.0f))
        return std::nullopt;
    const double top = pf::minY(f);
    const double bottom = pf::maxY(f);
    const double xmax = pf::maxX(f);
    const pw::PathScanLine topLine(*_bezierPath, top);
    const pw::PathScanLine bottomLine(*_bezierPath, bottom);

    const double left = firstInside(bottomLine, firstInside(topLine, pf::minX(f), xmax), xmax);
    const double topRight = firstOutside(topLine, left + 1.0, xmax) - 1.0;
    const double bottomRight = firstOutside(bottomLine, left + 1.0, xmax);
    const double width = std::max(std::min(topRight, bottomRight) - left, 1.0);
    if (!(width > 1.0))
        return std::nullopt;
    return pf::Rect(float(left), f.origin.y, float(width), f.size.height);
}

bool plBezierTextContainer::containsPoint(pf::Point point) const {
    if (!_bezierPath)
        return TextContainer::containsPoint(point);
    return _bezierPath->containsPoint(pf::PointD(point));
}

void plBezierTextContainer::layoutRanOutOfRoom() {
    if (_bezierPath)
        _overlapFlag = true;
}

void plBezierTextContainer::setBezierPath(std::optional<pf::PlatformPath> path) {
    const bool same = path && _bezierPath && path->elements() == _bezierPath->elements() &&
                      path->windingRule() == _bezierPath->windingRule();
    if (same || (!path && !_bezierPath))
        return;
    _bezierPath = std::move(path);
    _pathBounds = _bezierPath ? _bezierPath->bounds() : pf::ZeroRect;
    geometryChanged();
}
