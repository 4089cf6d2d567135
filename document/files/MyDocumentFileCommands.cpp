// The document's commands of the File and Help menus: templates and the About panel, and the
// controller's new, open and quit. Saving and closing are the platform document's.
#include "document/MyDocument.h"

#include "document/templates/TemplateChooser.h"
#include "document/window/plApplicationController.h"
#include "document/window/plDocumentWindow.h"

#include "platform/commands/UserInterfaceItem.h"
#include "platform/document/DocumentController.h"

namespace {

const char* const ControllerActions[] = {"newDocument:", "openDocument:", "terminate:"};

} // namespace

void MyDocument::registerFileCommands() {
    // The controller's commands pass through the document: it has its controller only once its
    // window is made, after the window's router was set up.
    for (const char* action : ControllerActions) {
        setActionHandler(action, [this](const pf::UserInterfaceItem& item) {
            if (controller())
                controller()->performAction(item);
        });
    }
    setActionHandler("newFromTemplateChooser:", [this](const pf::UserInterfaceItem&) {
        if (controller())
            TemplateChooser::newFromTemplateChooser(*controller(), _window);
    });
    setActionHandler("saveAsTemplate:",
                     [this](const pf::UserInterfaceItem&) { askToSaveAsTemplate(); });
    setActionHandler("orderFrontStandardAboutPanel:", [this](const pf::UserInterfaceItem&) {
        if (plApplicationController* application = plApplicationController::shared())
            application->orderFrontAboutPanel(_window);
    });
}
