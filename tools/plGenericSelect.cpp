/*
 * Supplies the default reactions of a canvas tool and the coordinate services that derived tools
 * build on. Pointer events are taken through the inverse viewport transform into document
 * coordinates and, where wanted, on through the document's snapping. A press resets the drag
 * rectangle, calls setup and then leaves further events to a gesture. The stored modifier flags
 * and drag rectangle are the state shared between event handlers, gestures and the tools' own
 * operations, so the flags must be current before a constrained snap.
 */
#include "tools/plGenericSelect.h"

#include "tools/PressGesture.h"
#include "tools/ToolDocument.h"

#include "canvas/ToolCanvas.h"
#include "canvas/kvOverlay.h"
#include "canvas/kvViewport.h"

#include "tools/ToolGeometry.h"

#include "model/settings/plHighlightObject.h"
#include "model/settings/plSnapElement.h"

#include "geometry/EUResultCodes.h"
#include "geometry/RectGeometry.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/services/Localization.h"

#include <QCursor>

plGenericSelect::plGenericSelect(pw::ToolCanvas& view, pw::ToolDocument& document)
    : _view(view), _document(document) {}

void plGenericSelect::flagsChanged(const pf::InputEvent& event, pw::ToolCanvas&) {
    _modifier = event.modifierFlags();
}

void plGenericSelect::keyUp(const pf::InputEvent& event, pw::ToolCanvas& viewport) {
    viewport.keyUpToNextResponder(event);
}

void plGenericSelect::mouseUp(const pf::InputEvent& event, pw::ToolCanvas& viewport) {
    const pf::Point point = convertPointToDocument(event);
    // An empty rectangle at the release point, so code reading dragRectangle() sees the click and
    // not an earlier drag.
    _dragRectangle = pf::Rect(point, pf::Size());
    confirmSelectionSingleClick(viewport, point, _modifier);
}

void plGenericSelect::mouseDown(const pf::InputEvent& event, pw::ToolCanvas& viewport) {
    _dragRectangle = pf::Rect();
    const pf::Point start = convertPointToViewAndSnap(event);
    // setup runs before the selection is cleared, so an overriding tool can still look at what was
    // selected.
    setup(viewport, start, event.modifierFlags());
    _document.setSelectedElements({});
    viewport.setNeedsDisplay(true);
    viewport.beginGesture(std::make_unique<pw::PressGesture>(*this, start));
}

void plGenericSelect::mouseMoved(const pf::InputEvent&, pw::ToolCanvas& viewport) {
    viewport.highlightDatabase().clear();
    viewport.setNeedsDisplayOverlay(true);
}

void plGenericSelect::drawRectOverlay(pf::GraphicsContext& context, pf::Rect,
                                      pw::ToolCanvas& view) {
    context.saveGState();
    view.drawHighlightDatabase(context);
    context.restoreGState();
}

void plGenericSelect::setup(pw::ToolCanvas&, pf::Point, unsigned) {}

void plGenericSelect::resetCursorRectsOverlay(kvOverlay& overlay) {
    overlay.discardCursorRects();
    overlay.addCursorRect(overlay.bounds(), QCursor(Qt::CrossCursor));
}

pf::Point plGenericSelect::convertPointToDocument(const pf::InputEvent& event) {
    return _view.viewport().inverseViewportTransform().transformPoint(event.location());
}

pf::Point plGenericSelect::convertPointToViewAndSnap(const pf::InputEvent& event) {
    return snapPoint(convertPointToDocument(event));
}

pf::Point plGenericSelect::snapPoint(pf::Point point) {
    // Old hints go first; otherwise they would pile up with each pointer move.
    _view.highlightDatabase().clear();
    _view.setNeedsDisplayOverlay(true);
    kvSnapManager::Geometry geometry = _document.snapGenerateGeometry(point);
    // The solution comes back through `point`, which is why the parameter itself is returned.
    _document.snapFindBestSnapSolutionFromGeometry(geometry, point);
    return point;
}

// Candidates are gathered around the free `to`; the Shift line is added to that same list, so a
// single solve decides between them and fills the highlight list.
pf::Point plGenericSelect::snapFromPoint(pf::Point from, pf::Point to) {
    _view.highlightDatabase().clear();
    _view.setNeedsDisplayOverlay(true);
    kvSnapManager::Geometry geometry = _document.snapGenerateGeometry(to);
    double angle = 0.0;
    pf::Point a = from;
    pf::Point b = pw::findNearest45DegreesSnap(from, to, angle);
    // The line's ends are worked out against the page rectangle, while the cross and the label
    // below stay at `from`.
    clipLineToRect(_document.documentRect(), a, b);
    EUVector2d direction;
    // Shift is read from the stored flags, not from an event, so callers must have updated them.
    // If no direction can be formed from the two ends, the constraint is left out and ordinary
    // snapping still applies.
    if ((_modifier & pf::ShiftKeyMask) != 0 &&
        direction.setDirection({a.x, a.y}, {b.x, b.y}) == kEUSuccess) {
        // Distance 0: the constraint always wins over the document's own candidates.
        auto constraint = plSnapElement::SnapElementWithLineFrom(
            EULine2d({double(a.x), double(a.y)}, direction), 0.0);
        constraint->appendAttribute(plHighlightObject::highlightLineFrom(a, b));
        constraint->appendAttribute(plHighlightObject::highlightCross(from));
        // The label sits above a horizontal line, where text to the left would lie on the line
        // itself; other directions put it to the left.
        constraint->appendAttribute(plHighlightObject::highlightText(
            pf::localizedString("origin: %lg˚")
                .replace(QStringLiteral("%lg"), QString::number(angle)),
            from, angle == 0.0 ? plHighlightObject::TextAbove : plHighlightObject::TextLeft));
        geometry.push_back(std::move(constraint));
    }
    _document.snapFindBestSnapSolutionFromGeometry(geometry, to);
    return to;
}

void plGenericSelect::computeDragRectangleFromPoint(pf::Point start, pf::Point point,
                                                    unsigned modifier) {
    const bool option = (modifier & pf::OptionKeyMask) != 0;
    const bool shift = (modifier & pf::ShiftKeyMask) != 0;
    // The combined case must be tested first, since either single test would also be true with
    // both keys held.
    if (option && shift)
        _dragRectangle = centeredSquareDragRectFromPoints(start, point);
    else if (option)
        _dragRectangle = centeredDragRectFromPoints(start, point);
    else if (shift)
        _dragRectangle = squareDragRectFromPoints(start, point);
    else
        _dragRectangle = dragRectFromPoints(start, point);
}
