// Building, drawing and snapping the document grid.
#include "model/settings/KVGridManager.h"

#include "model/settings/KVRadialGrid.h"
#include "model/settings/KVRectangularGrid.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/PlatformPath.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace {

EUPoint2d toGrid(const pf::AffineTransform& transform, pf::PointD point) {
    const pf::PointD mapped = transform.transformPoint(point);
    return {mapped.x, mapped.y};
}

pf::PointD toPointD(const EUPoint2d& point) {
    return {point._x, point._y};
}

EUPoint2d node(const KVGrid& grid, int i, int j) {
    EUPoint2d point;
    grid.nodeToPoint(i, j, point);
    return point;
}

// Device pixels per unit along the less stretched axis of the context's transform.
double deviceScale(const pf::GraphicsContext& context) {
    // These are the lengths of the matrix's two rows, so a rotation leaves the scale unchanged. A
    // context stretched by 2 in x and 0.5 in y gives 0.5.
    const pf::AffineTransform ctm = context.getCTM();
    return std::min(std::hypot(ctm.m11, ctm.m12), std::hypot(ctm.m21, ctm.m22));
}

bool isFinite(const pf::Rect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

// Counts an inclusive range, 3 to 7 being 5 lines, and a reversed one as 0. The arithmetic is in
// 64 bits because the width of a full int range does not fit an int.
int64_t span(int from, int to) {
    return std::max<int64_t>(0, int64_t(to) - int64_t(from) + 1);
}

// Distance from the origin to the nearest point of the box [a, b].
double nearestDistance(const EUPoint2d& a, const EUPoint2d& b) {
    // On each axis one of the three values wins: a box from 10 to 30 gives 10, one from -30 to -10
    // gives 10 as well, and one that straddles 0 gives 0.
    const double dx = std::max({a._x, 0.0, -b._x});
    const double dy = std::max({a._y, 0.0, -b._y});
    return std::hypot(dx, dy);
}

} // namespace

KVGridManager::KVGridManager() {
    setGridColor(pf::Color::black());
}

KVGridManager::~KVGridManager() = default;

// Works in grid coordinates and maps the found node back to the page. Both early returns hand back
// the caller's point untouched, without a round trip through the transforms.
pf::Point KVGridManager::snapPoint(pf::Point point) const {
    if (!_subGrid)
        return point;
    EUPoint2d snapped;
    if (!_subGrid->snapToNode(toGrid(_worldToGrid, point), nullptr, nullptr, &snapped))
        return point;
    return _gridToWorld.transformPoint(toPointD(snapped)).toPoint();
}

int KVGridManager::drawGrid(pf::GraphicsContext& context, const pf::Rect& rect) const {
    if (!_grid)
        return 0;
    context.saveGState();
    // This must come before drawSubgrid(), which emits its path in grid coordinates and reads the
    // scale from the context's transform. `rect` stays in document coordinates and is mapped
    // there.
    context.concatCTM(_gridToWorld);
    context.setStrokeColor(_gridColor);
    const int lines = drawSubgrid(context, *_subGrid, rect) + drawSubgrid(context, *_grid, rect);
    context.restoreGState();
    return lines;
}

