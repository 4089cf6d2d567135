// A document for the tests, reached behind a source file: the calls most tests share are
// forwarded here, so a test sees the document's own header only where it uses more of it.
#pragma once

#include "platform/graphics/Size.h"
#include "platform/services/Result.h"

#include <QByteArray>
#include <QColor>
#include <QString>

#include <memory>
#include <vector>

class MyDocument;
class kvFilterGenerator;
class kvRuler;
class plAttribute;
class plDatabase;
class plDatabaseElement;
class plDatabaseManager;
class plDocumentProperty;
class plDocumentWindow;
class plElementExtra;
class plTextView;
class plView;

namespace pf {
class CommandRouter;
class Document;
class UndoManager;
class UserInterfaceItem;
} // namespace pf

namespace pw {
class CanvasDocument;
class FilterChainDocument;
class ShapeParameterEditing;
class TextOnPathEditor;
} // namespace pw

namespace pwtest {

// The calls on a document another object owns (the program's front document). Like a
// pointer, it changes the document through const calls too.
class DocumentAccess {
public:
    explicit DocumentAccess(MyDocument& document) : _document(&document) {}
    // `document` is a drawing (a MyDocument) the controller made.
    static DocumentAccess of(pf::Document& document);

    MyDocument& myDocument() const { return *_document; }
    pf::Document& platformDocument() const;
    // The document as the canvas, the filter panel and the shape panel see it.
    pw::CanvasDocument& canvasDocument() const;
    pw::FilterChainDocument& filterChain() const;
    pw::ShapeParameterEditing& shapeParameterEditing() const;

    void makeWindowControllers() const;
    plDatabase& database() const;
    plDocumentProperty& documentProperty() const;
    pf::UndoManager& undoManager() const;
    QByteArray archivedContents() const;
    pf::Result<QByteArray> previewPdf() const;

    void setSelectedElements(const std::vector<int>& selection) const;
    void appendElement(const std::shared_ptr<plDatabaseElement>& element) const;
    std::shared_ptr<plAttribute> defaultAttribute() const;
    plAttribute& inspectorAttribute() const;
    plElementExtra& elementExtra() const;
    const std::shared_ptr<plElementExtra>& sharedElementExtra() const;
    plDatabaseManager& serverDispatcher() const;
    std::shared_ptr<kvFilterGenerator> filterGenerator() const;
    void setFilterGenerator(const kvFilterGenerator& chain) const;

    plDocumentWindow& documentWindow() const;
    plView& view() const;
    pf::CommandRouter& commandRouter() const;
    bool validateUserInterfaceItem(pf::UserInterfaceItem& item) const;
    kvRuler* horizontalRulerView() const;
    kvRuler* verticalRulerView() const;
    void showRulers(bool flag) const;
    float viewScale() const;
    plTextView* textView() const;
    pw::TextOnPathEditor* textOnPathEditor() const;
    QColor currentTextColor() const;
    pf::Size computePreferedImageSizeForDocument(pf::Size imageSize) const;
    bool rulersVisible() const;

private:
    MyDocument* _document;
};

// A document of the test's own, without a window until makeWindowControllers.
class TestDocument : public DocumentAccess {
public:
    TestDocument();
    // Owns a document the test made, of a class of its own perhaps.
    explicit TestDocument(std::unique_ptr<MyDocument> document);
    ~TestDocument();
    TestDocument(const TestDocument&) = delete;
    TestDocument& operator=(const TestDocument&) = delete;

    // Gives the document up, for a test that ends its life another way.
    MyDocument* release() { return _owned.release(); }

private:
    std::unique_ptr<MyDocument> _owned;
};

} // namespace pwtest
