#include "document/pasteboard/PasteboardCommands.h"

#include "document/MyDocument.h"
#include "document/commands/SelectedElements.h"

#include "document/commands/CommandUndoStep.h"
#include "document/commands/ImageCommands.h"
#include "document/files/ImportAlerts.h"
#include "document/files/ImportProgress.h"
#include "document/files/PictureReading.h"
#include "document/files/VectorImporter.h"
#include "document/pasteboard/ElementPasteboard.h"
#include "document/window/PreferenceCache.h"

#include "canvas/plView.h"

#include "model/database/plDatabase.h"
#include "model/database/plDatabaseManager.h"
#include "model/elements/plDatabaseElement.h"
#include "model/elements/plDatabaseShape.h"
#include "model/images/KVImage.h"
#include "model/style/StyleAccess.h"

#include "platform/archives/ArchiveError.h"
#include "platform/services/Localization.h"
#include "platform/services/SystemBeep.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace {

constexpr const char* PdfMimeType = "application/pdf";
constexpr const char* PngMimeType = "image/png";
constexpr const char* SvgMimeType = "image/svg+xml";

// SVG from another program: its own type, or the document as text (editors copy it so).
std::optional<QByteArray> svgOf(const QMimeData& data) {
    if (data.hasFormat(QLatin1String(SvgMimeType)))
        return data.data(QLatin1String(SvgMimeType));
    if (!data.hasText())
        return std::nullopt;
    const QString text = data.text().trimmed();
    const bool prolog =
        text.startsWith(QLatin1String("<?xml")) || text.startsWith(QLatin1String("<!"));
    const bool svg =
        text.startsWith(QLatin1String("<svg")) || (prolog && text.contains(QLatin1String("<svg")));
    return svg ? std::optional(text.toUtf8()) : std::nullopt;
}

QByteArray pngOfPdf(const QByteArray& pdf) {
    const std::shared_ptr<KVImage> image = KVImage::imageWithData(pdf).valueOr(nullptr);
    if (!image)
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image->NSImage().qImage().save(&buffer, "PNG"))
        return {};
    return png;
}

// The selection as the clipboard offers it. Its PNG, read only by other programs, is the PDF
// drawn again through the import program and encoded: it is made when first asked for, so that
// Copy holds the window for the elements and their PDF alone.
class SelectionMimeData : public QMimeData {
public:
    QStringList formats() const override {
        QStringList types = QMimeData::formats();
        if (types.contains(QLatin1String(PdfMimeType)))
            types << QString::fromLatin1(PngMimeType);
        return types;
    }

protected:
    QVariant retrieveData(const QString& type, QMetaType preferred) const override {
        if (type != QLatin1String(PngMimeType) || !hasFormat(type))
            return QMimeData::retrieveData(type, preferred);
        if (!_png)
            _png = pngOfPdf(data(QString::fromLatin1(PdfMimeType)));
        return _png->isEmpty() ? QVariant() : QVariant(*_png);
    }

private:
    mutable std::optional<QByteArray> _png;
};

// The page is parsed by the import program as Import parses it, behind its progress dialog.
bool parsedBehindProgress(pw::VectorImport& import, QWidget* window) {
    const pw::ImportProgress progress(window);
    return import.parse();
}

// SVG is pasted as File › Import reads it, after a PDF and before an image; what cannot be read
// is said, not dropped.
void pasteSvgAsElements(MyDocument& document, const QByteArray& svg) {
    if (!pw::vectorImporter() || !pw::vectorImporter()->isWebkitSupportingSVG()) {
        pw::ImportAlerts::svgSupportAlert();
        return;
    }
    std::unique_ptr<pw::VectorImport> import = pw::vectorImporter()->importFor(document);
    if (!import->setData(svg, QStringLiteral("svg")) ||
        !parsedBehindProgress(*import, document.window())) {
        pw::ImportAlerts::cannotOpenAlert(pf::localizedString("Paste"), import->problem());
        return;
    }
    const int group = document.database().nextIndex();
    {
        // The import names the step.
        const pw::CommandUndoStep step(document.undoManager());
        import->appendDatabaseElements(true);
    }
    if (document.database().nextIndex() == group) {
        pw::ImportAlerts::cannotOpenAlert(pf::localizedString("Paste"),
                                          pf::localizedString("The SVG data draws nothing."));
        return;
    }
    // Selected, as pasted elements are.
    document.setSelectedElements({group});
}