// Takes the kind of grid from _type, not from `grid`, so the grid passed in must be of the kind
// the last setGridType() call made. The cheap refusals come first, and the path is built only once
// the line count is known to be acceptable.
int KVGridManager::drawSubgrid(pf::GraphicsContext& context, const KVGrid& grid,
                               const pf::Rect& rect) const {
    if (pf::isEmpty(rect) || !isFinite(rect))
        return 0;
    if (!(lineSpacing(grid) * deviceScale(context) >= MinimumLineSpacing))
        return 0;
    const EUPoint2d first = toGrid(_worldToGrid, rect.origin);
    const EUPoint2d opposite = toGrid(_worldToGrid, pf::PointD(pf::maxX(rect), pf::maxY(rect)));
    int iMin = 0, iMax = 0, jMin = 0, jMax = 0;
    if (!grid.nodeRange(first, opposite, iMin, iMax, jMin, jMax))
        return 0;

    if (_type != 0) {
        // Rings closer to the origin than the area's nearest point miss it, and so do the rays'
        // pieces inside them.
        double uNear = 0.0;
        // A point on the +x axis at that distance has the same radius as the area's nearest point,
        // so its u is the ring coordinate wanted. With rings 10 apart and a distance of 37, u is
        // 3.7 and drawing starts at ring 3, just inside the area, so that the rays reach its near
        // edge.
        grid.pointToNode({nearestDistance(first, opposite), 0.0}, &uNear, nullptr);
        // The limit to iMax is applied while the value is still a double, which keeps the cast to
        // int in range.
        iMin = std::max(iMin, int(std::min<double>(std::floor(uNear), iMax)));
    }
    if (span(iMin, iMax) + span(jMin, jMax) > MaxLinesPerGrid)
        return 0;

    pf::PlatformPath path;
    int lines = 0;
    auto line = [&](const EUPoint2d& from, const EUPoint2d& to) {
        path.moveTo(toPointD(from));
        path.lineTo(toPointD(to));
        ++lines;
    };
    if (_type != 0) {
        context.setShouldAntialias(true);
        // Ring 0 has radius 0, so its node on any ray is the grid's centre.
        const EUPoint2d center = node(grid, 0, jMin);
        for (int i = iMin; i <= iMax; ++i) {
            const double r = EUPoint2d::distance(center, node(grid, i, jMin));
            // Ring 0 is a single point; it is neither drawn nor counted.
            if (r == 0.0)
                continue;
            // Moving to the arc's starting point first keeps a stray segment from joining this
            // ring to the one before.
            path.moveTo({center._x + r, center._y});
            path.appendArc(toPointD(center), r, 0.0, 360.0);
            ++lines;
        }
        for (int j = jMin; j <= jMax; ++j)
            line(node(grid, iMin, j), node(grid, iMax, j));
    } else {
        context.setShouldAntialias(false);
        for (int i = iMin; i <= iMax; ++i)
            line(node(grid, i, jMin), node(grid, i, jMax));
        for (int j = jMin; j <= jMax; ++j)
            line(node(grid, iMin, j), node(grid, iMax, j));
    }
    path.setLineWidth(0.0);
    context.stroke(path);
    return lines;
}

double KVGridManager::lineSpacing(const KVGrid& grid) const {
    const EUPoint2d origin = node(grid, 0, 0);
    // Measured between nodes 0 and 1, which stands for the whole grid as long as the spacing is
    // even.
    const double spacing = EUPoint2d::distance(origin, node(grid, 1, 0));
    if (_type != 0)
        return spacing; // the rings' spacing; rays meet at the origin anyway
    return std::min(spacing, EUPoint2d::distance(origin, node(grid, 0, 1)));
}

void KVGridManager::setGridColor(const pf::Color& color) {
    // The halving happens on every call: alpha 0.8 is stored as 0.4, and passing gridColor() back
    // in would make it 0.2.
    _gridColor = color.withAlpha(color.alpha * 0.5f);
}

void KVGridManager::setGridType(int type, float step, int subStep, int angularStep,
                                pf::Point origin, pf::Size documentSize) {
    // The old grids go first, so every early return below leaves the manager without grids. The
    // type and document size are stored even then.
    _grid.reset();
    _subGrid.reset();
    _type = type;
    _documentSize = documentSize;
    // An origin of (0.5, 0.5) on a 600 × 800 page gives a translation of (-300, -400), which takes
    // the page's centre to (0, 0).
    const float tx = -origin.x * documentSize.width;
    const float ty = -origin.y * documentSize.height;
    if (!std::isfinite(tx) || !std::isfinite(ty))
        return;
    setTransformation(pf::AffineTransform::translation(tx, ty));

    if (!(std::isfinite(step) && step > 0.0f) || subStep < 1)
        return;
    const float subStepSize = step / float(subStep);
    // A tiny step divided by a large count can underflow to zero in single precision, and a zero
    // step would later be a divisor in pointToNode().
    if (!(subStepSize > 0.0f))
        return;
    if (type == 0) {
        _grid = std::make_unique<KVRectangularGrid>(step, step);
        _subGrid = std::make_unique<KVRectangularGrid>(subStepSize, subStepSize);
        return;
    }
    // Multiplied in 64 bits so that the product can be compared with INT_MAX before it is
    // narrowed. 12 rays with a sub-step of 4 give 48 sub-grid rays.
    const int64_t subDivisions = int64_t(angularStep) * subStep;
    if (angularStep < 1 || subDivisions > INT_MAX)
        return;
    _grid = std::make_unique<KVRadialGrid>(step, angularStep);
    _subGrid = std::make_unique<KVRadialGrid>(subStepSize, int(subDivisions));
}

void KVGridManager::setTransformation(const pf::AffineTransform& transformation) {
    // The inverse is found before either member changes, so the two transforms stay a matching
    // pair when the new one is refused.
    const std::optional<pf::AffineTransform> inverse = transformation.inverted();
    if (!inverse)
        return;
    _worldToGrid = transformation;
    _gridToWorld = *inverse;
}
