// libFuzzer target: a list of URLs dropped on the drawing by any program (text/uri-list).
// Hovering and dropping end without a crash, and a drop places at most one picture.
#include "document/files/ImportAlerts.h"
#include "document/pasteboard/DropDestination.h"
#include "model/database/DrawingAccess.h"

#include "tests/fuzz/FuzzApplication.h"
#include "tests/fuzz/RefusingFlattener.h"

#include <QMimeData>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    pwfuzz::startDocumentApplication(argc, argv);
    pw::setPdfPictureFlattener(std::make_unique<pwfuzz::RefusingFlattener>());
    // A file that cannot be read is told in an alert, which would wait for a click.
    pw::ImportAlerts::setAlert([](const QString&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QMimeData payload;
    payload.setData(QStringLiteral("text/uri-list"),
                    QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    MyDocument& document = pwfuzz::windowedDocument();
    pw::DropDestination destination(document);
    const int before = pw::elementCount(document.database());
    (void)pw::DropDestination::draggingEntered(payload);
    (void)destination.draggingUpdated(payload, pf::Point(10, 10));
    if (!destination.performDragOperation(payload, pf::Point(10, 10)) ||
        pw::elementCount(document.database()) > before + 1)
        std::abort();
    // Undo steps would pile up over a campaign; what a drop places stays, so that later drops
    // also meet a picture under the pointer.
    document.undoManager().removeAllActions();
    return 0;
}
