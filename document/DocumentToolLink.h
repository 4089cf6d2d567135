// DocumentToolLink: what the tools need of a MyDocument, passed on to it.
#pragma once

#include "tools/ToolDocument.h"

class MyDocument;

namespace pw {

class DocumentToolLink : public ToolDocument {
public:
    explicit DocumentToolLink(MyDocument& document) : _document(document) {}

    pf::UndoManager& undoManager() override;
    void setSelectedElements(const std::vector<int>& selection) override;
    void appendElement(const std::shared_ptr<plDatabaseElement>& element) override;
    std::shared_ptr<plAttribute> defaultAttribute() const override;
    std::shared_ptr<plElementExtra> elementExtra() const override;
    std::shared_ptr<KVColorProfile> currentColorProfile() const override;
    pf::Point snapPoint(pf::Point point) override;
    float viewScale() const override;
    pf::Rect documentRect() const override;
    void setGridOrigin(pf::Point fraction) override;
    plDatabase& database() override;
    void deleteElement(int index) override;
    pf::Point snapSketchFromPoint(pf::Point from, pf::Point to, pf::Point start,
                                  unsigned modifier) override;

private:
    MyDocument& _document;
};

} // namespace pw
