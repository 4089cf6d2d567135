#include "document/DocumentToolLink.h"

#include "document/MyDocument.h"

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

} // namespace pw
