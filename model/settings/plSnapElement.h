// plSnapElement: one snap candidate — a point, an infinite line or a point on an element — with
// its distance from the point being snapped and the hints that explain it; and the rules that
// turn the nearest two candidates into a snapped point.
#pragma once

#include "geometry/EULine2d.h"
#include "geometry/EUPoint2d.h"
#include "geometry/EUVector2d.h"
#include "platform/graphics/Point.h"

#include <memory>
#include <vector>

class plDatabaseElement;
class plHighlightObject;

// Lives for one snap computation. Main thread only.
class plSnapElement {
public:
    static constexpr int KindPoint = 1;
    static constexpr int KindLine = 2;
    static constexpr int KindElementPoint = 3;
    // Bits of intersect's answer: whose hints explain the result.
    static constexpr int FirstExplains = 1;
    static constexpr int SecondExplains = 2;

    using Hints = std::vector<std::shared_ptr<plHighlightObject>>;

    plSnapElement() = default;

    static std::shared_ptr<plSnapElement> SnapElementWithPoint(const EUPoint2d& point,
                                                               double distance);
    static std::shared_ptr<plSnapElement> SnapElementWithLineFrom(const EULine2d& line,
                                                                  double distance);
    static std::shared_ptr<plSnapElement>
    SnapElementWithElement(std::shared_ptr<const plDatabaseElement> element,
                           const EUPoint2d& point, double distance);

    // −1 when the other is farther, 0 when equal, 1 otherwise (also when either is NaN).
    int compare(const plSnapElement& other) const;
    // Ascending distance, NaN last: a strict weak ordering for sorting.
    static bool nearerThan(const plSnapElement& a, const plSnapElement& b);

    // Moves the point onto this candidate: onto the line (kind 2), to the point (kinds 1, 3).
    void projectPoint(pf::Point& point) const;
    // Sent to a line candidate with an element-point candidate: the point goes to where this
    // line crosses the other's element within 4·g (and this gains the hint "intersection"),
    // else onto this line.
    void insersectLineElement(const plSnapElement& other, pf::Point& point, double gravityField);
    // The pair rule for the nearer candidate a and the second nearer b: moves the point and
    // answers whose hints explain it (FirstExplains | SecondExplains bits). Two lines crossing
    // at more than a degree snap to their crossing only within 4·g of the point; farther, or
    // nearly parallel, onto a's line.
    static int intersect(plSnapElement& a, plSnapElement& b, pf::Point& point,
                         double gravityField);

    const Hints& attributes() const { return _attributes; }
    void appendAttribute(std::shared_ptr<plHighlightObject> hint) {
        _attributes.push_back(std::move(hint));
    }

    double distance() const { return _distance; }
    int type() const { return _type; }
    const EULine2d& line() const { return _line; }
    const EUPoint2d& point() const { return _point; }
    const plDatabaseElement* element() const { return _element.get(); }

private:
    static int intersectLines(const plSnapElement& a, const plSnapElement& b, pf::Point& point,
                              double gravityField);

    double _distance = 0.0;
    int _type = 0;
    EULine2d _line;
    EUPoint2d _point;
    std::shared_ptr<const plDatabaseElement> _element;
    Hints _attributes;
};
