// libFuzzer target: arbitrary bytes as the output of the import program, read as the program
// reads it: a reply of facts, records and problems, or the pixels of a page image. Reading must
// end without a crash, refuse what is not whole, and what it takes must survive being written
// and read again.
#include "import/conversion/PdfImportProcess.h"
#include "import/conversion/PdfImportReply.h"

#include "tests/fuzz/FuzzApplication.h"
#include "tests/support/ResultValue.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void checkReply(const QByteArray& output) {
    QString problem;
    const std::optional<pw::PdfImportReply> reply =
        pwtest::valueOrNone(pw::PdfImportReply::decoded(output), &problem);
    if (!reply) {
        if (problem.isEmpty())
            std::abort(); // a refusal says why
        return;
    }
    if (reply->errors.size() > pw::PdfImportReply::MaxErrors ||
        reply->facts.pageSizes.size() > size_t(pw::PdfFileFacts::MaxPageSizes))
        std::abort();
    const std::optional<pw::PdfImportReply> again =
        pwtest::valueOrNone(pw::PdfImportReply::decoded(reply->encoded()));
    if (!again || again->parsed != reply->parsed || again->errors != reply->errors ||
        again->operations.size() != reply->operations.size() ||
        again->facts.pageCount != reply->facts.pageCount ||
        again->facts.pageSizes.size() != reply->facts.pageSizes.size() ||
        again->facts.isProtected != reply->facts.isProtected ||
        again->facts.metadata != reply->facts.metadata)
        std::abort();
}

void checkPageImage(const QByteArray& output) {
    const std::optional<QImage> image = pw::PdfImportProcess::pageImageOf(output, nullptr);
    if (!image)
        return;
    if (image->width() > pw::PdfImportProcess::MaxPageImagePixels ||
        image->height() > pw::PdfImportProcess::MaxPageImagePixels ||
        pw::PdfImportProcess::pageImageOf(pw::PdfImportProcess::pageImageBytes(*image), nullptr) !=
            image)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    pwfuzz::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray output =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    checkReply(output);
    checkPageImage(output);
    return 0;
}
