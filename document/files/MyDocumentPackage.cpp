// The document's package: its kind, reading it back and writing it with its preview.
#include "document/MyDocument.h"
#include "document/ModelLink.h"

#include "canvas/kvRuler.h"

#include "canvas/DrawingExporter.h"
#include "canvas/ExportError.h"
#include "document/files/ImportAlerts.h"
#include "document/files/ImportProgress.h"
#include "document/files/KeptFontsEntry.h"
#include "model/database/plDatabase.h"
#include "model/elements/plDatabaseGroup.h"
#include "model/images/KVImage.h"
#include "model/images/PictureProblems.h"
#include "model/settings/plDocumentProperty.h"
#include "model/style/plAttribute.h"

#include "platform/archives/ArchiveError.h"
#include "platform/archives/EncodedArchive.h"
#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"
#include "platform/graphics/PdfRecording.h"
#include "platform/services/Localization.h"
#include "platform/services/WorkerThreads.h"

namespace {

const char* const SettingsKey = "DocumentProperty";
const char* const DatabaseKey = "Database";

// Generous for any drawing, small enough that a hostile package cannot exhaust memory.
constexpr qint64 MaxArchiveSize = qint64(256) << 20;
constexpr qint64 MaxPreviewSize = qint64(64) << 20;

// The fill pictures of `elements` and of the groups' members within them.
void collectPictures(const plDatabaseGroup::Members& elements,
                     std::vector<std::shared_ptr<KVImage>>& pictures) {
    for (const std::shared_ptr<plDatabaseElement>& element : elements) {
        if (const std::shared_ptr<plAttribute>& style = element->attribute())
            if (const std::shared_ptr<KVImage>& picture = style->fillImage())
                pictures.push_back(picture);
        if (const auto* group = dynamic_cast<const plDatabaseGroup*>(element.get()))
            collectPictures(group->elementsInGroup(), pictures);
    }
}

std::vector<std::shared_ptr<KVImage>> picturesOf(const plDatabase& database) {
    plDatabaseGroup::Members elements;
    for (int i = 0; i < database.count(); ++i)
        elements.push_back(database.getElement(i));
    std::vector<std::shared_ptr<KVImage>> pictures;
    collectPictures(elements, pictures);
    return pictures;
}

// A model object the document owns, handed to the archiver without giving it ownership.
std::shared_ptr<const pf::Coding> borrowed(const pf::Coding& object) {
    return std::shared_ptr<const pf::Coding>(std::shared_ptr<void>(), &object);
}

// Within one process only: the hash tells archives apart, it is never stored.
size_t archiveHash(const QByteArray& archive) {
    return qHash(QByteArrayView(archive), 0);
}

// Reads the live drawing, so on the main thread; what it gives may be written out anywhere.
pf::EncodedArchive encodedContents(const plDocumentProperty& settings, const plDatabase& database) {
    pf::KeyedArchiver coder;
    coder.encodeObject(borrowed(settings), SettingsKey);
    coder.encodeObject(borrowed(database), DatabaseKey);
    return coder.finishEncoding();
}

QString previewFailure(const QString& reason) {
    return pf::localizedString("The preview of the drawing could not be made: %1").arg(reason);
}

// The preview's PDF written from its recording (on any thread), or why it is not there as the
// user reads it.
pf::Result<QByteArray> previewOrFailure(const pf::Result<QByteArray>& written) {
    if (!written)
        return pf::Failure{previewFailure(written.error())};
    return written.value();
}

// The page preview recorded, its PDF to be written.
pf::Result<pf::RecordedPdf> previewRecording(plDatabase& database,
                                             const plDocumentProperty& settings) {
    try {
        return pw::DrawingExporter(database, settings).pagePdfRecording();
    } catch (const pw::ExportError& failure) {
        return pf::Failure{previewFailure(failure.message())};
    }
}

bool isPackageTypeName(const QString& typeName) {
    return typeName.compare(QLatin1String(MyDocument::TypeName), Qt::CaseInsensitive) == 0;
}

} // namespace

// The preview is made again at every save (derived): a damaged one never keeps the drawing from
// opening. The kept fonts are there only when the drawing's text uses one; a program that does
// not read them opens the drawing with that text in other fonts.
pf::PackageFormat MyDocument::packageFormat() {
    return pf::PackageFormat{
        QString::fromLatin1(PackageExtension),
        QString::fromLatin1(ArchiveEntry),
        {{QString::fromLatin1(ArchiveEntry), MaxArchiveSize},
         {QString::fromLatin1(PreviewEntry), MaxPreviewSize, true},
         {QString::fromLatin1(pw::KeptFontsEntry::Path), pw::KeptFontsEntry::MaxSize}}};
}

