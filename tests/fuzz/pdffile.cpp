// libFuzzer target: arbitrary bytes as a whole PDF file (cross-reference table, trailer, page
// tree, encryption), read as the import program reads one: its facts, then a page scanned. Both
// must end without a crash within the scan's work budgets, and each reply must reach the program
// whole.
#include "import/conversion/PdfImportProcess.h"
#include "import/conversion/PdfImportReply.h"
#include "import/pdf/QpdfCryptography.h"

#include "tests/fuzz/FuzzApplication.h"
#include "tests/support/ResultValue.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// The import program's budgets, each cut so that an input ends within a fraction of a second
// under the sanitizers (the program's own let a page run for seconds there).
const pw::PdfPageScan::Budgets kBudgets{.replyBytes = int64_t{1} << 20,
                                        .contentBytes = int64_t{1} << 20,
                                        .operators = 20000,
                                        .nestedContents = 200,
                                        .resourceBytes = int64_t{4} << 20};

// The reply as the program reads it: whole, and the same.
void checkReply(const QStringList& command, const QByteArray& pdf) {
    const std::optional<pw::PdfImportReply> reply =
        pw::PdfImportProcess::reply(command, pdf, kBudgets);
    if (!reply)
        std::abort(); // every command here is one the program understands
    const std::optional<pw::PdfImportReply> read =
        pwtest::valueOrNone(pw::PdfImportReply::decoded(reply->encoded()));
    if (!read || read->parsed != reply->parsed || read->errors != reply->errors ||
        read->operations.size() != reply->operations.size() ||
        read->facts.pageCount != reply->facts.pageCount)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    pwfuzz::startApplication(argc, argv);
    pw::prepareQpdfCryptography();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray pdf(reinterpret_cast<const char*>(data), qsizetype(size));
    checkReply({QStringLiteral("describe")}, pdf);
    checkReply(pw::PdfImportProcess::parseCommand(0, pf::Size(612, 792)), pdf);
    return 0;
}
