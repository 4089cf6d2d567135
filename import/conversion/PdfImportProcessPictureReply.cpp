// The picture copy of plotwright-import: page 1 of untrusted picture data, scanned within the
// work budgets of the import and then drawn by the PDF view library into a PDF of our own.
#include "import/conversion/PdfImportProcess.h"

#include "import/pdf/KVPDFParser.h"
#include "import/pdf/PdfPageScan.h"
#include "import/pdf/ViewLibraryDrawing.h"

namespace pw {

namespace {

QByteArray sizeLine(pf::Size size) {
    // Shortest round-trip digits: the parent reads exactly the child's float.
    return QString::number(size.width, 'g', 9).toLatin1() + ' ' +
           QString::number(size.height, 'g', 9).toLatin1() + '\n';
}

} // namespace

std::optional<int>
PdfImportProcess::picturePdfReply(const QStringList& arguments, const QByteArray& data,
                                  const std::function<bool(const QByteArray&)>& write) {
    if (arguments != QStringList{PictureCommand})
        return std::nullopt;
    // The PDF view library has no work bounds of its own: the import's scan measures the page
    // first, with what drawing it would cost beyond the scan, and a page over its budgets is
    // never handed to it.
    bool sized = false;
    std::optional<int> refused; // the exit code when the page is not drawn
    const std::optional<QByteArray> copy =
        viewLibraryDrawing().redrawnPage(data, 0, [&](pf::Size size) {
            sized = true;
            if (!write(sizeLine(size))) {
                refused = 1;
                return false;
            }
            KVPDFParser scan(data, KVPDFParser::Isolation::InProcess);
            scan.setSizeHints(size);
            scan.parsePage(0);
            const PdfPageScan& work = *scan.database().pageScan();
            if (work.isRecordingStopped() || work.isOverDrawingBudget())
                refused = ExitTooComplex;
            return !refused;
        });
    if (refused)
        return *refused;
    if (!copy) // without a size line, nothing was to be drawn
        return sized ? 1 : ExitReplied;
    return write(*copy) ? ExitReplied : 1;
}

} // namespace pw
