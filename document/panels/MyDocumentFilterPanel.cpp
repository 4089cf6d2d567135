// The filter panel's edits of the shown chain, and the filter browser.
#include "document/MyDocument.h"
#include "document/panels/FilterBrowsing.h"
#include "document/panels/FilterChainLink.h"
#include "document/window/plDocumentWindow.h"

#include "model/images/KvFilter.h"
#include "model/database/DrawingAccess.h"
#include "model/images/kvFilterGenerator.h"

#include "platform/commands/UserInterfaceItem.h"
#include "platform/services/Localization.h"

// Removes and moves entries of the shown chain and opens the filter browser. Both edits first ask
// validatesAction, which puts the action's name to the same validation as a user interface item,
// and then hand changeFilterChain a lambda that works on the chain it is given.
void MyDocument::kvListViewCloseView(unsigned index) {
    if (!validatesAction("kvListViewCloseView:") || index >= _filterGenerator->filterChain().size())
        return;
    changeFilterChain([index](kvFilterGenerator& chain) { chain.removeFilter(index); });
}

void MyDocument::kvListViewDragMove(unsigned position, unsigned before) {
    const std::size_t count = _filterGenerator->filterChain().size();
    // An entry dropped on itself ends here too, so no change is made for it.
    if (!validatesAction("kvListViewDragMove:before:") || position >= count || before == position)
        return;
    changeFilterChain(
        [position, before](kvFilterGenerator& chain) { chain.moveFilterFrom(position, before); });
}

void MyDocument::showFilterBrowser() {
    // Without an installed browser or without a window the command does nothing.
    if (pw::FilterBrowsing* browsing = pw::FilterBrowsing::installed(); browsing && _window)
        browsing->showFilterBrowser(*_filterChainLink, *_window);
}

bool MyDocument::validatesAction(const char* action) {
    pf::UserInterfaceItem item{QByteArray(action)};
    return validateUserInterfaceItem(item);
}
