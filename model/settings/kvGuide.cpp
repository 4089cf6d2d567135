// Guide lines: orientation, picking, drawing and the archive.
#include "model/settings/kvGuide.h"

#include "geometry/EUTolerance.h"
#include "geometry/RectGeometry.h"

#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/PlatformPath.h"

#include <QCursor>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

constexpr pf::Color GuideColor{0.7f, 0.0f, 1.0f, 0.5f};

bool isFinite(const EUPoint2d& p) {
    return std::isfinite(p._x) && std::isfinite(p._y);
}

// Makes the direction a unit vector: a unit one is kept bit for bit. False for a line without a
// finite origin or with a direction that is zero or not finite.
bool normaliseLine(EULine2d& line) {
    if (!isFinite(line._p) || !std::isfinite(line._v._x) || !std::isfinite(line._v._y))
        return false;
    const double length = std::hypot(line._v._x, line._v._y);
    // A direction of zero length has no angle and would make the division below produce NaN.
    // Otherwise (3, 4), of length 5, becomes (0.6, 0.8).
    if (!(length > 0.0))
        return false;
    if (std::fabs(length - 1.0) > 1e-12)
        line._v = line._v / length;
    return true;
}

// True when the angle between the unit vectors lies within `tolerance` of 0 or of π.
bool alongAxis(const EUVector2d& axis, const EUVector2d& direction, double tolerance) {
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos would
    // return NaN, hence the clamp.
    const double angle = std::acos(std::clamp(EUVector2d::dot(axis, direction), -1.0, 1.0));
    // A line has no sense of direction, so one pointing along -x is as horizontal as one along +x.
    return angle <= tolerance || std::fabs(std::numbers::pi - angle) <= tolerance;
}

} // namespace

kvGuide::kvGuide() = default;

// An archived line that cannot be normalised is dropped: the guide keeps its default line and is
// marked invalid, so lists holding it keep their indexes. The orientation is not archived and is
// worked out again here.
kvGuide::kvGuide(pf::KeyedUnarchiver& coder) {
    EULine2d line(
        {coder.decodeDoubleForKey("LineOriginX"), coder.decodeDoubleForKey("LineOriginY")},
        {coder.decodeDoubleForKey("LineVersorX"), coder.decodeDoubleForKey("LineVersorY")});
    _valid = normaliseLine(line);
    if (_valid)
        _line = line;
    computeOrientation();
}

// The cursor is not copied; the copy takes over just the line, its validity and its orientation.
kvGuide::kvGuide(const kvGuide& other)
    : pf::Coding(other), _line(other._line), _valid(other._valid),
      _orientation(other._orientation) {}

kvGuide& kvGuide::operator=(const kvGuide& other) {
    _line = other._line;
    _valid = other._valid;
    _orientation = other._orientation;
    _cursor.reset();
    return *this;
}

kvGuide::~kvGuide() = default;

std::shared_ptr<kvGuide> kvGuide::guideFromPoint(pf::Point point, float angle) {
    auto guide = std::make_shared<kvGuide>();
    EUVector2d direction(1.0, 0.0);
    // The angle comes in degrees and is turned into radians with its sign flipped. An angle of 0
    // keeps the horizontal direction, and 90 gives a vertical line.
    direction.rotateCCW(-double(angle) * std::numbers::pi / 180.0);
    guide->setLine(EULine2d(euPointFromNSPoint(point), direction));
    return guide;
}

// The valid flag is not written, so a deleted guide encoded here would be read back as valid if
// its line is sound. Choose the guides with GuideList::valid() before encoding.
void kvGuide::encodeWithCoder(pf::KeyedArchiver& coder) const {
    coder.encodeDouble(_line._p._x, "LineOriginX");
    coder.encodeDouble(_line._p._y, "LineOriginY");
    coder.encodeDouble(_line._v._x, "LineVersorX");
    coder.encodeDouble(_line._v._y, "LineVersorY");
}

// Expects a unit direction, since the arc cosine of the dot product is the angle only then.
// Horizontal is tested first, and whatever fits neither axis is oblique.
void kvGuide::computeOrientation() {
    const double tolerance = EUTolerance::angleEpsilon();
    if (alongAxis({1.0, 0.0}, _line._v, tolerance))
        _orientation = Horizontal;
    else if (alongAxis({0.0, 1.0}, _line._v, tolerance))
        _orientation = Vertical;
    else
        _orientation = Oblique;
}

// A distance of exactly `gravity` counts as a hit. Validity is not looked at here;
// GuideList::pick() tests it beforehand.
bool kvGuide::pick(pf::Point point, float gravity) const {
    return euDistancePointToLine(euPointFromNSPoint(point), _line) <= gravity;
}

void kvGuide::drawInRect(pf::GraphicsContext& context, const pf::Rect& rect) const {
    pf::Point p0 = euPointToNSPoint(_line._p);
    // The second point lies one direction vector from the first, so the pair gives
    // clipLineToRect() the line's position and slope. When that answers false, nothing is stroked.
    pf::Point p1(p0.x + float(_line._v._x), p0.y + float(_line._v._y));
    if (!clipLineToRect(rect, p0, p1))
        return;
    pf::PlatformPath path;
    path.moveTo(p0);
    path.lineTo(p1);
    path.setLineWidth(0.0);
    // The colour stays set in the context afterwards; GuideList::draw() undoes it by restoring the
    // state.
    context.setStrokeColor(GuideColor);
    context.stroke(path);
}

// The line is stored as given, without normalising, so the caller must supply a unit direction.
// Going through here rather than writing _line directly keeps the orientation in step.
void kvGuide::setLine(const EULine2d& line) {
    _line = line;
    computeOrientation();
}

void kvGuide::setPoint(pf::Point point) {
    _line._p = euPointFromNSPoint(point);
    computeOrientation();
}
