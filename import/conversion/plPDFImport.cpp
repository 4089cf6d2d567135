// One import of a vector file into a drawing: data to PDF, the page, the scan, the elements.
#include "import/conversion/plPDFImport.h"

#include "document/MyDocument.h"
#include "document/files/ImportProgress.h"
#include "document/window/PreferenceCache.h"
#include "import/pdf/KVPDFParserPanels.h"
#include "import/svg/KVSvgToPdf.h"
#include "import/conversion/BoundedPdfPictureFlattener.h"
#include "import/conversion/PdfElementConversion.h"
#include "import/conversion/PdfImportSession.h"
#include "model/style/StyleAccess.h"
#include "model/database/plDatabaseManager.h"
#include "model/elements/plDatabaseShape.h"
#include "platform/document/PackageReader.h"
#include "platform/services/Localization.h"
#include "platform/services/PostScriptConverter.h"

#include <QFileInfo>
#include <QWidget>

namespace {

class PdfVectorImporter : public pw::VectorImporter {
public:
    bool canImportFromFile(const QString& path) const override {
        return plPDFImport::canImportFromFile(path);
    }
    bool isWebkitSupportingSVG() const override { return plPDFImport::isWebkitSupportingSVG(); }
    std::unique_ptr<pw::VectorImport> importFor(MyDocument& document) const override {
        return std::make_unique<plPDFImport>(document);
    }
};

// Read on every import, so a changed preference applies to the next one.
int svgImportMaxSize() {
    const int size = pw::preferenceCache().svgImportMaxSize;
    return size > 0 ? size : KVSvgToPdf::DefaultMaxWindowSize;
}

// The page cuts what reaches beyond it, in the drawing as on the page: such an element is masked
// by the page's rectangle.
plDatabaseGroup::Members cutAtPage(plDatabaseGroup::Members elements, pf::Size page) {
    const pf::Rect square(pf::ZeroPoint, page);
    for (std::shared_ptr<plDatabaseElement>& element : elements) {
        if (pf::containsRect(square, element->bounds()))
            continue;
        auto maskStyle = pw::newStyle();
        pw::setStyleFillMode(*maskStyle, pw::StyleCode::FillNone);
        pw::setStyleDashStyle(*maskStyle, pw::StyleCode::DashSolid);
        std::shared_ptr<plDatabaseElement> mask =
            plDatabaseShape::shapeCreateWithBezierPath(pf::PlatformPath::rect(square), maskStyle);
        if (std::shared_ptr<plDatabaseElement> masked =
                plDatabaseGroup::maskCreateFromElements({element, mask}))
            element = std::move(masked);
    }
    return elements;
}

// A conversion that may work for seconds (ghostscript, librsvg) waits behind the progress dialog
// of the drawing's window, which keeps painting and whose Cancel stops it.
template <class Conversion>
auto behindProgress(MyDocument* document, const Conversion& conversion) {
    std::optional<pw::ImportProgress> progress;
    if (document)
        progress.emplace(document->window());
    return conversion();
}

QString tooLarge() {
    return pf::localizedString("The file is larger than the %1 MB that can be imported.")
        .arg(plPDFImport::MaxDataBytes >> 20);
}

// The import program, started so that it gets ready while the data are brought to PDF.
std::shared_ptr<pw::PdfImportSession> startedSession() {
    auto session =
        std::make_shared<pw::PdfImportSession>(QByteArray(), KVPDFParser::defaultProcessLimits());
    session->start();
    return session;
}

} // namespace

plPDFImport::~plPDFImport() = default;

void plPDFImport::install() {
    pw::setVectorImporter(std::make_unique<PdfVectorImporter>());
    pw::setPdfPictureFlattener(std::make_unique<pw::BoundedPdfPictureFlattener>());
}

bool plPDFImport::canImportFromFile(const QString& path) {
    const QString extension = QFileInfo(path).suffix().toLower();
    return extension == QLatin1String("pdf") || extension == QLatin1String("eps") ||
           extension == QLatin1String("ai") || extension == QLatin1String("svg");
}

bool plPDFImport::isWebkitSupportingSVG() {
    return KVSvgToPdf::isWebkitSupportingSVG();
}

bool plPDFImport::failed(const QString& problem) {
    _problem = problem;
    return false;
}

bool plPDFImport::setFileToParse(const QString& path) {
    const QString type = QFileInfo(path).suffix().toLower();
    if (type == QLatin1String("svg")) {
        std::shared_ptr<pw::PdfImportSession> session = startedSession();
        QString error;
        const std::optional<QByteArray> pdf = behindProgress(_document, [&] {
            return KVSvgToPdf::convertSVGFiletoPDF(path, svgImportMaxSize(), &error);
        });
        return pdf ? setSvgPdfData(*pdf, std::move(session)) : failed(error);
    }
    const pf::Result<QByteArray> data = pf::readChosenFile(path, MaxDataBytes);
    if (!data)
        return failed(data.error());
    return setData(data.value(), type);
}

