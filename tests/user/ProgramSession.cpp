// The front drawing of the program's session, reached here so that the tests see the document
// class only where they use it.
#include "tests/user/ProgramSession.h"

#include "document/MyDocument.h"

MyDocument& ProgramSession::frontDocument() {
    return static_cast<MyDocument&>(*documents().documents().back());
}

pwtest::DocumentAccess ProgramSession::front() {
    return pwtest::DocumentAccess(frontDocument());
}

pwtest::DocumentAccess ProgramSession::drawingAt(std::size_t index) {
    return pwtest::DocumentAccess::of(*documents().documents()[index]);
}

plDocumentProperty& ProgramSession::documentProperty() {
    return frontDocument().documentProperty();
}

plDocumentWindow& ProgramSession::documentWindow() {
    return frontDocument().documentWindow();
}

QWidget& ProgramSession::window() {
    return *frontDocument().window();
}