pf::DocumentType MyDocument::documentType() {
    pf::DocumentType type;
    type.name = QString::fromLatin1(TypeName);
    type.description = pf::localizedString("Plotwright Drawing");
    type.extensions = {QString::fromLatin1(PackageExtension)};
    type.package = packageFormat();
    type.makeDocument = [] {
        auto document = std::make_unique<MyDocument>();
        document->makeWindowControllers();
        return std::unique_ptr<pf::Document>(std::move(document));
    };
    return type;
}

pf::DocumentType pw::DrawingPackage::documentType() {
    return MyDocument::documentType();
}

bool MyDocument::readFromFileWrapper(const pf::FileWrapper& wrapper, const QString& typeName,
                                     QString* error) {
    if (isImportTypeName(typeName)) {
        const pf::Result<void> imported = readFromImportedFile(wrapper, typeName);
        *error = imported ? QString() : imported.error();
        return imported.ok();
    }
    if (!isPackageTypeName(typeName)) {
        *error = pf::localizedString("This program does not open files of this kind.");
        return false;
    }
    const pf::FileWrapper* archive = wrapper.fileWrapperAtPath(QString::fromLatin1(ArchiveEntry));
    if (!archive || !archive->isRegularFile()) {
        *error = pf::localizedString("The package has no “%1” file.")
                     .arg(QString::fromLatin1(ArchiveEntry));
        return false;
    }
    // The text of the drawing lays out in its kept fonts from the start.
    QStringList fontProblems;
    if (const pf::FileWrapper* fonts =
            wrapper.fileWrapperAtPath(QString::fromLatin1(pw::KeptFontsEntry::Path));
        fonts && fonts->isRegularFile())
        fontProblems = pw::KeptFontsEntry::keep(fonts->regularFileContents());
    std::shared_ptr<plDocumentProperty> settings;
    std::shared_ptr<plDatabase> database;
    const PictureProblems pictures;
    // PDF and EPS pictures are drawn again by helper programs as they are read: one Cancel
    // ends the open, and all of them share one bound of work.
    const pw::ImportProgress progress(nullptr, pw::PackagePicturesProcessorTime);
    try {
        pf::KeyedUnarchiver coder(archive->regularFileContents());
        settings = coder.decodeObjectOfClass<plDocumentProperty>(SettingsKey);
        database = coder.decodeObjectOfClass<plDatabase>(DatabaseKey);
    } catch (const pf::ArchiveError& failure) {
        *error = pf::localizedString("The drawing is damaged: %1")
                     .arg(QString::fromUtf8(failure.what()));
        return false;
    }
    if (progress.cancelled()) {
        *error = pf::localizedString("Opening was cancelled while its pictures were read; "
                                     "nothing was changed.");
        return false;
    }
    // The database's decoder already guarantees a layer and a current layer that exists.
    if (!settings || !database) {
        *error = pf::localizedString("The drawing is damaged: “%1” is missing.")
                     .arg(QString::fromLatin1(!settings ? SettingsKey : DatabaseKey));
        return false;
    }
    replaceContents(std::move(settings), std::move(database));
    _lastPreview = {};
    const pf::FileWrapper* preview = wrapper.fileWrapperAtPath(QString::fromLatin1(PreviewEntry));
    if (preview && preview->isRegularFile() && !preview->regularFileContents().isEmpty()) {
        const QByteArray& contents = archive->regularFileContents();
        _lastPreview = {archiveHash(contents), contents.size(), preview->regularFileContents()};
    }
    if (!pictures.problems().isEmpty())
        pw::ImportAlerts::pictureProblemsAlert(pictures.problems());
    if (!fontProblems.isEmpty())
        pw::ImportAlerts::alert(pf::localizedString("Open Document"), fontProblems.join('\n'));
    return true;
}

void MyDocument::replaceContents(std::shared_ptr<plDocumentProperty> settings,
                                 std::shared_ptr<plDatabase> database) {
    const bool observed = _isObserving;
    stopObserving();
    _documentProperty->setDocument(nullptr);
    _database->setDocument(nullptr);
    _documentProperty = std::move(settings);
    _database = std::move(database);
    _documentProperty->setDocument(_modelLink.get());
    _database->setDocument(_modelLink.get());
    // The rulers count in the unit the read settings hold, and never read the settings gone.
    for (kvRuler* ruler : {_horizontalRuler, _verticalRuler})
        if (ruler)
            ruler->setDocumentProperty(_documentProperty.get());
    _database->changeColorprofile(_documentProperty->currentColorProfile());
    // Undo steps recorded against the old drawing mean nothing to the new one.
    undoManager().removeAllActions();
    if (observed)
        startObserving();
    if (canvasIsUp())
        setNeedToUpdateEverything();
}

QByteArray MyDocument::archivedContents() const {
    return encodedContents(*_documentProperty, *_database).data();
}

