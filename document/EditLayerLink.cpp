// The edit layer's requests, passed on to the document and its canvas.
#include "document/EditLayerLink.h"

#include "canvas/plView.h"

pf::UndoManager& MyDocument::EditLayerLink::undoManager() {
    return _document.undoManager();
}

pw::MutableArray<std::shared_ptr<plLayer>> MyDocument::EditLayerLink::layers() {
    return _document.layers();
}

plDatabase& MyDocument::EditLayerLink::database() {
    return _document.database();
}

plDocumentProperty& MyDocument::EditLayerLink::documentProperty() {
    return _document.documentProperty();
}

void MyDocument::EditLayerLink::setColorProfile(const std::shared_ptr<KVColorProfile>& profile) {
    _document.setColorProfile(profile);
}

// Ends in scheduleUpdate without an area, which redraws the whole canvas.
void MyDocument::EditLayerLink::setNeedToUpdateEverything() {
    _document.setNeedToUpdateEverything();
}

void MyDocument::EditLayerLink::setNeedToUpdateArea(const pf::Rect& area) {
    _document.scheduleUpdate(area);
}

// Tells scheduleUpdate whether the element belongs to the run the canvas is moving, so that just
// that run's picture is refreshed. Without a canvas the flag is false, and the test of _view also
// protects the call.
void MyDocument::EditLayerLink::setNeedToUpdateMovedElement(int index, const pf::Rect& area) {
    _document.scheduleUpdate(area, _document._view && _document._view->isMovingInRun(index));
}

void MyDocument::EditLayerLink::setNeedsDisplay(bool needsDisplay) {
    if (_document._view)
        _document._view->setNeedsDisplay(needsDisplay);
}

// The bounds come first and the redraw is asked for afterwards, so the canvas paints with the new
// extent. Before there is a canvas both steps do nothing.
void MyDocument::EditLayerLink::updateViewbounds() {
    if (_document._view)
        _document._view->updateViewbounds();
    setNeedsDisplay(true);
}