QClipboard* clipboard() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
               ? QGuiApplication::clipboard()
               : nullptr;
}

} // namespace

namespace pw {

// --- Queries ---

bool PasteboardCommands::selectedElementSuitableForPasteboard(const plDatabase& database) {
    return !database.selectedElements().empty();
}

bool PasteboardCommands::pasteboardHasImage() {
    const QClipboard* board = clipboard();
    const QMimeData* data = board ? board->mimeData() : nullptr;
    return data &&
           (KVImage::canInitWithPasteboard(*data) ||
            data->hasFormat(QString::fromLatin1(ElementPasteboard::MimeType)) || svgOf(*data));
}

bool PasteboardCommands::clipboardOffersImage() {
    const QClipboard* board = clipboard();
    const QMimeData* data = board ? board->mimeData() : nullptr;
    return data && KVImage::canInitWithPasteboard(*data);
}

QByteArray PasteboardCommands::currentSelectionAsPDF() {
    const std::vector<int> selection = liveSelection(_document.database());
    if (selection.empty() || !_document.hasView())
        return {};
    pf::Rect area = _document.database().getElement(selection.front())->boundsWithExtra();
    for (int index : selection)
        area = pf::unionRect(area, _document.database().getElement(index)->boundsWithExtra());
    _document.database().setExportSelectionMode(true);
    QByteArray pdf;
    try {
        pdf = _document.view().pdfDataFromRect(area);
    } catch (const std::runtime_error&) {
        // An area without extent has no page: the copy offers the elements alone.
    }
    _document.database().setExportSelectionMode(false);
    return pdf;
}

// --- Writing ---

std::unique_ptr<QMimeData> PasteboardCommands::selectionMimeData() {
    std::vector<int> selection = liveSelection(_document.database());
    if (selection.empty())
        return nullptr;
    std::sort(selection.begin(), selection.end());
    std::vector<std::shared_ptr<const plDatabaseElement>> elements;
    for (int index : selection)
        elements.push_back(_document.database().getElement(index));
    auto data = std::make_unique<SelectionMimeData>();
    data->setData(QString::fromLatin1(ElementPasteboard::MimeType),
                  ElementPasteboard::archiveElements(elements));
    const QByteArray pdf = currentSelectionAsPDF();
    if (!pdf.isEmpty())
        data->setData(QString::fromLatin1(PdfMimeType), pdf);
    return data;
}

namespace {

// Puts the selection on the clipboard; false, with an alert and the clipboard as it was, when a
// picture in it cannot be archived (its stored form could not be made), so that Cut stops too.
bool copiedOrAlerted(PasteboardCommands& commands) {
    std::unique_ptr<QMimeData> data;
    try {
        data = commands.selectionMimeData();
    } catch (const pf::ArchiveError& failure) {
        pw::ImportAlerts::alert(pf::localizedString("The selection could not be copied."),
                                QString::fromUtf8(failure.what()));
        return false;
    }
    QClipboard* board = clipboard();
    if (data && board)
        board->setMimeData(data.release());
    return true;
}

} // namespace

void PasteboardCommands::copy() {
    copiedOrAlerted(*this);
}

void PasteboardCommands::cut() {
    if (!selectedElementSuitableForPasteboard(_document.database()) || !copiedOrAlerted(*this))
        return;
    const pw::CommandUndoStep step(_document.undoManager(), pf::localizedString("Cut"));
    // From a copy: each deletion takes its index out of the selection.
    for (int index : liveSelection(_document.database()))
        _document.serverDispatcher().deleteElement(index);
    _document.setSelectedElements({});
}

// --- Reading ---

void PasteboardCommands::paste() {
    const QClipboard* board = clipboard();
    if (const QMimeData* data = board ? board->mimeData() : nullptr)
        pasteFromMimeData(*data);
}

void PasteboardCommands::pasteAsImage() {
    const QClipboard* board = clipboard();
    if (const QMimeData* data = board ? board->mimeData() : nullptr)
        pasteImageFromMimeData(*data);
}

void PasteboardCommands::pasteFromMimeData(const QMimeData& data) {
    const QString elementType = QString::fromLatin1(ElementPasteboard::MimeType);
    if (data.hasFormat(elementType)) {
        pasteElements(data.data(elementType));
        return;
    }
    const QString pdfType = QString::fromLatin1(PdfMimeType);
    if (data.hasFormat(pdfType) && pw::preferenceCache().parsePastePDF && pw::vectorImporter()) {
        pastePdfAsElements(data.data(pdfType));
        return;
    }
    if (const std::optional<QByteArray> svg = svgOf(data)) {
        pasteSvgAsElements(_document, *svg);
        return;
    }
    pasteImageFromMimeData(data);
}

// Nothing reaches the drawing unless the whole archive reads back as sound elements.
bool PasteboardCommands::pasteElements(const QByteArray& archive) {
    pf::Result<std::vector<std::shared_ptr<plDatabaseElement>>> elements =
        ElementPasteboard::unarchiveElements(archive);
    if (!elements) {
        qWarning("Nothing pasted: the copied elements cannot be read: %s",
                 qPrintable(elements.error()));
        pf::beep();
        return false;
    }
    if (elements->empty())
        return false;
    const pw::CommandUndoStep step(_document.undoManager(), pf::localizedString("Paste"));
    const uint32_t layer = _document.database().currentLayer();
    std::vector<int> pasted;
    for (const std::shared_ptr<plDatabaseElement>& element : *elements) {
        pw::setStyleLayer(*element->attribute(), layer);
        pasted.push_back(_document.database().nextIndex());
        _document.serverDispatcher().appendElement(element);
    }
    _document.setSelectedElements(pasted);
    if (_document.hasView())
        _document.view().setNeedsDisplay(true);
    return true;
}

// A PDF that cannot be read places nothing: an image of it would not be what was asked for.
bool PasteboardCommands::pastePdfAsElements(const QByteArray& pdf) {
    std::unique_ptr<pw::VectorImport> import = pw::vectorImporter()->importFor(_document);
    if (!import->setData(pdf, QStringLiteral("pdf")) ||
        !parsedBehindProgress(*import, _document.window())) {
        qWarning("Nothing pasted: the PDF cannot be read: %s", qPrintable(import->problem()));
        pf::beep();
        return false;
    }
    // The import names the step.
    const pw::CommandUndoStep step(_document.undoManager());
    import->appendDatabaseElements(true);
    return true;
}

bool PasteboardCommands::pasteImageFromMimeData(const QMimeData& data) {
    if (!KVImage::canInitWithPasteboard(data))
        return false;
    const std::shared_ptr<KVImage> image =
        pw::readPicture(_document.window(), pf::localizedString("Paste"), {},
                        [&data] { return KVImage::imageWithPasteboard(data); });
    if (!image)
        return false;
    const pf::Size size =
        _document.computePreferedImageSizeForDocument(pw::ImageCommands::pointSizeOfImage(*image));
    const pw::CommandUndoStep step(_document.undoManager(), pf::localizedString("Paste"));
    _document.appendElement(plDatabaseShape::shapeCreateWithImage(
        image, pf::Point(0.0f, 0.0f), size, _document.defaultAttribute()));
    return true;
}

} // namespace pw
