// The photo browser's menu command.
#include "document/PhotoBrowserCommands.h"

#include "photobrowser/Snapgrove.h"
#include "platform/services/Localization.h"

namespace pw {

namespace {

// Toggles the shared photo browser from one menu command. The constructor binds the handler, and
// validation sets the title from the browser's current visibility; both ask for the shared
// instance anew each time, so no pointer to it is kept here.
const QByteArray kShowHideFlickr = QByteArrayLiteral("showHideFlickr:");

} // namespace

PhotoBrowserCommands::PhotoBrowserCommands() {
    setActionHandler(kShowHideFlickr, [](const pf::UserInterfaceItem&) {
        if (Snapgrove* browser = Snapgrove::sharedSnapgrove())
            browser->showHideBrowser();
    });
}

bool PhotoBrowserCommands::validateUserInterfaceItem(pf::UserInterfaceItem& item) {
    if (item.action() != kShowHideFlickr)
        return pf::CommandResponder::validateUserInterfaceItem(item);
    // A null browser gets the "Show" title and a disabled item.
    const Snapgrove* browser = Snapgrove::sharedSnapgrove();
    item.setTitle(browser && browser->isVisible() ? pf::localizedString("Hide Flickr Browser")
                                                  : pf::localizedString("Show Flickr Browser"));
    return browser != nullptr;
}

} // namespace pw
