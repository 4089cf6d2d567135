// The document's panel commands and the filter-chain panel's edits.
#include "document/MyDocument.h"
#include "document/window/HelpLinks.h"
#include "document/window/InspectorWindows.h"

#include "photobrowser/Snapgrove.h"

#include "model/images/KVImage.h"
#include "model/images/KvFilter.h"
#include "model/images/kvFilterGenerator.h"
#include "model/style/StyleAccess.h"
#include "model/database/DrawingAccess.h"
#include "model/elements/plDatabaseElement.h"

#include "platform/commands/UserInterfaceItem.h"
#include "platform/services/UserDefaults.h"

#include <QDesktopServices>

// Registers the commands that open help links and panels, and carries out edits of the filter
// chain. Optional panels are looked up when a command runs and skipped when absent. Adding and
// removing a filter both go through changeFilterChain, which edits a copy, stores it in the
// document and then gives it to the selection. The chain shown and the chain of the selected
// elements thus change together.
void MyDocument::registerPanelCommands() {
    // The help links, opened by the desktop's handler of their URLs (mail program, browser).
    for (const char* action : pw::HelpLinkActions)
        setActionHandler(action, [action](const pf::UserInterfaceItem&) {
            // Read at each use, so a changed default takes effect without registering again.
            const QUrl target =
                pw::helpLinkTarget(pf::UserDefaults::standardUserDefaults(), action);
            if (!target.isEmpty())
                QDesktopServices::openUrl(target);
        });
    setActionHandler("showHideFlickr:", [this](const pf::UserInterfaceItem&) { showHideFlickr(); });
    setActionHandler("showHideInspector:", [](const pf::UserInterfaceItem&) {
        if (pw::InspectorWindows* windows = pw::InspectorWindows::installed())
            windows->showHideInspector();
    });
    setActionHandler("showImageControl:", [](const pf::UserInterfaceItem&) {
        if (pw::InspectorWindows* windows = pw::InspectorWindows::installed())
            windows->showImageControl();
    });
    setActionHandler("addFilters:", [this](const pf::UserInterfaceItem& item) {
        addFilter(item.representedObject().toString());
    });
    setActionHandler("showFilterBrowser:", [this](const pf::UserInterfaceItem&) {
        showFilterBrowser();
    });
}

void MyDocument::showWindows() {
    pf::Document::showWindows();
    // Runs after the base class has shown the document's own windows.
    if (pw::InspectorWindows* windows = pw::InspectorWindows::installed())
        windows->showWindow();
}

void MyDocument::showHideFlickr() {
    if (Snapgrove* browser = Snapgrove::sharedSnapgrove())
        browser->showHideBrowser();
}

// Describes the first selected element alone. The result is nullopt with no selection, no style or
// no fill image, which differs from an image whose metadata map is empty.
std::optional<QVariantMap> MyDocument::imageProperties() const {
    const std::vector<int>& selection = pw::selectedIndexes(*_database);
    if (selection.empty())
        return std::nullopt;
    const std::shared_ptr<plAttribute>& style =
        pw::elementAt(*_database, selection.front())->attribute();
    if (!style || !pw::styleFillImage(*style))
        return std::nullopt;
    return pw::styleFillImage(*style)->metadata();
}

// --- The filter chain: a value, copied, changed, set back and given to the selection ---

void MyDocument::kvListViewCloseView(const KvFilter& filter) {
    const std::vector<std::shared_ptr<KvFilter>>& entries = _filterGenerator->filterChain();
    // Matches by address, so of two filters of the same kind the one meant is found. A filter that
    // is not in the chain changes nothing.
    const auto found = std::find_if(entries.begin(), entries.end(), [&filter](const auto& entry) {
        return entry.get() == &filter;
    });
    if (found == entries.end())
        return;
    // The position is passed on instead of the pointer, because the removal happens in a copy of
    // the chain.
    const auto index = unsigned(found - entries.begin());
    changeFilterChain([index](kvFilterGenerator& chain) { chain.removeFilter(index); });
}

void MyDocument::addFilter(const QString& name) {
    // The table's "addFilter:" row asks for a selection, so with nothing selected the chain stays
    // as it is.
    if (!validatesAction("addFilter:"))
        return;
    const std::shared_ptr<KvFilter> filter = KvFilter::filterWithName(name);
    if (!filter)
        return;
    // Set before the filter joins the chain, so the first update of the selection already carries
    // the defaults.
    filter->setDefaults();
    changeFilterChain([&filter](kvFilterGenerator& chain) { chain.addObject(filter); });
}

void MyDocument::changeFilterChain(const std::function<void(kvFilterGenerator&)>& change) {
    std::shared_ptr<kvFilterGenerator> chain = _filterGenerator->copy();
    change(*chain);
    setFilterGenerator(*chain);
    // Reads the member again after setFilterGenerator, so the selection receives the chain the
    // document now holds.
    updatedCurrentFilter(*_filterGenerator);
}
