// DocumentToolLink: what the tools need of a MyDocument, passed on to it.
#pragma once

#include "tools/TextEditorDocument.h"
#include "tools/ToolDocument.h"

class MyDocument;

namespace pw {

// Snapping answers the point as it is until the document's snapping calls exist.
class DocumentToolLink : public ToolDocument, public TextEditorDocument {
public:
    explicit DocumentToolLink(MyDocument& document) : _document(document) {}

    pf::UndoManager& undoManager() override;
    void setSelectedElements(const std::vector<int>& selection) override;
    void appendElement(const std::shared_ptr<plDatabaseElement>& element) override;
    std::shared_ptr<plAttribute> defaultAttribute() const override;
    std::shared_ptr<plElementExtra> elementExtra() const override;
    std::shared_ptr<KVColorProfile> currentColorProfile() const override;
    pf::Point snapPoint(pf::Point point) override { return point; }
    float viewScale() const override;
    pf::Rect documentRect() const override;
    TextEditorDocument* textEditorDocument() override { return this; }

    // --- TextEditorDocument ---
    plDatabase& database() override;
    void setTextEditorEnabled(bool enabled) override;
    void setTextView(plTextView* view) override;
    void changeAttribute(int index, const std::shared_ptr<plAttribute>& style,
                         const QString& actionName) override;
    void makeCanvasFirstResponder() override;

private:
    MyDocument& _document;
};

} // namespace pw
