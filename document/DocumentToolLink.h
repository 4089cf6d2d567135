// DocumentToolLink: what the tools need of a MyDocument, passed on to it.
#pragma once

#include "tools/TextEditorDocument.h"
#include "tools/ToolDocument.h"

// Declared outside namespace pw, where the document class lives; inside it the name would mean
// another type. The declaration is enough because this header just holds a reference.
class MyDocument;

namespace pw {

// One object serves both the canvas tools and the text editor. The document makes it in
// makeWindowControllers before the canvas pane, because the tool factory given to the pane refers
// to it.
class DocumentToolLink : public ToolDocument, public TextEditorDocument {
public:
    explicit DocumentToolLink(MyDocument& document) : _document(document) {}

    pf::UndoManager& undoManager() override;
    void setSelectedElements(const std::vector<int>& selection) override;
    void appendElement(const std::shared_ptr<plDatabaseElement>& element) override;
    std::shared_ptr<plAttribute> defaultAttribute() const override;
    std::shared_ptr<plElementExtra> elementExtra() const override;
    std::shared_ptr<KVColorProfile> currentColorProfile() const override;
    kvSnapManager::Geometry snapGenerateGeometry(pf::Point point) override;
    void snapFindBestSnapSolutionFromGeometry(kvSnapManager::Geometry& geometry,
                                              pf::Point& point) override;
    float viewScale() const override;
    pf::Rect documentRect() const override;
    plDatabase& database() override;
    plDocumentProperty& documentProperty() override;
    plDatabaseManager& serverDispatcher() override;
    void transformSelection(const pf::AffineTransform& transform) override;
    void duplicate() override;
    void updateCurrentElement() override;
    void changedCurrentElement() override;
    kvRuler* horizontalRuler() override;
    kvRuler* verticalRuler() override;
    // The same object seen through its second interface: never null, not to be deleted by the
    // caller, and valid as long as this link.
    TextEditorDocument* textEditorDocument() override { return this; }

    // --- TextEditorDocument ---
    void setTextEditorEnabled(bool enabled) override;
    void setTextView(plTextView* view) override;
    void changeAttribute(int index, const std::shared_ptr<plAttribute>& style,
                         const QString& actionName) override;
    void makeCanvasFirstResponder() override;
    void setGridOrigin(pf::Point fraction) override;
    void deleteElement(int index) override;
    pf::Point snapSketchFromPoint(pf::Point from, pf::Point to, pf::Point start,
                                  unsigned modifier) override;

private:
    // Not owned. The document holds the link in a unique_ptr, so the tools must not use the link
    // once the document is going.
    MyDocument& _document;
};

} // namespace pw
