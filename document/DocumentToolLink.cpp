#include "document/DocumentToolLink.h"

#include "document/MyDocument.h"
#include "document/SketchSnapping.h"

#include "canvas/plView.h"
#include "model/plDatabaseManager.h"

#include "model/plDocumentProperty.h"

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

pf::Point DocumentToolLink::snapPoint(pf::Point point) {
    return _document.snapPoint(point);
}

float DocumentToolLink::viewScale() const {
    return _document.viewScale();
}

pf::Rect DocumentToolLink::documentRect() const {
    return _document.documentRect();
}

void DocumentToolLink::setGridOrigin(pf::Point fraction) {
    _document.documentProperty().setGridOrigin(fraction);
    _document.updateChangeCount(pf::Document::Change::Done);
}

plDatabase& DocumentToolLink::database() {
    return _document.database();
}

void DocumentToolLink::deleteElement(int index) {
    _document.serverDispatcher().deleteElement(index);
}

pf::Point DocumentToolLink::snapSketchFromPoint(pf::Point from, pf::Point to, pf::Point start,
                                                unsigned modifier) {
    kvSnapManager::Hints hints = pw::snapSketchFromPoint(
        _document.database(), _document.documentProperty(), from, to, start, modifier);
    if (_document.hasView())
        _document.view().highlightDatabase() = std::move(hints);
    return to;
}

} // namespace pw