bool plPDFImport::setData(const QByteArray& data, const QString& typeName) {
    _problem.clear();
    if (data.isEmpty())
        return failed(pf::localizedString("The file is empty."));
    if (data.size() > MaxDataBytes)
        return failed(tooLarge());
    const QString type = typeName.toLower();
    if (type == QLatin1String("pdf"))
        return setPdfData(data);
    if (type == QLatin1String("eps")) {
        std::shared_ptr<pw::PdfImportSession> session = startedSession();
        const pf::Result<QByteArray> pdf =
            behindProgress(_document, [&] { return pf::PostScriptConverter::convertToPdf(data); });
        if (!pdf)
            return failed(
                pf::localizedString("The EPS file could not be converted: %1").arg(pdf.error()));
        return setPdfData(pdf.value(), std::move(session));
    }
    if (type == QLatin1String("ai")) {
        if (!setPdfData(data))
            return false;
        _possiblyIncopatibleAIFile = !_parser->isValidAdobeIllustratorFile();
        return true;
    }
    if (type == QLatin1String("svg")) {
        std::shared_ptr<pw::PdfImportSession> session = startedSession();
        QString error;
        const std::optional<QByteArray> pdf = behindProgress(_document, [&] {
            return KVSvgToPdf::convertSVGDataToPDF(data, svgImportMaxSize(), &error);
        });
        return pdf ? setSvgPdfData(*pdf, std::move(session)) : failed(error);
    }
    return failed(pf::localizedString("Files of the kind “%1” cannot be imported.").arg(typeName));
}

// The page is the document's own size (KVSvgToPdf); elements are cut at it.
bool plPDFImport::setSvgPdfData(const QByteArray& pdf,
                                std::shared_ptr<pw::PdfImportSession> started) {
    _isSvg = true;
    return setPdfData(pdf, std::move(started));
}

// An encrypted file is taken without a page choice: the callers' protection check refuses it.
bool plPDFImport::setPdfData(const QByteArray& data,
                             std::shared_ptr<pw::PdfImportSession> started) {
    // One run of the import program describes the data, draws the pages to choose from and
    // scans the chosen page.
    const std::shared_ptr<pw::PdfImportSession> session =
        started ? std::move(started)
                : std::make_shared<pw::PdfImportSession>(data, KVPDFParser::defaultProcessLimits());
    session->setData(data);
    // The page chooser is made while the program starts.
    session->start();
    KVPDFParserPanels::sharedParserPanels();
    QString message;
    const std::optional<pw::PdfImportReply> described = session->describe(&message);
    if (!described)
        return failed(message);
    const pw::PdfFileFacts& facts = described->facts;
    const bool encrypted = facts.isProtected && (facts.pageCount > 0 || data.contains("/Encrypt"));
    if (facts.isProtected && !encrypted)
        return failed(pf::localizedString("The data are not a readable PDF document."));
    _page = encrypted ? 0 : KVPDFParserPanels::sharedParserPanels().choosePage(session, facts.pageCount);
    if (_page < 0)
        return false; // cancelled
    _parser = std::make_unique<KVPDFParser>(data, _isolation);
    _parser->setFacts(facts);
    if (_isolation == KVPDFParser::Isolation::ChildProcess)
        _parser->setSession(session);
    _parser->setSizeHintsFromPDFData(unsigned(_page));
    return true;
}

bool plPDFImport::isProtected() {
    return !_parser || _parser->isProtected();
}

bool plPDFImport::parse() {
    return _parser && _parser->parsePage(unsigned(_page));
}

std::shared_ptr<plAttribute> plPDFImport::baseStyle() const {
    return _document ? _document->defaultAttribute() : nullptr;
}

plDatabaseGroup::Members plPDFImport::databaseElements() {
    if (!_parser)
        return {};
    const pw::PdfElementConversion conversion(_parser->sizeHints(), baseStyle());
    plDatabaseGroup::Members elements = conversion.elements(
        [this](const pw::PdfElementConversion::RecordVisitor& visit) {
            _parser->visitRecords(visit);
        });
    return _isSvg ? cutAtPage(std::move(elements), _parser->sizeHints()) : elements;
}

void plPDFImport::appendDatabaseElements(bool grouped) {
    if (!_document)
        return;
    plDatabaseManager& editLayer = _document->serverDispatcher();
    editLayer.setUndoActionName(pf::localizedString("Vector Graphics Import"));
    const plDatabaseGroup::Members elements = databaseElements();
    if (elements.empty())
        return;
    if (!grouped) {
        for (const std::shared_ptr<plDatabaseElement>& element : elements)
            editLayer.appendElement(element);
        return;
    }
    if (std::shared_ptr<plDatabaseElement> group = plDatabaseGroup::groupCreateFromElements(elements))
        editLayer.appendElement(group);
}

// An SVG's page is the one its conversion gave it: the document's own size.
pf::Rect plPDFImport::documentBounds() {
    return pf::Rect(pf::ZeroPoint, _parser ? _parser->sizeHints() : pf::Size());
}

void plPDFImport::displayErrors() {
    if (!_parser)
        return;
    // Over the drawing's window once it shows; an open that failed shows none.
    QWidget* drawing = _document ? _document->window() : nullptr;
    KVPDFParserPanels::displayErrors(_parser->errors(),
                                     drawing && drawing->isVisible() ? drawing : nullptr);
}
