#include "tools/plGenericSelect.h"

#include "tools/PressGesture.h"
#include "tools/ToolDocument.h"

#include "canvas/ToolCanvas.h"
#include "canvas/kvOverlay.h"
#include "canvas/kvViewport.h"

#include "geometry/RectGeometry.h"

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
    _dragRectangle = pf::Rect(point, pf::Size());
    confirmSelectionSingleClick(viewport, point, _modifier);
}

void plGenericSelect::mouseDown(const pf::InputEvent& event, pw::ToolCanvas& viewport) {
    _dragRectangle = pf::Rect();
    const pf::Point start = convertPointToViewAndSnap(event);
    setup(viewport, start, event.modifierFlags());
    _document.setSelectedElements({});
    viewport.setNeedsDisplay(true);
    viewport.beginGesture(std::make_unique<pw::PressGesture>(*this, start));
}

void plGenericSelect::mouseMoved(const pf::InputEvent&, pw::ToolCanvas& viewport) {
    viewport.setNeedsDisplayOverlay(true);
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
    _view.setNeedsDisplayOverlay(true);
    return _document.snapPoint(point);
}

void plGenericSelect::computeDragRectangleFromPoint(pf::Point start, pf::Point point,
                                                    unsigned modifier) {
    const bool option = (modifier & pf::OptionKeyMask) != 0;
    const bool shift = (modifier & pf::ShiftKeyMask) != 0;
    if (option && shift)
        _dragRectangle = centeredSquareDragRectFromPoints(start, point);
    else if (option)
        _dragRectangle = centeredDragRectFromPoints(start, point);
    else if (shift)
        _dragRectangle = squareDragRectFromPoints(start, point);
    else
        _dragRectangle = dragRectFromPoints(start, point);
}
