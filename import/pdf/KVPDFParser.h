// KVPDFParser: turns one page of PDF data into the operation list of a KVPDFDatabase.
#pragma once

#include "import/conversion/KVPDFDatabase.h"
#include "import/pdf/PdfFileFacts.h"
#include "import/pdf/PdfOperationRecord.h"
#include "import/pdf/PdfPageScan.h"
#include "platform/graphics/Rect.h"
#include "platform/graphics/Size.h"
#include "platform/services/ProcessRunner.h"

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pw {
class PdfContentStream;
class PdfFileReader;
class PdfImportSession;
} // namespace pw

// The data is untrusted: by default qpdf, libxml2 and the scan run in the child program
// plotwright-import under the process runner's time and memory limits, and its reply is
// decoded as any untrusted archive. A child that fails or is stopped ends the page with NO and
// a line in the error list saying why.
//
// The page is read from the source file itself: resources inherited from the page tree, a
// content array joined in order, and the media box's corner moved to (0, 0) by the initial
// CTM. A page qpdf cannot reach (data it cannot open, a page tree too damaged to list the page)
// is drawn again by the PDF view library and the copy is scanned, with a line in the error
// list.
//
// The store and every nested store of the page share the parser's PdfPageScan: its errors are
// the parser's, shown after the import.
class KVPDFParser {
public:
    // Where the reading runs.
    enum class Isolation {
        ChildProcess, // in plotwright-import: for data from outside
        InProcess,    // here: for the child program itself, fuzzing and tests of the scan
    };

    explicit KVPDFParser(Isolation isolation = Isolation::ChildProcess);
    explicit KVPDFParser(QByteArray data, Isolation isolation = Isolation::ChildProcess,
                         const pw::PdfPageScan::Budgets& budgets = {});
    KVPDFParser(const KVPDFParser&) = delete;
    KVPDFParser& operator=(const KVPDFParser&) = delete;
    ~KVPDFParser();

    // The limits of the child program (lowered by tests).
    void setProcessLimits(const pf::ProcessLimits& limits) { _limits = limits; }
    const pf::ProcessLimits& processLimits() const { return _limits; }
    static pf::ProcessLimits defaultProcessLimits();

    // Gives the store the document's XMP packet, when it has a well-formed one.
    void parseMetadata();
    // Scans a content stream (a page's, or a form's or pattern cell's nested in it) into
    // `database` with the operator table; the CTM the store holds then is its default matrix.
    // NO, logged at the debug level as "PDF Parser error: %1", when the stream is nested deeper
    // than PdfContentStream::MaxDepth (with the page reported as too complex) or cannot be
    // read; what was recorded stays.
    static bool createScannerAndScan(const pw::PdfContentStream& stream, KVPDFDatabase& database);
    // Scans page `index` (from 0) into the store; YES when the scan completed (a page cut at a
    // budget, with its message, counts as completed). NO at once without data; NO with a
    // debug log line for a structural failure (no document, no such page), with a line in the
    // error list when the child program failed or was stopped.
    bool parsePage(unsigned index);
    // The page's records, in the store. The child's reply stays coded until the records are
    // first asked for here or through database().
    const std::vector<pw::PdfOperationRecord>& parsedPDF() const {
        return decodedDatabase().operations();
    }
    // Hands the page's records to `visit` in order. A reply still coded is decoded one record
    // at a time, each let go after its visit: a large page's records are never all held
    // decoded beside what is made of them.
    void visitRecords(const std::function<void(const pw::PdfOperationRecord&)>& visit) const;
    // YES when the XMP packet's Dublin Core format is "application/pdf", ignoring case.
    bool isValidAdobeIllustratorFile();
    // YES when the data is encrypted (a user or an owner password), or no document can be made
    // of it.
    bool isProtected();
    // The facts of the data as a run of the child described them already: the parser's own
    // questions (protection, page sizes, metadata) are answered from them without another run.
    void setFacts(pw::PdfFileFacts facts) { _facts = std::move(facts); }
    // The run of the import program that described the data already: the page is scanned by
    // it, under its limits, rather than by a run of its own.
    void setSession(std::shared_ptr<pw::PdfImportSession> session) { _session = std::move(session); }
    // The size hint becomes the media box size of page `index`, or 0 x 0 when there is no data
    // or no such page.
    void setSizeHintsFromPDFData(unsigned index);
    void setSizeHints(pf::Size size) { _database->graphicState().setSizeHints(size); }
    pf::Size sizeHints() const { return _database->graphicState().sizeHints(); }
    // The union of the page-space bounds of every fill and stroke (line widths not added); the
    // zero rectangle when there is none.
    pf::Rect bounds() const;
    const QStringList& errors() const { return _pageScan->errors(); }

    const QByteArray& pdfData() const { return _pdfData; }
    KVPDFDatabase& database() { return const_cast<KVPDFDatabase&>(decodedDatabase()); }
    const KVPDFDatabase& database() const { return decodedDatabase(); }

private:
    const pw::PdfFileFacts& facts();
    bool parsePageHere(unsigned index);
    bool parsePageInChild(unsigned index);
    // The store, with the records of a reply kept coded decoded into it first.
    const KVPDFDatabase& decodedDatabase() const;

    QByteArray _pdfData;
    std::shared_ptr<pw::PdfPageScan> _pageScan; // never null
    std::unique_ptr<KVPDFDatabase> _database;   // never null; shares _pageScan
    // The child's records, counted by _pageScan, not yet in the store.
    mutable pw::PdfRecordCoding::CodedRecords _codedRecords;
    Isolation _isolation;
    pf::ProcessLimits _limits;
    std::optional<pw::PdfFileFacts> _facts; // read once
    std::shared_ptr<pw::PdfImportSession> _session; // null: each question runs the program once
    // The session whose last question was the scan: stopped, its child reaped with the parser.
    std::shared_ptr<pw::PdfImportSession> _finishedSession;
    // The file a scan here read, let go with the parser: freeing a large page's objects takes
    // a tenth of its scan, which the import program's reply need not wait for.
    std::unique_ptr<pw::PdfFileReader> _scannedFile;
};
