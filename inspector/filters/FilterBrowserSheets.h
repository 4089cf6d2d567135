// FilterBrowserSheets: gives each document window its own filter browser sheet.
#pragma once

#include "document/panels/FilterBrowsing.h"

namespace pw {

// A window's browser is made on its first use and goes with the window, which goes before its
// document does.
class FilterBrowserSheets : public FilterBrowsing {
public:
    void showFilterBrowser(FilterChainDocument& document, QWidget& window) override;

    // Installs the process's one instance for the documents' command.
    static void install();
};

} // namespace pw
