// The document's import, export, print and image commands.
#include "document/MyDocument.h"

#include "document/files/ExportCommand.h"
#include "document/commands/ImageCommands.h"
#include "document/files/ImportCommand.h"
#include "document/files/PrintCommand.h"

// Ties the document's import, export, print and image actions to handlers that capture only the
// document's pointer. Each builds a new command object around the document when its action fires.
void MyDocument::registerOutputCommands() {
    // The temporary command is destroyed once importFile() returns, so work that outlasts the call
    // must not hold on to the command itself.
    setActionHandler("importFile:",
                     [this](const pf::UserInterfaceItem&) { pw::ImportCommand(*this).importFile(); });
    setActionHandler("chooseImage:",
                     [this](const pf::UserInterfaceItem&) { pw::ImageCommands(*this).chooseImage(); });
    setActionHandler("exportImage:",
                     [this](const pf::UserInterfaceItem&) { pw::ExportCommand(*this).exportFile(); });
    setActionHandler("printDocument:", [this](const pf::UserInterfaceItem&) {
        pw::PrintCommand(*this).printDocument();
    });
    setActionHandler("convertVectorToRaster:", [this](const pf::UserInterfaceItem&) {
        pw::ImageCommands(*this).convertVectorToRaster();
    });
    // Three actions use ImageCommands, each through its own instance, so no member set by one
    // reaches another.
    setActionHandler("vectorize:",
                     [this](const pf::UserInterfaceItem&) { pw::ImageCommands(*this).vectorize(); });
}
