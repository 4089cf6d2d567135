// A shape's outline as the booleans and the snapping read it: free ends, significant vertices
// and contours, in document coordinates.
#include "model/elements/plDatabaseShape.h"

#include "geometry/EUResultCodes.h"
#include "geometry/EUVector2d.h"
#include "geometry/PathClipping.h"

#include "platform/graphics/PlatformPath.h"

#include <numbers>

namespace {

// The flatness of contours, in the shape's own units.
constexpr double ContourFlatness = 0.1;

// A node turns the outline when the directions before and after it differ by more than this.
constexpr double VertexTurn = std::numbers::pi / 4.0;

bool turnsAt(pf::Point a, pf::Point b, pf::Point c) {
    EUVector2d in, out;
    // A zero-length step has no direction: its node is no turn.
    if (in.setDirection(euPointFromNSPoint(a), euPointFromNSPoint(b)) != kEUSuccess ||
        out.setDirection(euPointFromNSPoint(b), euPointFromNSPoint(c)) != kEUSuccess)
        return false;
    return EUVector2d::angle(in, out, kEUAngleUnsigned) > VertexTurn;
}

} // namespace

std::optional<std::vector<pf::Point>> plDatabaseShape::endPoints() const {
    std::vector<pf::Point> ends = _shapePath.endPoints();
    if (ends.empty())
        return std::nullopt;
    const pf::AffineTransform t = transformation();
    for (pf::Point& end : ends)
        end = t.transformPoint(end);
    return ends;
}

std::vector<pf::Point> plDatabaseShape::verticesFromShape() const {
    const pf::AffineTransform t = transformation();
    std::vector<pf::Point> nodes;
    std::optional<pf::Point> subpathStart; // the move not yet added
    for (const KVPathElement& element : _shapePath.elements()) {
        switch (element.type) {
        case KVMoveToElement:
            subpathStart = t.transformPoint(element.points[0]);
            break;
        case KVLineToElement:
        case KVCurveToElement:
            if (subpathStart)
                nodes.push_back(*subpathStart);
            subpathStart.reset();
            nodes.push_back(t.transformPoint(element.endPoint()));
            break;
        case KVClosePathElement:
            break;
        }
    }
    if (nodes.size() < 2)
        return nodes;
    std::vector<pf::Point> vertices{nodes.front()};
    for (size_t k = 2; k < nodes.size(); ++k)
        if (turnsAt(nodes[k - 2], nodes[k - 1], nodes[k]))
            vertices.push_back(nodes[k - 1]);
    vertices.push_back(nodes.back());
    return vertices;
}

pw::ContourArray plDatabaseShape::outlinePolylines() const {
    // A singular transformation folds the outline onto a line or a point: it encloses nothing.
    if (!inverseTransformation())
        return {};
    return pw::contoursOfPath(_shapePath.nsbezierPath(), ContourFlatness, transformation());
}

pw::ContourArray plDatabaseShape::contoursFromShape() const {
    pw::ContourArray polylines = outlinePolylines();
    // Overlapping subpaths of a non-zero outline are filled on screen, so they must stay
    // filled in the contours, which combine by the even-odd rule.
    if (_shapePath.windingRule() == KVNonZeroWindingRule)
        return pw::nonZeroFilled(std::move(polylines));
    return polylines;
}
