// libFuzzer target: arbitrary bytes as an SVG file, drawn as the import program draws one
// (librsvg onto a PDF page). Drawing must end without a crash, and what it gives is one readable
// PDF page, as the import then reads it.
#include "import/conversion/PdfImportProcess.h"
#include "import/pdf/PdfFileFacts.h"

#include "tests/fuzz/FuzzApplication.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    pwfuzz::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray svg(reinterpret_cast<const char*>(data), qsizetype(size));
    QByteArray pdf;
    // A small window: the page's size does not change what is read, only what is drawn.
    if (!pw::PdfImportProcess::svgPdfReply({QStringLiteral("svg-pdf"), QStringLiteral("64")}, svg,
                                           &pdf))
        std::abort();
    if (pdf.isEmpty())
        return 0;
    const pw::PdfFileFacts facts = pw::PdfFileFacts::read(pdf);
    if (facts.isProtected || facts.pageCount != 1)
        std::abort();
    return 0;
}
