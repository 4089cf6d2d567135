// Snap candidates and the pair rule.
#include "model/settings/plSnapElement.h"

#include "model/elements/plDatabaseElement.h"
#include "model/settings/plHighlightObject.h"
#include "platform/services/Localization.h"

#include <cmath>
#include <numbers>

namespace {

// Holds snap candidates (a point, a line or a point on an element) and merges two of them into one
// snapped position. The factories record the kind, the distance and the data that kind needs, and
// the distance then serves for ranking. intersect() chooses a rule by the two kinds, moves the
// caller's point and returns bits saying which candidate accounts for the result. Geometry between
// lines is done in doubles and narrowed to float when the point is written back.
constexpr double OneDegree = std::numbers::pi / 180.0;
// How far from the point a crossing of lines or of a line with an element may lie, in gravities.
constexpr double CrossingReach = 4.0;

EUPoint2d doublePoint(pf::Point p) {
    return {double(p.x), double(p.y)};
}

pf::Point floatPoint(const EUPoint2d& p) {
    return {float(p._x), float(p._y)};
}

} // namespace

std::shared_ptr<plSnapElement> plSnapElement::SnapElementWithPoint(const EUPoint2d& point,
                                                                   double distance) {
    auto candidate = std::make_shared<plSnapElement>();
    candidate->_type = KindPoint;
    candidate->_point = point;
    candidate->_distance = distance;
    return candidate;
}

std::shared_ptr<plSnapElement> plSnapElement::SnapElementWithLineFrom(const EULine2d& line,
                                                                      double distance) {
    auto candidate = std::make_shared<plSnapElement>();
    candidate->_type = KindLine;
    candidate->_line = line;
    candidate->_distance = distance;
    return candidate;
}

std::shared_ptr<plSnapElement>
plSnapElement::SnapElementWithElement(std::shared_ptr<const plDatabaseElement> element,
                                      const EUPoint2d& point, double distance) {
    auto candidate = std::make_shared<plSnapElement>();
    candidate->_type = KindElementPoint;
    candidate->_point = point;
    candidate->_distance = distance;
    candidate->_element = std::move(element);
    return candidate;
}

int plSnapElement::compare(const plSnapElement& other) const {
    if (other._distance > _distance)
        return -1;
    if (other._distance == _distance)
        return 0;
    return 1;
}

// Orders candidates for sorting. A NaN distance ranks behind every number and two NaNs tie, which
// keeps the order consistent where a bare < would not.
bool plSnapElement::nearerThan(const plSnapElement& a, const plSnapElement& b) {
    if (std::isnan(b._distance))
        return !std::isnan(a._distance);
    return a._distance < b._distance;
}

// A line moves the point to its projection on that line, while both point kinds replace it
// outright. Any other kind leaves it as it was.
void plSnapElement::projectPoint(pf::Point& point) const {
    if (_type == KindLine) {
        EUPoint2d projected;
        euProjectPointOnLine(doublePoint(point), _line, projected);
        point = floatPoint(projected);
    } else if (_type == KindPoint || _type == KindElementPoint) {
        point = floatPoint(_point);
    }
}

// Called on the line candidate, with the element candidate as the argument. If no crossing is
// found in reach, or there is no element, the point is just projected onto the line.
void plSnapElement::insersectLineElement(const plSnapElement& other, pf::Point& point,
                                         double gravityField) {
    pf::Point crossing;
    // With a gravityField of 5 the crossing is searched for within 20 of the point.
    const float reach = float(CrossingReach * gravityField);
    if (other._element && other._element->insersectWithLine(_line, point, crossing, reach)) {
        point = crossing;
        // The hint is attached to the line candidate, which is why intersect() reports only the
        // line as explaining the result.
        appendAttribute(plHighlightObject::highlightText(pf::localizedString("intersection"),
                                                         crossing, plHighlightObject::TextLeft));
        return;
    }
    projectPoint(point);
}

int plSnapElement::intersectLines(const plSnapElement& a, const plSnapElement& b,
                                  pf::Point& point, double gravityField) {
    const double angle = EUVector2d::angle(a._line._v, b._line._v, kEUAngleUnsigned);
    // Lines may point in opposite directions, so angles near pi count as parallel too: 0.5 and
    // 179.5 degrees do, 2 and 178 do not.
    const bool parallel = angle < OneDegree || std::abs(angle - std::numbers::pi) < OneDegree;
    EUPoint2d crossing;
    // A shallow crossing can lie far along both lines: take it only near the point.
    if (!parallel && EULine2d::intersect(a._line, b._line, crossing) &&
        EUPoint2d::distance(crossing, doublePoint(point)) <= CrossingReach * gravityField) {
        point = floatPoint(crossing);
        return FirstExplains | SecondExplains;
    }
    // With no usable crossing the first line wins and the second is ignored, so the order of the
    // arguments matters.
    a.projectPoint(point);
    return FirstExplains;
}

int plSnapElement::intersect(plSnapElement& a, plSnapElement& b, pf::Point& point,
                             double gravityField) {
    if (a._type == KindLine && b._type == KindLine)
        return intersectLines(a, b, point, gravityField);
    // The two mixed cases mirror each other: the helper runs on whichever candidate is the line,
    // and the returned bit names that one.
    if (a._type == KindElementPoint && b._type == KindLine) {
        b.insersectLineElement(a, point, gravityField);
        return SecondExplains;
    }
    if (a._type == KindLine && b._type == KindElementPoint) {
        a.insersectLineElement(b, point, gravityField);
        return FirstExplains;
    }
    // A plain point overrides a line or an element point, and if both are plain points the first
    // is taken.
    if (a._type == KindPoint) {
        point = floatPoint(a._point);
        return FirstExplains;
    }
    if (b._type == KindPoint) {
        point = floatPoint(b._point);
        return SecondExplains;
    }
    // Reached for example by two element points: the point stays unchanged and neither candidate
    // is credited.
    return 0;
}
