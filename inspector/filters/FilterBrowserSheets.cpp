// The filter browser of each document window.
#include "inspector/filters/FilterBrowserSheets.h"

#include "inspector/filters/plFilterBrowser.h"

#include <QWidget>

namespace pw {

// Looks among the window's direct children for a browser and makes one, owned by the window, when
// there is none. install() hands one static instance to FilterBrowsing.
void FilterBrowserSheets::showFilterBrowser(FilterChainDocument& document, QWidget& window) {
    auto* browser = window.findChild<plFilterBrowser*>(QString(), Qt::FindDirectChildrenOnly);
    if (!browser)
        browser = new plFilterBrowser(document, &window);
    browser->showFilterBrowser(&window);
}

void FilterBrowserSheets::install() {
    static FilterBrowserSheets sheets;
    FilterBrowsing::install(&sheets);
}

} // namespace pw
