// The PDF page parser: facts of the file, the page's scan here or in the import process.
#include "import/pdf/KVPDFParser.h"

#include "import/pdf/PdfContentStream.h"
#include "import/pdf/PdfFileReader.h"
#include "import/conversion/PdfImportProcess.h"
#include "import/conversion/PdfImportSession.h"
#include "import/pdf/PdfOperators.h"
#include "import/pdf/PdfScanner.h"
#include "import/pdf/ViewLibraryDrawing.h"
#include "platform/services/Localization.h"
#include "platform/services/Logging.h"

#include <climits>
#include <stdexcept>

namespace {

// A structural failure of parsePage(), logged and never shown.
struct ParserFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void logParserError(const QString& reason) {
    pf::logDebug(QStringLiteral("PDF Parser error: %1").arg(reason));
}

// Fills whose gradient the model's two colours cannot hold come in as pictures of it: said
// once for the page.
void reportGradientPictures(const KVPDFDatabase& page) {
    if (page.fillsWithGradientPictures())
        page.pageScan()->addError(pf::localizedString(
            "A gradient of more than two colours, with a focal point, an end not extended or "
            "an oval or slanted shape came in as a picture inside its shape."));
}

} // namespace

// Without data no child is ever started: facts() reads the empty bytes here and parsePage()
// returns NO at once.
KVPDFParser::KVPDFParser(Isolation isolation) : KVPDFParser(QByteArray(), isolation) {}

// Members are initialised in the order the header declares them, so _pageScan must stay declared
// before _database, which is built from it.
KVPDFParser::KVPDFParser(QByteArray data, Isolation isolation,
                         const pw::PdfPageScan::Budgets& budgets)
    : _pdfData(std::move(data)), _pageScan(std::make_shared<pw::PdfPageScan>(budgets)),
      _database(std::make_unique<KVPDFDatabase>(_pageScan)), _isolation(isolation),
      _limits(defaultProcessLimits()) {}

// Defined here because the header only forward-declares PdfFileReader, and the unique_ptr needs
// the complete type to delete it.
KVPDFParser::~KVPDFParser() = default;

// A hostile page ends by the scan's budgets (PdfPageScan) in a few seconds; these are the last
// guards, above what a real page within the budgets needs: a page of 100,000 shapes, 10,000 of
// them pictures, takes 35 s of processor time, 1.3 GB resident and more than 2 GiB of address
// space.
pf::ProcessLimits KVPDFParser::defaultProcessLimits() {
    pf::ProcessLimits limits;
    limits.timeoutMs = 180000;
    // 3 GiB, and 512 MiB for the output below; the int64_t keeps the shift from overflowing an
    // int.
    limits.memoryBytes = int64_t{3} << 30;
    limits.maxOutputBytes = int64_t{512} << 20;
    return limits;
}

// The first answer is kept, a failed one too, so later questions neither start another run nor add
// the message a second time.
const pw::PdfFileFacts& KVPDFParser::facts() {
    if (_facts)
        return *_facts;
    if (_pdfData.isEmpty() || _isolation == Isolation::InProcess) {
        _facts = pw::PdfFileFacts::read(_pdfData);
        return *_facts;
    }
    QString message;
    // A session that is set is asked first, since its program already holds the data; otherwise a
    // run is started for this one question.
    if (std::optional<pw::PdfImportReply> reply =
            _session ? _session->describe(&message)
                     : pw::PdfImportProcess::describe(_pdfData, _limits, &message)) {
        _facts = reply->facts;
    } else {
        _facts = pw::PdfFileFacts(); // nothing could be read: protected, no pages
        _pageScan->addError(message);
    }
    return *_facts;
}

void KVPDFParser::parseMetadata() {
    if (_pdfData.isEmpty())
        return;
    // Data without usable metadata leaves the store's metadata as it was.
    if (const std::optional<QByteArray>& metadata = facts().metadata)
        _database->setMetadata(*metadata);
}

// The answer rests on the metadata's format alone, and asking also puts the metadata into the
// store.
bool KVPDFParser::isValidAdobeIllustratorFile() {
    parseMetadata();
    return !_pdfData.isEmpty() && facts().metadataFormatIsPdf;
}

