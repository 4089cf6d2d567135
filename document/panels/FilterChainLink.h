// The document as the filter panels see it: the chain it shows and that chain's edits.
#pragma once

#include "document/MyDocument.h"
#include "document/panels/FilterChainDocument.h"

// Adapts the drawing document to the interface the filter panels work with. It keeps no chain or
// other state of its own: its calls read from or act on the document behind the reference, which
// must outlive it. Being nested in MyDocument, it may use that class's private members.
class MyDocument::FilterChainLink : public pw::FilterChainDocument {
public:
    explicit FilterChainLink(MyDocument& document) : _document(document) {}

    std::shared_ptr<kvFilterGenerator> filterGenerator() const override;
    void addFilterGeneratorObserver(pw::Observer* observer) override;
    void removeFilterGeneratorObserver(pw::Observer* observer) override;
    void addFilter(const QString& name) override;
    void changeFilter(unsigned index, const std::function<void(KvFilter&)>& edit) override;
    void beginFilterGesture() override;
    void endFilterGesture() override;
    void kvListViewCloseView(unsigned index) override;
    void kvListViewDragMove(unsigned position, unsigned before) override;

private:
    MyDocument& _document;
};
