// The document window lets its document veto its items before it answers itself.
#include "document/window/plDocumentWindow.h"

#include "tests/support/TestSupport.h"

namespace {

// A document that refuses one action and has no opinion of any other.
class RefusingDocument : public pf::CommandResponder {
public:
    bool validateUserInterfaceItem(pf::UserInterfaceItem& item) override {
        return item.action() != "performZoom:";
    }
};

} // namespace

TEST(plDocumentWindow, TheDocumentsNoDisablesAnItemTheWindowWouldEnable) {
    plDocumentWindow window;
    RefusingDocument document;
    pf::UserInterfaceItem zoom("performZoom:");
    pf::UserInterfaceItem minimize("performMiniaturize:");
    EXPECT_TRUE(window.validateUserInterfaceItem(zoom)); // no document: the window's own answer

    window.setDocument(&document);
    EXPECT_FALSE(window.validateUserInterfaceItem(zoom));
    EXPECT_TRUE(window.validateUserInterfaceItem(minimize));
}
