// libFuzzer target: SVG data on the clipboard, from any program. Pasting it into a drawing and
// reading it with our own SVG reader (the shapes, their colours and transforms, the document's
// size from its units and viewBox) end without a crash; the size read is finite.
#include "document/MyDocument.h"
#include "document/files/ImportAlerts.h"
#include "import/svg/ImportFromSVG.h"

#include "tests/fuzz/FuzzApplication.h"

#include <QMimeData>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    pwfuzz::startDocumentApplication(argc, argv);
    pw::ImportAlerts::setAlert([](const QString&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray svg(reinterpret_cast<const char*>(data), qsizetype(size));
    ImportFromSVG reader;
    if (reader.parseSVGData(svg) &&
        !(std::isfinite(reader.mCanvasWidth()) && std::isfinite(reader.mCanvasHeight())))
        std::abort();

    QMimeData clipboard;
    clipboard.setData(QStringLiteral("image/svg+xml"), svg);
    clipboard.setText(QString::fromUtf8(svg));
    // What a paste places stays until the next.
    pwfuzz::windowedDocument().pasteFromMimeData(clipboard);
    return 0;
}
