// ImportProgress: while it lives, the import process's runs started on the main thread wait
// behind a window-modal "Importing..." progress dialog whose Cancel stops the child.
#pragma once

#include "platform/services/ProcessRunner.h"

class QWidget;

namespace pw {

class ImportProgress {
public:
    // `window`: the dialog's parent; none makes it application-modal.
    explicit ImportProgress(QWidget* window);

private:
    pf::ProcessRunner::WaitScope _scope;
};

} // namespace pw
