#include "document/DocumentToolLink.h"

#include "document/MyDocument.h"

#include "model/plDatabaseManager.h"
#include "model/plDocumentProperty.h"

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

float DocumentToolLink::viewScale() const {
    return _document.viewScale();
}

pf::Rect DocumentToolLink::documentRect() const {
    return _document.documentRect();
}

plDatabase& DocumentToolLink::database() {
    return _document.database();
}

void DocumentToolLink::setTextEditorEnabled(bool enabled) {
    _document.setTextEditorEnabled(enabled);
}

void DocumentToolLink::setTextView(plTextView* view) {
    _document.setTextView(view);
}

void DocumentToolLink::changeAttribute(int index, const std::shared_ptr<plAttribute>& style,
                                       const QString& actionName) {
    _document.serverDispatcher().setUndoActionName(actionName);
    _document.serverDispatcher().changeAttribute(index, style);
}

void DocumentToolLink::makeCanvasFirstResponder() {
    _document.view().setFocus(Qt::OtherFocusReason);
}

} // namespace pw