bool KVPDFParser::isProtected() {
    return facts().isProtected;
}

void KVPDFParser::setSizeHintsFromPDFData(unsigned index) {
    // Cleared first, so that an index past the last page leaves 0 x 0 rather than the size of an
    // earlier page.
    setSizeHints({});
    if (_pdfData.isEmpty())
        return;
    const std::vector<pf::Size>& sizes = facts().pageSizes;
    if (index < sizes.size())
        setSizeHints(sizes[index]);
}

pf::Rect KVPDFParser::bounds() const {
    // The union is kept in doubles as two corners and narrowed to float only at the end; it stays
    // unset until a first box is found, so that the origin is not drawn into it.
    std::optional<std::array<double, 4>> united;
    visitRecords([&united](const pw::PdfOperationRecord& record) {
        if (record.operation != pw::PdfOperationKind::fill &&
            record.operation != pw::PdfOperationKind::stroke)
            return;
        const KVPDFGraphicState& state = record.graphicState;
        // Each path is taken through the matrix recorded with it, so boxes made under different
        // matrices can be united.
        const auto box = state.bp().transformed(state.currentMatrix()).boundsD();
        if (!box)
            return;
        if (!united)
            united = box;
        else
            united = std::array<double, 4>{
                std::min((*united)[0], (*box)[0]), std::min((*united)[1], (*box)[1]),
                std::max((*united)[2], (*box)[2]), std::max((*united)[3], (*box)[3])};
    });
    if (!united)
        return {};
    // Corners become origin and size: boxes (0, 0, 10, 10) and (5, -5, 20, 8) unite to (0, -5, 20,
    // 10), returned as origin (0, -5) and size 20 x 15.
    const auto [x0, y0, x1, y1] = *united;
    return {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0),
            static_cast<float>(y1 - y0)};
}

bool KVPDFParser::parsePage(unsigned index) {
    if (_pdfData.isEmpty())
        return false;
    return _isolation == Isolation::InProcess ? parsePageHere(index) : parsePageInChild(index);
}

bool KVPDFParser::parsePageInChild(unsigned index) {
    QString message;
    constexpr auto Coded = pw::PdfImportReply::RecordForm::Coded;
    std::optional<pw::PdfImportReply> reply =
        _session ? _session->parse(index, sizeHints(), &message, Coded)
                 : pw::PdfImportProcess::parse(_pdfData, index, sizeHints(), _limits, &message,
                                               Coded);
    // The scan is the last question: the program ends while the records are taken in.
    if (_session) {
        // This happens whether or not the scan gave a reply. Moving the session away leaves
        // _session null, so a further parsePage() runs a program of its own.
        _session->finish();
        _finishedSession = std::move(_session);
    }
    if (!reply) {
        _pageScan->addError(message);
        return false;
    }
    for (const QString& error : reply->errors)
        _pageScan->addError(error);
    // The records stay coded only when the store is empty, no other reply is waiting and the page
    // scan accepts their number and bytes as a whole. The scan is asked last, so it is not
    // consulted when one of the first two conditions already fails.
    pw::PdfRecordCoding::CodedRecords& records = reply->codedOperations;
    if (_database->operations().empty() && _codedRecords.empty() &&
        _pageScan->takeCodedRecords(int64_t(records.size()), records.byteCount()))
        _codedRecords = std::move(records);
    else // each as the budgets let it in
        records.forEach([this](pw::PdfOperationRecord&& record) {
            _database->appendRecordedOperation(std::move(record));
        });
    // The child's verdict comes after its errors and records are taken in, so a page that ends
    // with NO can still leave records.
    return reply->parsed;
}

// Const to callers, but the first call after a coded reply fills the store and empties
// _codedRecords, both of which const methods may change here; later calls return at once.
const KVPDFDatabase& KVPDFParser::decodedDatabase() const {
    if (!_codedRecords.empty()) {
        std::vector<pw::PdfOperationRecord> records = _codedRecords.decodedAll();
        // The coded form is let go before the store grows, so the two are not held together. The
        // records were counted when the reply was taken, hence appendCountedOperation() below.
        _codedRecords = {};
        for (pw::PdfOperationRecord& record : records)
            _database->appendCountedOperation(std::move(record));
    }
    return *_database;
}

