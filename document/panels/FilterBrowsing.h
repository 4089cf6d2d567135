// FilterBrowsing: the filter browser sheet as the document's command reaches it.
#pragma once

class QWidget;

namespace pw {

class FilterChainDocument;

// The inspector lives in a folder above the document's, so the program installs the browser
// here; without an installation the command that opens it is disabled.
class FilterBrowsing {
public:
    virtual ~FilterBrowsing() = default;

    // Shows the browser as a sheet on `window`; a filter chosen in it is added to `document`.
    // The window outlives neither the document nor the sheet.
    virtual void showFilterBrowser(FilterChainDocument& document, QWidget& window) = 0;

    // The installed browser (not owned), or nullptr.
    static FilterBrowsing* installed();
    static void install(FilterBrowsing* browsing);
};

} // namespace pw
