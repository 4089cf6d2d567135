/*
 * Forwards what the tools and the text editor ask for to one MyDocument, so that they depend on
 * two interfaces and not on the document class. Most calls go straight through and keep no state
 * here. A few do more: style changes are named for undo before they are made, a new grid origin
 * also marks the document as changed, and sketch snapping leaves its hints with the canvas.
 * Requests that change elements by index go to the database manager, while the selection goes
 * through the document, which also refreshes the inspector.
 */
#include "document/DocumentToolLink.h"

#include "document/MyDocument.h"
#include "document/SketchSnapping.h"

#include "model/database/plDatabaseManager.h"
#include "model/settings/plDocumentProperty.h"

#include "canvas/plView.h"

namespace pw {

pf::UndoManager& DocumentToolLink::undoManager() {
    return _document.undoManager();
}

void DocumentToolLink::setSelectedElements(const std::vector<int>& selection) {
    _document.setSelectedElements(selection);
}

void DocumentToolLink::appendElement(const std::shared_ptr<plDatabaseElement>& element) {
    _document.appendElement(element);
}

std::shared_ptr<plAttribute> DocumentToolLink::defaultAttribute() const {
    return _document.defaultAttribute();
}

std::shared_ptr<plElementExtra> DocumentToolLink::elementExtra() const {
    return _document.sharedElementExtra();
}

std::shared_ptr<KVColorProfile> DocumentToolLink::currentColorProfile() const {
    return _document.documentProperty().currentColorProfile();
}

kvSnapManager::Geometry DocumentToolLink::snapGenerateGeometry(pf::Point point) {
    return _document.snapGenerateGeometry(point);
}

// Has no return value, unlike the snapping class's method of the same name: the caller reads the
// outcome from `point`.
void DocumentToolLink::snapFindBestSnapSolutionFromGeometry(kvSnapManager::Geometry& geometry,
                                                            pf::Point& point) {
    _document.snapFindBestSnapSolutionFromGeometry(geometry, point);
}

plDatabase& DocumentToolLink::database() {
    return _document.database();
}

plDocumentProperty& DocumentToolLink::documentProperty() {
    return _document.documentProperty();
}

plDatabaseManager& DocumentToolLink::serverDispatcher() {
    return _document.serverDispatcher();
}

void DocumentToolLink::transformSelection(const pf::AffineTransform& transform) {
    _document.transformSelection(transform);
}

void DocumentToolLink::duplicate() {
    _document.duplicate();
}

void DocumentToolLink::updateCurrentElement() {
    _document.updateCurrentElement();
}

void DocumentToolLink::changedCurrentElement() {
    _document.changedCurrentElement();
}

kvRuler* DocumentToolLink::horizontalRuler() {
    return _document.horizontalRulerView();
}

kvRuler* DocumentToolLink::verticalRuler() {
    return _document.verticalRulerView();
}

float DocumentToolLink::viewScale() const {
    return _document.viewScale();
}

pf::Rect DocumentToolLink::documentRect() const {
    return _document.documentRect();
}

void DocumentToolLink::setTextEditorEnabled(bool enabled) {
    _document.setTextEditorEnabled(enabled);
}

void DocumentToolLink::setTextView(plTextView* view) {
    _document.setTextView(view);
}

void DocumentToolLink::changeAttribute(int index, const std::shared_ptr<plAttribute>& style,
                                       const QString& actionName) {
    // The name is set before the change, as in the document's own transformSelection and
    // duplicate, so that it belongs to the step this change records.
    _document.serverDispatcher().setUndoActionName(actionName);
    _document.serverDispatcher().changeAttribute(index, style);
}

// Takes the keyboard focus to the canvas widget. The reason passed tells Qt that neither the mouse
// nor the Tab key moved it.
void DocumentToolLink::makeCanvasFirstResponder() {
    _document.view().setFocus(Qt::OtherFocusReason);
}

void DocumentToolLink::setGridOrigin(pf::Point fraction) {
    _document.documentProperty().setGridOrigin(fraction);
    // The document is told of the change here, in addition to the settings; otherwise this request
    // would not itself count as an edit of the document.
    _document.updateChangeCount(pf::Document::Change::Done);
}

void DocumentToolLink::deleteElement(int index) {
    _document.serverDispatcher().deleteElement(index);
}

pf::Point DocumentToolLink::snapSketchFromPoint(pf::Point from, pf::Point to, pf::Point start,
                                                unsigned modifier) {
    // The call gets the end point `to` and answers the hints that explain the snap; `to` is what
    // this method returns afterwards.
    kvSnapManager::Hints hints = pw::snapSketchFromPoint(
        _document.database(), _document.documentProperty(), from, to, start, modifier);
    // The new hints replace the ones shown before, so empty hints clear them. Without a canvas the
    // point is still snapped and the hints are dropped.
    if (_document.hasView())
        _document.view().highlightDatabase() = std::move(hints);
    return to;
}

} // namespace pw
