// The tool and toolbar commands of a document window.
#include "document/ToolbarCommands.h"

#include "document/MyDocument.h"
#include "document/plDocumentWindow.h"

#include "canvas/plView.h"

#include "platform/commands/CommandRouter.h"
#include "platform/services/FontAndColorPanels.h"
#include "platform/services/Localization.h"
#include "platform/toolbar/Toolbar.h"

namespace pw {

namespace {

// Answers a document window's tool, toolbar and panel commands by forwarding them to the canvas
// view. The constructor registers a handler per action name, validation keeps the toolbar item's
// title current, and install connects the responder to the document's router. Handlers look up the
// toolbar and window when they run, so the responder can be created before the toolbar is
// installed.
const QByteArray ShowHideToolbar = QByteArrayLiteral("showHideToolbar:");

// The tool commands and the canvas's tool numbers they send.
const struct {
    const char* action;
    int tool;
} ToolActions[] = {
    {"selectTool:", 0},           {"selectToolRect:", 1},          {"selectToolCircle:", 2},
    {"selectToolRoundRect:", 3},  {"selectToolPolygon:", 4},       {"selectToolStar:", 5},
    {"selectToolText:", 6},       {"selectToolSmoothCurve:", 7},   {"selectToolSketchPolyline:", 8},
    {"selectToolZoom:", 9},
};

} // namespace

ToolbarCommands::ToolbarCommands(plView& view, QObject* parent) : QObject(parent), _view(view) {
    for (const auto& row : ToolActions) {
        const int tool = row.tool;
        // The tool number is captured by value, so each handler keeps its own: "selectToolText:"
        // always sends 6.
        setActionHandler(row.action, [this, tool](const pf::UserInterfaceItem&) {
            _view.selectTool(tool);
        });
    }
    setActionHandler("customizeTooolbar:", [this](const pf::UserInterfaceItem&) {
        // Without a toolbar the command does nothing.
        if (pf::Toolbar* toolbar = _view.toolbar())
            toolbar->runCustomizationPalette();
    });
    setActionHandler(ShowHideToolbar, [this](const pf::UserInterfaceItem&) {
        if (pf::Toolbar* toolbar = _view.toolbar())
            toolbar->setHidden(!toolbar->isHidden());
    });
    setActionHandler("orderFrontFontPanel:", [this](const pf::UserInterfaceItem&) {
        pf::orderFrontFontPanel(_view.window());
    });
    setActionHandler("orderFrontColorPanel:", [this](const pf::UserInterfaceItem&) {
        pf::orderFrontColorPanel(_view.window());
    });
}

// Only the title is decided here, and a missing toolbar reads as "Show Toolbar". The base class
// still gives the answer for every item, this one included.
bool ToolbarCommands::validateUserInterfaceItem(pf::UserInterfaceItem& item) {
    if (item.action() == ShowHideToolbar) {
        const pf::Toolbar* toolbar = _view.toolbar();
        item.setTitle(pf::localizedString(toolbar && !toolbar->isHidden() ? "Hide Toolbar"
                                                                           : "Show Toolbar"));
    }
    return pf::CommandResponder::validateUserInterfaceItem(item);
}

// The router becomes the QObject parent of the new responder and deletes it on its own
// destruction, so nothing here keeps the pointer. The responder holds a reference to the view,
// which must therefore stay alive for as long as commands can arrive. The responder takes its
// place before the toolbar is installed with the same router.
void ToolbarCommands::install(MyDocument& document) {
    pf::CommandRouter& router = document.commandRouter();
    auto* commands = new ToolbarCommands(document.view(), &router);
    router.setResponder(pf::CommandRouter::Place::Document, commands);
    document.view().installToolbar(document.documentWindow(), &router);
}

} // namespace pw
