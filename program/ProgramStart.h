// The program's start-up: everything main() installs before the event loop runs, shared with the
// tests that drive the whole program as a user does.
#pragma once

#include <QStringList>

#include <memory>

class plApplicationController;
namespace pf {
class DocumentController;
}

namespace pw {

class ProgramStart {
public:
    // Installs the process's services, the application's delegate, the document types and the
    // panels' hooks. A QApplication must exist.
    ProgramStart();
    ~ProgramStart();
    ProgramStart(const ProgramStart&) = delete;
    ProgramStart& operator=(const ProgramStart&) = delete;

    // The first windows: one per file named (as the desktop names them on the command line),
    // or an untitled drawing when none was named or none could be opened; then the shared
    // panels that follow the documents. False when no window could be made.
    bool openFirstWindow(const QStringList& files = {});

    // Opens each file as File › Open does (drawings, and importable files as new drawings),
    // telling the user of each one that cannot be opened. The number opened.
    int openFiles(const QStringList& files);

    pf::DocumentController& documents();
    plApplicationController& application();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

} // namespace pw
