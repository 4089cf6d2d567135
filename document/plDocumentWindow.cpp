// The drawing's window and its document's veto over its items.
#include "document/plDocumentWindow.h"

plDocumentWindow::plDocumentWindow(QWidget* parent) : QMainWindow(parent) {}

bool plDocumentWindow::validateUserInterfaceItem(pf::UserInterfaceItem& item) {
    if (_document && !_document->validateUserInterfaceItem(item))
        return false;
    return CommandResponder::validateUserInterfaceItem(item);
}