void KVPDFParser::visitRecords(
    const std::function<void(const pw::PdfOperationRecord&)>& visit) const {
    // Visiting leaves the coded records in place and the store empty, so it can be repeated, and
    // decodedDatabase() can still decode them later.
    if (!_codedRecords.empty()) {
        _codedRecords.forEach([&visit](pw::PdfOperationRecord&& record) { visit(record); });
        return;
    }
    for (const pw::PdfOperationRecord& record : _database->operations())
        visit(record);
}

bool KVPDFParser::parsePageHere(unsigned index) {
    try {
        _scannedFile = std::make_unique<pw::PdfFileReader>(_pdfData);
        // Without the clamp, index 4294967295 would become -1 and slip past the page count test;
        // clamped to INT_MAX it is refused.
        int pageIndex = static_cast<int>(std::min<unsigned>(index, INT_MAX));
        // An index past the last listed page comes here as well, since a damaged page tree may
        // list too few.
        if (!_scannedFile->isOpen() || pageIndex >= _scannedFile->pageCount()) {
            // A copy drawn by the view library, whose one page is the page asked for.
            const std::optional<QByteArray> copy = pw::viewLibraryDrawing().redrawnPage(
                _pdfData, pageIndex, [](pf::Size) { return true; });
            if (!copy)
                throw ParserFailure("Impossibile to create the PDF Document");
            _scannedFile = std::make_unique<pw::PdfFileReader>(*copy);
            pageIndex = 0;
            _pageScan->addError(pf::localizedString(
                "The file is damaged: the page was imported from a copy drawn again, whose "
                "fonts and text may differ."));
        }
        const pw::PdfFileReader& source = *_scannedFile;
        // Asked again because the reader may now be the one of the redrawn copy, which has to open
        // too.
        if (!source.isOpen() || pageIndex >= source.pageCount())
            throw ParserFailure("Impossibile to create the PDF Document");
        QPDFObjectHandle page = source.page(pageIndex);
        if (!page.isDictionary())
            throw ParserFailure("Invalid page");
        const pw::PdfContentStream content = pw::PdfContentStream::forPage(page, *_pageScan);
        // The media box's corner becomes the page's origin, and the page is turned and scaled
        // as viewers show it.
        if (const auto geometry = source.geometry(pageIndex))
            _database->graphicState().setCurrentMatrix(geometry->userToPage());
        // The matrix must be in the store before this call, which takes it as the default matrix.
        // A page without geometry is scanned with the matrix the store already had.
        if (!createScannerAndScan(content, *_database))
            throw ParserFailure("Scanner failed");
        reportGradientPictures(*_database);
        return true;
    } catch (const std::bad_alloc&) {
        // bad_alloc is itself a std::exception, so it must be caught first; otherwise running out
        // of memory would pass for a damaged page.
        throw;
    } catch (const std::exception& failure) {
        // Exceptions qpdf throws for broken objects end here as well as ParserFailure.
        logParserError(QString::fromUtf8(failure.what()));
        return false;
    }
}

bool KVPDFParser::createScannerAndScan(const pw::PdfContentStream& stream,
                                       KVPDFDatabase& database) {
    // PdfContentStream::nested() already refuses content this deep; this test also holds for
    // streams made directly with forStream().
    if (stream.depth() > pw::PdfContentStream::MaxDepth) {
        database.pageScan()->reportTooComplex();
        logParserError(QStringLiteral("Scanner failed: content nested too deeply"));
        return false;
    }
    // Taken before the scan, because the content's own operators change the current matrix.
    database.setDefaultMatrix(database.graphicState().currentMatrix());
    pw::PdfScanner scanner(stream, pw::pdfOperatorTable(), database);
    if (!scanner.scan()) {
        logParserError(QStringLiteral("Scanner failed"));
        return false;
    }
    return true;
}
