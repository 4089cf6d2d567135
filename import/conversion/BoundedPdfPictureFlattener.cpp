// PDF pictures drawn again by the import child program.
#include "import/conversion/BoundedPdfPictureFlattener.h"

#include "import/conversion/PdfImportProcess.h"
#include "import/pdf/KVPDFParser.h"
#include "platform/graphics/PdfDocument.h"
#include "platform/services/WorkerThreads.h"

#include <mutex>

namespace pw {

namespace {

// The copy is drawn by the PDF library of this process, which the first picture of a run would
// otherwise open on the main thread once the child has ended (tens of milliseconds of loading
// and linking): it is opened on a worker thread while the child draws.
void openPdfLibraryAhead() {
    static std::once_flag started;
    std::call_once(started, [] {
        pf::WorkerThreads::background().start(
            [] { static_cast<void>(pf::PdfDocument::openLibrary()); });
    });
}

} // namespace

pf::ProcessLimits BoundedPdfPictureFlattener::defaultProcessLimits() {
    pf::ProcessLimits limits = KVPDFParser::defaultProcessLimits();
    // The scan's work budgets end a hostile page within a few seconds, and they count what its
    // drawing will cost as well (images at their declared sizes, each time drawn), so a page
    // over them is never drawn. The processor time the child spends stays as the last guard,
    // for drawing work the count cannot see from outside the view library: a page that draws
    // forever still ends as too complex however loaded the machine is. The time limit stays
    // for a child that waits rather than works.
    limits.cpuSeconds = DrawingCpuSeconds;
    limits.timeoutMs = 20000;
    // The copy is drawn on every redraw: it is held to what an honest picture needs.
    limits.maxOutputBytes = int64_t{64} << 20;
    return limits;
}

FlattenedPdfPicture BoundedPdfPictureFlattener::flattened(const QByteArray& pdf) const {
    for (const auto& [bytes, copy] : _kept)
        if (bytes == pdf)
            return copy;
    openPdfLibraryAhead();
    FlattenedPdfPicture copy = PdfImportProcess::picturePdf(pdf, _limits);
    if (copy.cancelled || copy.overBudget)
        return copy;
    _kept.emplace_front(pdf, copy);
    qsizetype total = 0;
    for (auto kept = _kept.begin(); kept != _kept.end(); ++kept) {
        total += kept->second.pdf.size();
        if (size_t(kept - _kept.begin()) >= KeptResults || total > KeptBytes) {
            _kept.erase(kept, _kept.end());
            break;
        }
    }
    return copy;
}

} // namespace pw
