// The document's side of snapping: candidates gathered from the page, the elements and the
// guides, resolved by the snap manager.
#include "document/DocumentSnapping.h"

#include "model/settings/KVGridManager.h"
#include "model/settings/kvGuide.h"
#include "model/database/plDatabase.h"
#include "model/elements/plDatabaseElement.h"
#include "model/settings/plDocumentProperty.h"
#include "model/settings/plHighlightObject.h"
#include "model/settings/plSnapElement.h"

#include "geometry/EUResultCodes.h"
#include "platform/services/Localization.h"

#include <cmath>

namespace pw {

namespace {

// Widens the float coordinates to double, the precision in which the lines and distances here are
// worked out.
EUPoint2d doublePoint(pf::Point p) {
    return {double(p.x), double(p.y)};
}

// Widens before subtracting, so the difference is not rounded to float first. Points (0, 0) and
// (3, 4) give 5.
double distanceBetween(pf::Point a, pf::Point b) {
    return std::hypot(double(a.x) - double(b.x), double(a.y) - double(b.y));
}

// The direction has length 1 and `through` may be any point of the wanted line: (20, 50) with
// horizontal set gives the line y = 50, without it the line x = 20.
EULine2d axisLine(pf::Point through, bool horizontal) {
    return EULine2d(doublePoint(through), horizontal ? EUVector2d(1.0, 0.0) : EUVector2d(0.0, 1.0));
}

// The label of an element point found by the database, by its answer code.
const char* borderLabel(int found) {
    // The default takes in whatever is neither a node nor a centre, so BorderNone must be sorted
    // out before the call, as appendElementPoint does.
    switch (found) {
    case plDatabaseElement::BorderNode:
        return "point";
    case plDatabaseElement::BorderCentre:
        return "center";
    default:
        return "path";
    }
}

// The label and its placement of each bound alignment answer.
struct Alignment {
    const char* label;
    int textMode;
    bool horizontal; // the main line is horizontal
};

Alignment alignmentOf(int found) {
    // The default stands for the remaining centre alignment, whose main line is vertical.
    // AlignNone would land there too, so snapElementBounds drops it before asking.
    switch (found) {
    case plDatabaseElement::AlignTop:
        return {"top", plHighlightObject::TextAbove, true};
    case plDatabaseElement::AlignLeft:
        return {"left", plHighlightObject::TextLeft, false};
    case plDatabaseElement::AlignBottom:
        return {"bottom", plHighlightObject::TextBelow, true};
    case plDatabaseElement::AlignRight:
        return {"right", plHighlightObject::TextRight, false};
    case plDatabaseElement::AlignCentreHorizontal:
        return {"center", plHighlightObject::TextAbove, true};
    default:
        return {"center", plHighlightObject::TextLeft, false};
    }
}

// A guide's label where it crosses the document's axes: a horizontal guide on x = 0, a vertical
// one on y = 0, an oblique one at its own point.
std::shared_ptr<plHighlightObject> guideLabel(const kvGuide& guide) {
    const EULine2d line = guide.line();
    // The guide's own point is the starting value; it stays for oblique guides and whenever no
    // crossing is found.
    EUPoint2d at = line._p;
    int mode = plHighlightObject::TextLeft;
    if (guide.orientation() == kvGuide::Horizontal || guide.orientation() == kvGuide::Vertical) {
        const bool horizontal = guide.orientation() == kvGuide::Horizontal;
        EUPoint2d crossing;
        // The axis is the one perpendicular to the guide, hence the negated flag: a horizontal
        // guide at y = 40 is crossed with the line x = 0 and labelled at (0, 40), a vertical one
        // at x = 25 is crossed with y = 0 and labelled at (25, 0).
        if (EULine2d::intersect(line, axisLine(pf::Point(0, 0), !horizontal), crossing) ==
            kEUSuccess)
            at = crossing;
        mode = horizontal ? plHighlightObject::TextLeft : plHighlightObject::TextAbove;
    }
    return plHighlightObject::highlightText(pf::localizedString("guide"),
                                            pf::Point(float(at._x), float(at._y)), mode);
}

} // namespace

// The reach shrinks as the view is enlarged, so that it stays the same on the screen: five units
// at scale 1, two and a half at scale 2.
double DocumentSnapping::gravityField() const {
    return kvSnapManager::gravityField(_database.viewScale());
}

// Joins the four sources in a fixed order: page, nearest element point, element bounds, guides.
// Choosing among them is left to snapFindBestSnapSolutionFromGeometry.
kvSnapManager::Geometry DocumentSnapping::snapGenerateGeometry(pf::Point point) const {
    if (!_settings.smartSnap())
        return {};
    // No answer from the settings counts as an empty list, so the elements and guides are still
    // asked.
    kvSnapManager::Geometry geometry =
        _settings.snapGenerateGeometry(point, _database.viewScale()).value_or(kvSnapManager::Geometry{});
    appendElementPoint(point, geometry);
    for (auto& candidate : snapElementBounds(point))
        geometry.push_back(std::move(candidate));
    for (auto& candidate : snapGuide(point))
        geometry.push_back(std::move(candidate));
    return geometry;
}

// Adds at most one candidate: the single point the database finds, with its distance from the
// mouse point, a label above it and a cross on it.
void DocumentSnapping::appendElementPoint(pf::Point point, kvSnapManager::Geometry& geometry) const {
    pf::Point found = point;
    int index = -1;
    const int answer = _database.findBorderOrEdgePointInDatabase(point, found, &index);
    // An answer without an index cannot be used, since the index is needed to fetch the element
    // the candidate refers to.
    if (answer == plDatabaseElement::BorderNone || index < 0)
        return;
    auto candidate = plSnapElement::SnapElementWithElement(
        _database.getElement(index), doublePoint(found), distanceBetween(point, found));
    candidate->appendAttribute(plHighlightObject::highlightText(
        pf::localizedString(borderLabel(answer)), found, plHighlightObject::TextAbove));
    candidate->appendAttribute(plHighlightObject::highlightCross(found));
    geometry.push_back(std::move(candidate));
}

// Hidden guides do not attract the point. Each guide within reach gives a line candidate, so the
// point may later settle anywhere along the guide.
kvSnapManager::Geometry DocumentSnapping::snapGuide(pf::Point point) const {
    kvSnapManager::Geometry result;
    if (!_settings.showGuide())
        return result;
    const double g = gravityField();
    for (const auto& guide : _settings.guideDatabase()) {
        // The order matters: the null test protects the two calls after it, and only a valid guide
        // is asked whether the point is near.
        if (!guide || !guide->isValid() || !guide->pick(point, float(g)))
            continue;
        auto candidate = plSnapElement::SnapElementWithLineFrom(
            guide->line(), guide->line().distanceToPoint(doublePoint(point)));
        candidate->appendAttribute(guideLabel(*guide));
        result.push_back(std::move(candidate));
    }
    return result;
}

// Asks each eligible element for one alignment and turns it into as many as two line candidates
// through the found point: the main line and the one perpendicular to it.
kvSnapManager::Geometry DocumentSnapping::snapElementBounds(pf::Point point) const {
    kvSnapManager::Geometry result;
    const double g = gravityField();
    const pf::Rect page = _settings.documentRect();
    const EUPoint2d p = doublePoint(point);
    for (int i = 0; i < _database.count(); ++i) {
        if (!_database.elementVisibleAndPickable(int(i)))
            continue;
        // Two results come back: `found` places the candidate lines and the label, `converted`
        // places the hint line and the cross. Both start at the mouse point.
        pf::Point converted = point, found = point;
        const int answer =
            _database.getElement(i)->findBoundAlignment(point, converted, found, float(g));
        if (answer == plDatabaseElement::AlignNone)
            continue;
        const Alignment alignment = alignmentOf(answer);
        const EULine2d mainLine = axisLine(found, alignment.horizontal);
        const EULine2d crossLine = axisLine(found, !alignment.horizontal);
        auto main = plSnapElement::SnapElementWithLineFrom(mainLine, mainLine.distanceToPoint(p));
        auto cross = plSnapElement::SnapElementWithLineFrom(crossLine, crossLine.distanceToPoint(p));
        // The hint line spans the whole page through `converted`. On a page at (0, 0) that is 600
        // wide, a horizontal alignment with converted.y = 120 gives a line from (0, 120) to (600,
        // 120).
        const pf::Point from = alignment.horizontal ? pf::Point(page.origin.x, converted.y)
                                                    : pf::Point(converted.x, page.origin.y);
        const pf::Point to = alignment.horizontal
                                 ? pf::Point(page.origin.x + page.size.width, converted.y)
                                 : pf::Point(converted.x, page.origin.y + page.size.height);
        // The cross line explains itself with the main line's hints: both come from one edge.
        for (auto* candidate : {&main, &cross}) {
            (*candidate)->appendAttribute(plHighlightObject::highlightText(
                pf::localizedString(alignment.label), found, alignment.textMode));
            (*candidate)->appendAttribute(plHighlightObject::highlightLineFrom(from, to));
            (*candidate)->appendAttribute(plHighlightObject::highlightCross(converted));
        }
        // Each line is tested by itself, so an element can add none, one or both. With the mouse
        // at (103, 52), `found` at (100, 50) and a horizontal alignment, the lines are 2 and 3
        // units away; a field of 5 keeps both.
        if (main->distance() <= g)
            result.push_back(std::move(main));
        if (cross->distance() <= g)
            result.push_back(std::move(cross));
    }
    return result;
}

kvSnapManager::Hints
DocumentSnapping::snapFindBestSnapSolutionFromGeometry(kvSnapManager::Geometry& geometry,
                                                       pf::Point& point) const {
    // The grid wins over the candidates: `geometry` is not looked at. This does not depend on
    // smart snapping, so the point moves to the grid even when snapGenerateGeometry gave an empty
    // list.
    if (_settings.snapToGrid()) {
        point = _settings.gridManager().snapPoint(point);
        return {};
    }
    // Without a solution the caller gets empty hints instead of an empty optional, so it can show
    // the answer without testing it.
    return kvSnapManager::snapFindBestSnapSolutionFromGeometry(geometry, point,
                                                               _database.viewScale())
        .value_or(kvSnapManager::Hints{});
}

kvSnapManager::Hints DocumentSnapping::snap(pf::Point& point) const {
    kvSnapManager::Geometry geometry = snapGenerateGeometry(point);
    return snapFindBestSnapSolutionFromGeometry(geometry, point);
}

} // namespace pw
