// The menu command that shows or hides the Snapgrove photo browser.
#pragma once

#include "platform/commands/CommandResponder.h"

namespace pw {

// Takes "showHideFlickr:": the shared browser is ordered in or out. Validation titles the item
// "Hide Flickr Browser" while the browser is shown and "Show Flickr Browser" otherwise, and
// enables it while the library could make its shared browser.
class PhotoBrowserCommands : public pf::CommandResponder {
public:
    PhotoBrowserCommands();

    bool validateUserInterfaceItem(pf::UserInterfaceItem& item) override;
};

} // namespace pw
