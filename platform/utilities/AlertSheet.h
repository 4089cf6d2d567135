// Running an alert as a sheet of a window and waiting for its answer.
#pragma once

class QMessageBox;
class QWidget;

namespace pf {

// Shows `alert` modal to `window` only and returns the result of the button that closed it
// (QMessageBox::result: the standard button, or the index of a custom one). Events keep being
// dispatched meanwhile, those of other windows too (a local event loop). The alert becomes a
// child of the window; when the window takes it away while it is up, the wait ends with
// QDialog::Rejected.
int runSheetModalForWindow(QMessageBox& alert, QWidget* window);

} // namespace pf
