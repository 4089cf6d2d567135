// The forwards of the tests' document.
#include "tests/document/TestDocument.h"

#include "document/MyDocument.h"

namespace pwtest {

// Passes each call of the tests on to a MyDocument, so that test code can work with a document
// through one small handle. DocumentAccess only points at the document, which must outlive it;
// TestDocument is the same handle plus ownership. The methods are const because the handle does
// not change, though many of them change the document or hand out mutable references to it. A
// handle made from a platform document relies on an unchecked cast, so the object must really be a
// MyDocument.
DocumentAccess DocumentAccess::of(pf::Document& document) {
    return DocumentAccess(static_cast<MyDocument&>(document));
}

TestDocument::TestDocument() : TestDocument(std::make_unique<MyDocument>()) {}
// The base is initialized before the member, so the document is dereferenced while the parameter
// still holds it, and only then moved into _owned. The pointer must not be null.
TestDocument::TestDocument(std::unique_ptr<MyDocument> document)
    : DocumentAccess(*document), _owned(std::move(document)) {}
// Defined here, where MyDocument is a complete type, as the unique_ptr needs that to delete it.
TestDocument::~TestDocument() = default;

pf::Document& DocumentAccess::platformDocument() const {
    return *_document;
}
pw::CanvasDocument& DocumentAccess::canvasDocument() const {
    return _document->canvasDocument();
}
pw::FilterChainDocument& DocumentAccess::filterChain() const {
    return _document->filterChainDocument();
}
pw::ShapeParameterEditing& DocumentAccess::shapeParameterEditing() const {
    return _document->shapeParameterEditing();
}

void DocumentAccess::makeWindowControllers() const {
    _document->makeWindowControllers();
}
plDatabase& DocumentAccess::database() const {
    return _document->database();
}
plDocumentProperty& DocumentAccess::documentProperty() const {
    return _document->documentProperty();
}
pf::UndoManager& DocumentAccess::undoManager() const {
    return _document->undoManager();
}
QByteArray DocumentAccess::archivedContents() const {
    return _document->archivedContents();
}
// The result goes back unexamined, so the caller has to check it for an error before using the
// bytes.
pf::Result<QByteArray> DocumentAccess::previewPdf() const {
    return _document->previewPdf();
}

void DocumentAccess::setSelectedElements(const std::vector<int>& selection) const {
    _document->setSelectedElements(selection);
}
void DocumentAccess::appendElement(const std::shared_ptr<plDatabaseElement>& element) const {
    _document->appendElement(element);
}
std::shared_ptr<plAttribute> DocumentAccess::defaultAttribute() const {
    return _document->defaultAttribute();
}
plAttribute& DocumentAccess::inspectorAttribute() const {
    return _document->inspectorAttribute();
}
plElementExtra& DocumentAccess::elementExtra() const {
    return _document->elementExtra();
}
// Returns a reference to the document's own pointer, which adds no owner. Copy it to keep the
// object beyond a change in the document.
const std::shared_ptr<plElementExtra>& DocumentAccess::sharedElementExtra() const {
    return _document->sharedElementExtra();
}
plDatabaseManager& DocumentAccess::serverDispatcher() const {
    return _document->serverDispatcher();
}
std::shared_ptr<kvFilterGenerator> DocumentAccess::filterGenerator() const {
    return _document->filterGenerator();
}
void DocumentAccess::setFilterGenerator(const kvFilterGenerator& chain) const {
    _document->setFilterGenerator(chain);
}

plDocumentWindow& DocumentAccess::documentWindow() const {
    return _document->documentWindow();
}
plView& DocumentAccess::view() const {
    return _document->view();
}
pf::CommandRouter& DocumentAccess::commandRouter() const {
    return _document->commandRouter();
}
// The item is passed by mutable reference, so whatever validation changes in it is visible to the
// caller.
bool DocumentAccess::validateUserInterfaceItem(pf::UserInterfaceItem& item) const {
    return _document->validateUserInterfaceItem(item);
}
// This and the other pointer results are passed on without a null check.
kvRuler* DocumentAccess::horizontalRulerView() const {
    return _document->horizontalRulerView();
}
kvRuler* DocumentAccess::verticalRulerView() const {
    return _document->verticalRulerView();
}
void DocumentAccess::showRulers(bool flag) const {
    _document->showRulers(flag);
}
float DocumentAccess::viewScale() const {
    return _document->viewScale();
}
plTextView* DocumentAccess::textView() const {
    return _document->textView();
}
pw::TextOnPathEditor* DocumentAccess::textOnPathEditor() const {
    return _document->textOnPathEditor();
}
QColor DocumentAccess::currentTextColor() const {
    return _document->currentTextColor();
}
pf::Size DocumentAccess::computePreferedImageSizeForDocument(pf::Size imageSize) const {
    return _document->computePreferedImageSizeForDocument(imageSize);
}
bool DocumentAccess::rulersVisible() const {
    return _document->rulersVisible();
}

} // namespace pwtest
