// The program's start-up: everything main() installs before the event loop runs, shared with the
// tests that drive the whole program as a user does.
#pragma once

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

    // The first window: an untitled drawing, and the shared panels that follow the documents.
    // False when no window could be made.
    bool openFirstWindow();

    pf::DocumentController& documents();
    plApplicationController& application();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

} // namespace pw
