// The document window's toolbar: its installation, customisation and visibility, and the font
// and colour panels its items open.
#include "document/MyDocument.h"

#include "document/window/plDocumentWindow.h"

#include "canvas/plView.h"

#include "platform/services/FontAndColorPanels.h"
#include "platform/toolbar/Toolbar.h"

// Runs the toolbar's commands and opens the font and colour panels for this window. The toolbar
// belongs to the view, so each command asks the view for it and does nothing when either is
// missing. After opening a panel the document begins to follow it.
void MyDocument::registerToolbarCommands() {
    setActionHandler("customizeTooolbar:", [this](const pf::UserInterfaceItem&) {
        if (pf::Toolbar* toolbar = _view ? _view->toolbar() : nullptr)
            toolbar->runCustomizationPalette();
    });
    setActionHandler("showHideToolbar:", [this](const pf::UserInterfaceItem&) {
        if (pf::Toolbar* toolbar = _view ? _view->toolbar() : nullptr)
            toolbar->setHidden(!toolbar->isHidden());
    });
    setActionHandler("orderFrontFontPanel:", [this](const pf::UserInterfaceItem&) {
        followFontPanel(pf::orderFrontFontPanel(_window));
    });
    setActionHandler("orderFrontColorPanel:", [this](const pf::UserInterfaceItem&) {
        followColorPanel(pf::orderFrontColorPanel(_window));
    });
}

bool MyDocument::toolbarVisible() const {
    const pf::Toolbar* toolbar = _view ? _view->toolbar() : nullptr;
    // A missing view or toolbar counts as hidden, so the menu item then reads "Show Toolbar".
    return toolbar && !toolbar->isHidden();
}

void MyDocument::installToolbar() {
    // The view is used unchecked here, so it must exist before this call.
    _view->installToolbar(*_window, &commandRouter());
}
