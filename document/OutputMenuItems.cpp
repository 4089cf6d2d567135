// Menu items of the export, print and image commands.
#include "document/OutputMenuItems.h"

#include "document/ExportCommand.h"
#include "document/ImageCommands.h"
#include "document/MyDocument.h"
#include "document/PrintCommand.h"

#include "platform/commands/CommandRouter.h"
#include "platform/services/Localization.h"
#include "platform/services/QtEntryGuard.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace pw {

namespace {

// Builds the output entries of two menus through one helper. addOutputMenuItems supplies a title,
// an action name, a shortcut and a small callback, and addItem turns them into a QAction whose
// trigger runs that callback on the document. The command objects are temporaries made at the
// click, so they carry no state from one trigger to the next.
void addItem(MyDocument& document, QMenu& menu, const char* title, const char* action,
             const QKeySequence& shortcut, std::function<void(MyDocument&)> run) {
    QAction* item = menu.addAction(pf::localizedString(title));
    item->setObjectName(QString::fromLatin1(action));
    item->setShortcut(shortcut);
    QPointer<MyDocument> target(&document);
    // The action name is captured as a bare pointer, so it must outlive the item, as the string
    // literals passed below do. Giving the document as context drops the connection when the
    // document is destroyed.
    QObject::connect(item, &QAction::triggered, &document, [target, action, run] {
        if (!target || target->commandRouter().isGestureRunning())
            return;
        pf::guardQtEntry(QString::fromLatin1(action), &target->undoManager(),
                         [&] { run(*target); });
    });
}

} // namespace

void addOutputMenuItems(MyDocument& document, QMenu& file, QMenu& image) {
    addItem(document, file, "Insert Image…", "chooseImage:", QKeySequence(),
            [](MyDocument& d) { ImageCommands(d).chooseImage(); });
    addItem(document, file, "Export…", "exportImage:", QKeySequence(),
            [](MyDocument& d) { ExportCommand(d).exportFile(); });
    // The one entry with a key: Qt maps QKeySequence::Print to the platform's own print shortcut,
    // while a default QKeySequence assigns none.
    addItem(document, file, "Print…", "printDocument:", QKeySequence::Print,
            [](MyDocument& d) { PrintCommand(d).printDocument(); });
    addItem(document, image, "Convert to Image", "convertVectorToRaster:", QKeySequence(),
            [](MyDocument& d) { ImageCommands(d).convertVectorToRaster(); });
    addItem(document, image, "Convert to Vectors", "vectorize:", QKeySequence(),
            [](MyDocument& d) { ImageCommands(d).vectorize(); });
}

} // namespace pw