pf::Result<QByteArray> MyDocument::previewPdf() {
    const pf::Result<pf::RecordedPdf> recorded = previewRecording(*_database, *_documentProperty);
    if (!recorded)
        return pf::Failure{recorded.error()};
    return previewOrFailure(recorded->pdfData());
}

pf::Result<QByteArray> MyDocument::previewPdfOfArchive(const QByteArray& archive) {
    const size_t hash = archiveHash(archive);
    if (_lastPreview.archiveSize == archive.size() && _lastPreview.archiveHash == hash)
        return _lastPreview.preview;
    pf::Result<QByteArray> preview = previewPdf();
    if (preview && !preview->isEmpty())
        _lastPreview = {hash, archive.size(), *preview};
    return preview;
}

bool MyDocument::previewMayBeKept() const {
    return !_lastPreview.preview.isEmpty() && !isDocumentEdited();
}

// The drawing is encoded and its preview recorded here first, as only this thread reads the
// drawing; then one worker writes the encoded values out while another writes the preview's PDF
// from its recording. This thread waits for both: the recording shows the drawing's own pictures
// and fonts, which nothing may change meanwhile, and it is let go here.
pf::Result<std::pair<QByteArray, QByteArray>> MyDocument::archiveAndPreviewTogether() {
    const pf::WorkerResult<QByteArray> writing = pf::WorkerThreads::background().run(
        encodedContents(*_documentProperty, *_database),
        [](const pf::EncodedArchive& encoded) { return encoded.data(); });
    const pf::Result<pf::RecordedPdf> recorded = previewRecording(*_database, *_documentProperty);
    // Declared after the recording: the handle waits for the worker before the recording goes.
    pf::WorkerResult<pf::Result<QByteArray>> previewing;
    if (recorded)
        previewing = pf::WorkerThreads::background().run(
            &*recorded, [](const pf::RecordedPdf* pages) { return pages->pdfData(); });
    QByteArray archive = writing.get();
    const size_t hash = archiveHash(archive);
    if (_lastPreview.archiveSize == archive.size() && _lastPreview.archiveHash == hash)
        return std::pair{std::move(archive), _lastPreview.preview};
    if (!recorded)
        return pf::Failure{recorded.error()};
    pf::Result<QByteArray> drawn = previewOrFailure(previewing.get());
    if (!drawn)
        return pf::Failure{drawn.error()};
    if (!drawn->isEmpty())
        _lastPreview = {hash, archive.size(), *drawn};
    return std::pair{std::move(archive), std::move(drawn).value()};
}

std::optional<pf::FileWrapper> MyDocument::fileWrapperOfType(const QString& typeName,
                                                             QString* error) {
    if (!isPackageTypeName(typeName)) {
        *error = pf::localizedString("Documents of the kind “%1” cannot be saved.").arg(typeName);
        return std::nullopt;
    }
    QByteArray archive;
    pf::Result<QByteArray> preview = QByteArray();
    // A picture whose stored form could not be made refuses to be archived empty.
    try {
        KVImage::makeStoredForms(picturesOf(*_database));
        if (previewMayBeKept()) {
            archive = archivedContents();
            preview = previewPdfOfArchive(archive);
        } else if (auto both = archiveAndPreviewTogether()) {
            archive = std::move(both->first);
            preview = std::move(both->second);
        } else {
            preview = pf::Failure{both.error()};
        }
    } catch (const pf::ArchiveError& failure) {
        *error = pf::localizedString("The drawing could not be saved: %1")
                     .arg(QString::fromUtf8(failure.what()));
        return std::nullopt;
    }
    if (!preview) {
        *error = preview.error();
        return std::nullopt;
    }
    if (preview->isEmpty())
        return std::nullopt;
    pf::FileWrapper package = pf::FileWrapper::directory();
    QStringList fontsLeftOut;
    QByteArray fonts = pw::KeptFontsEntry::of(archive, &fontsLeftOut);
    if (!fontsLeftOut.isEmpty())
        pw::ImportAlerts::alert(
            pf::localizedString("Save Document"),
            pf::localizedString("The fonts the drawing keeps from the files it imported pass "
                                "the %1 MB a document holds. These were left out of the saved "
                                "document, and their text will open in other fonts: %2.")
                .arg((pw::KeptFontsEntry::MaxSize >> 20) - 1)
                .arg(fontsLeftOut.join(QStringLiteral(", "))));
    package.addRegularFile(QString::fromLatin1(ArchiveEntry), std::move(archive));
    package.addRegularFileAtPath(QString::fromLatin1(PreviewEntry), std::move(preview).value());
    if (!fonts.isEmpty())
        package.addRegularFileAtPath(QString::fromLatin1(pw::KeptFontsEntry::Path),
                                     std::move(fonts));
    return package;
}
