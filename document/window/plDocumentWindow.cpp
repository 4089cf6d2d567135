// The drawing's window and its document's veto over its items.
#include "document/window/plDocumentWindow.h"

plDocumentWindow::plDocumentWindow(QWidget* parent) : QMainWindow(parent) {}

bool plDocumentWindow::validateUserInterfaceItem(pf::UserInterfaceItem& item) {
    if (_document && !_document->validateUserInterfaceItem(item))
        return false;
    return CommandResponder::validateUserInterfaceItem(item);
}
