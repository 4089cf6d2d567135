// ImportProgress: while it lives, the import process's runs started on the main thread wait
// behind a window-modal "Importing..." progress dialog whose Cancel stops the child and every
// run after it: one Cancel ends the whole operation.
#pragma once

#include "platform/services/ProcessRunner.h"

class QWidget;

namespace pw {

// The processor time the helper programs that read one package's pictures (ghostscript, the
// import program) may spend together: pictures past it show as crossed boxes. Honest pictures
// cost a few tens of milliseconds each; a package of hostile ones ends within it rather than at
// each picture's own limit in turn.
constexpr std::chrono::seconds PackagePicturesProcessorTime{10};

class ImportProgress {
public:
    // The object name of the dialog, by which the program's command keys find it.
    static constexpr const char* DialogName = "importProgress";

    // `window`: the dialog's parent; none makes it application-modal. `sharedProcessorTime`:
    // the processor time the operation's children may spend together (none when zero).
    explicit ImportProgress(QWidget* window, std::chrono::milliseconds sharedProcessorTime =
                                                 std::chrono::milliseconds{0});

    // The user cancelled a run of the operation.
    bool cancelled() const { return _scope.cancelled(); }

private:
    pf::ProcessRunner::WaitScope _scope;
};

} // namespace pw
