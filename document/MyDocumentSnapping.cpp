// The document's side of snapping: candidates from the page, the elements and the guides, and the
// resolution that moves the point and leaves its hints on the canvas.
#include "document/MyDocument.h"

#include "canvas/plView.h"

#include "model/KVGridManager.h"
#include "model/kvGuide.h"
#include "model/plDatabase.h"
#include "model/plDatabaseElement.h"
#include "model/plDocumentProperty.h"
#include "model/plHighlightObject.h"
#include "model/plSnapElement.h"

#include "geometry/EUResultCodes.h"
#include "geometry/RectGeometry.h"

#include "platform/services/Localization.h"

#include <cmath>

namespace {

EUPoint2d doublePoint(pf::Point p) {
    return {double(p.x), double(p.y)};
}

pf::Point floatPoint(const EUPoint2d& p) {
    return pf::Point(float(p.x()), float(p.y()));
}

const char* borderOrEdgeLabel(int kind) {
    switch (kind) {
    case plDatabaseElement::BorderNode:
        return "point";
    case plDatabaseElement::BorderCentre:
        return "center";
    default:
        return "path";
    }
}

struct AlignmentLabel {
    const char* text;
    int mode;
    bool horizontal; // the main line runs along x
};

AlignmentLabel alignmentLabel(int kind) {
    switch (kind) {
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

EULine2d lineThrough(pf::Point point, bool horizontal) {
    return EULine2d(doublePoint(point), horizontal ? EUVector2d(1.0, 0.0) : EUVector2d(0.0, 1.0));
}

// Where the guide's line meets the axis its label stands on, and the label's mode.
std::pair<pf::Point, int> guideLabelPlace(const kvGuide& guide) {
    const EULine2d line = guide.line();
    EULine2d axis;
    int mode = plHighlightObject::TextLeft;
    switch (guide.orientation()) {
    case kvGuide::Horizontal:
        axis = EULine2d({0.0, 0.0}, EUVector2d(0.0, 1.0));
        break;
    case kvGuide::Vertical:
        axis = EULine2d({0.0, 0.0}, EUVector2d(1.0, 0.0));
        mode = plHighlightObject::TextAbove;
        break;
    default:
        return {floatPoint(line.origin()), mode};
    }
    EUPoint2d crossing = line.origin();
    (void)EULine2d::intersect(line, axis, crossing);
    return {floatPoint(crossing), mode};
}

} // namespace

kvSnapManager::Geometry MyDocument::snapGenerateGeometry(pf::Point point) const {
    kvSnapManager::Geometry result;
    if (!_documentProperty->smartSnap())
        return result;
    const float scale = _database->viewScale();
    if (auto page = _documentProperty->snapGenerateGeometry(point, scale))
        result = std::move(*page);
    pf::Point found = point;
    int element = plDatabase::NotFound;
    if (const int kind = _database->findBorderOrEdgePointInDatabase(point, found, &element)) {
        auto candidate = plSnapElement::SnapElementWithElement(
            _database->getElement(unsigned(element)), doublePoint(found),
            std::hypot(double(found.x) - point.x, double(found.y) - point.y));
        candidate->appendAttribute(plHighlightObject::highlightText(
            pf::localizedString(borderOrEdgeLabel(kind)), found, plHighlightObject::TextAbove));
        candidate->appendAttribute(plHighlightObject::highlightCross(found));
        result.push_back(std::move(candidate));
    }
    for (auto& candidate : snapElementBounds(point))
        result.push_back(std::move(candidate));
    for (auto& candidate : snapGuide(point))
        result.push_back(std::move(candidate));
    return result;
}

void MyDocument::snapFindBestSnapSolutionFromGeometry(kvSnapManager::Geometry& geometry,
                                                      pf::Point& point) {
    if (_documentProperty->snapToGrid()) {
        point = _documentProperty->gridManager().snapPoint(point);
        return;
    }
    auto hints = kvSnapManager::snapFindBestSnapSolutionFromGeometry(geometry, point,
                                                                     _database->viewScale());
    if (hints && _view)
        _view->highlightDatabase().insert(_view->highlightDatabase().end(), hints->begin(),
                                          hints->end());
}

kvSnapManager::Geometry MyDocument::snapGuide(pf::Point point) const {
    kvSnapManager::Geometry result;
    if (!_documentProperty->showGuide())
        return result;
    const float g = _database->gravity();
    for (const std::shared_ptr<kvGuide>& guide : _documentProperty->guideDatabase()) {
        if (!guide || !guide->isValid() || !guide->pick(point, g))
            continue;
        const EULine2d line = guide->line();
        auto candidate =
            plSnapElement::SnapElementWithLineFrom(line, line.distanceToPoint(doublePoint(point)));
        const auto [labelPoint, mode] = guideLabelPlace(*guide);
        candidate->appendAttribute(
            plHighlightObject::highlightText(pf::localizedString("guide"), labelPoint, mode));
        result.push_back(std::move(candidate));
    }
    return result;
}

kvSnapManager::Geometry MyDocument::snapElementBounds(pf::Point point) const {
    kvSnapManager::Geometry result;
    const float g = _database->gravity();
    const EUPoint2d p = doublePoint(point);
    for (unsigned i = 0; i < _database->count(); ++i) {
        if (!_database->elementVisibleAndPickable(int(i)))
            continue;
        pf::Point converted = point, found = point;
        const int kind = _database->getElement(i)->findBoundAlignment(point, converted, found, g);
        if (kind == plDatabaseElement::AlignNone)
            continue;
        const AlignmentLabel label = alignmentLabel(kind);
        const EULine2d mainLine = lineThrough(found, label.horizontal);
        auto main = plSnapElement::SnapElementWithLineFrom(mainLine, mainLine.distanceToPoint(p));
        main->appendAttribute(
            plHighlightObject::highlightText(pf::localizedString(label.text), found, label.mode));
        pf::Point from = converted;
        pf::Point to = label.horizontal ? pf::Point(converted.x + 1.0f, converted.y)
                                        : pf::Point(converted.x, converted.y + 1.0f);
        clipLineToRect(_documentProperty->documentRect(), from, to);
        main->appendAttribute(plHighlightObject::highlightLineFrom(from, to));
        main->appendAttribute(plHighlightObject::highlightCross(converted));

        const EULine2d crossLine = lineThrough(found, !label.horizontal);
        auto cross =
            plSnapElement::SnapElementWithLineFrom(crossLine, crossLine.distanceToPoint(p));
        for (const auto& hint : main->attributes())
            cross->appendAttribute(hint);
        if (main->distance() <= g)
            result.push_back(std::move(main));
        if (cross->distance() <= g)
            result.push_back(std::move(cross));
    }
    return result;
}
