// The filter panels' requests: the shown chain's observers and edits.
#include "document/panels/FilterChainLink.h"

#include "model/database/DrawingAccess.h"
#include "model/images/kvFilterGenerator.h"

#include "platform/services/Localization.h"
#include "platform/services/UndoManager.h"

namespace pw {

// Finds the chain a document shows to the filter panels and passes the panels' requests on to the
// drawing. A drawing answers with its link object, while another document must implement the
// interface itself; a null document fails both casts and gives nullptr. The link's methods forward
// to MyDocument, which replaces the chain and announces it to the observers registered here.
FilterChainDocument* filterChainOf(pf::Document* document) {
    if (auto* drawing = dynamic_cast<MyDocument*>(document))
        return &drawing->filterChainDocument();
    return dynamic_cast<FilterChainDocument*>(document);
}

} // namespace pw

std::shared_ptr<kvFilterGenerator> MyDocument::FilterChainLink::filterGenerator() const {
    return _document.filterGenerator();
}

void MyDocument::FilterChainLink::addFilterGeneratorObserver(pw::Observer* observer) {
    _document.addObserver(observer, QStringLiteral("filterGenerator"), pw::ObservingOptionNew,
                          nullptr);
}

void MyDocument::FilterChainLink::removeFilterGeneratorObserver(pw::Observer* observer) {
    _document.removeObserver(observer, u"filterGenerator");
}

void MyDocument::FilterChainLink::addFilter(const QString& name) {
    _document.addFilter(name);
}

void MyDocument::FilterChainLink::changeFilter(unsigned index,
                                               const std::function<void(KvFilter&)>& edit) {
    // The panel's controls act on the selection's chain: without one there is nothing to edit.
    const kvFilterGenerator& shown = *_document._filterGenerator;
    // With three entries, indexes 0 to 2 pass and 3 returns here, before any change is started.
    if (pw::selectedIndexes(*_document._database).empty() || index >= shown.filterChain().size())
        return;
    // The edit runs on the chain that changeFilterChain passes in, not on `shown`. As `edit` is
    // captured by reference, the lambda must not be kept beyond this call.
    _document.changeFilterChain(
        [index, &edit](kvFilterGenerator& chain) { edit(*chain.filterChain()[index]); });
}

void MyDocument::FilterChainLink::beginFilterGesture() {
    // Opens the undo group that endFilterGesture closes, so each begin needs its end; the name is
    // set while the group is open.
    _document.undoManager().beginUndoGrouping();
    _document.undoManager().setActionName(pf::localizedString("Filter Change"));
}

void MyDocument::FilterChainLink::endFilterGesture() {
    _document.undoManager().endUndoGrouping();
}

void MyDocument::FilterChainLink::kvListViewCloseView(unsigned index) {
    _document.kvListViewCloseView(index);
}

void MyDocument::FilterChainLink::kvListViewDragMove(unsigned position, unsigned before) {
    _document.kvListViewDragMove(position, before);
}
