// Vector files (PDF, EPS, Illustrator, SVG) opened as new drawings.
#include "document/MyDocument.h"

#include "document/files/ImportAlerts.h"
#include "document/files/ImportProgress.h"
#include "document/files/VectorImporter.h"
#include "model/database/DrawingAccess.h"
#include "model/settings/plDocumentProperty.h"
#include "platform/document/FileWrapper.h"
#include "platform/services/Localization.h"
#include "platform/services/PostScriptConverter.h"

#include <QTimer>

namespace {

const char* const ImportTypeNames[] = {"pdf", "eps", "ai", "svg"};

bool parsedBehindProgress(pw::VectorImport& import) {
    const pw::ImportProgress progress(nullptr);
    return import.parse();
}

} // namespace

std::vector<pf::DocumentType> MyDocument::importDocumentTypes() {
    std::vector<pf::DocumentType> types;
    for (const char* name : ImportTypeNames) {
        pf::DocumentType type = documentType();
        type.name = QString::fromLatin1(name);
        type.description = pf::localizedString("%1 File").arg(type.name.toUpper());
        type.extensions = {type.name};
        // Not a package: read as one file, and saved only as a drawing of our own.
        type.package.reset();
        type.maxFileSize = pf::PostScriptConverter::MaxPdfBytes;
        types.push_back(std::move(type));
    }
    return types;
}

bool MyDocument::isImportTypeName(const QString& typeName) {
    for (const char* name : ImportTypeNames)
        if (typeName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The document keeps the imported file's name only for its title: its type is not writable, so
// the first save asks where, proposing that name, and nothing is written beside the file.
// Failures are told here; the empty message keeps the caller from telling them again.
pf::Result<void> MyDocument::readFromImportedFile(const pf::FileWrapper& wrapper,
                                                  const QString& typeName) {
    const pf::Failure toldTheUser;
    pw::VectorImporter* importer = pw::vectorImporter();
    const bool isSvg = typeName.compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0;
    if (isSvg && (!importer || !importer->isWebkitSupportingSVG())) {
        pw::ImportAlerts::svgSupportAlert();
        return toldTheUser;
    }
    if (!importer)
        return pf::Failure{pf::localizedString("This program does not open files of this kind.")};
    std::unique_ptr<pw::VectorImport> import = importer->importFor(*this);
    // An SVG read from its file may draw the images beside it.
    const bool taken = isSvg && !fileName().isEmpty()
                           ? import->setFileToParse(fileName())
                           : import->setData(wrapper.regularFileContents(), typeName);
    if (!taken) {
        if (!import->problem().isEmpty())
            pw::ImportAlerts::cannotOpenAlert(import->problem());
        return toldTheUser;
    }
    if (!pw::ImportAlerts::mayParse(*import) || !parsedBehindProgress(*import)) {
        import->displayErrors();
        return toldTheUser;
    }
    if (std::shared_ptr<plDatabaseElement> group =
            plDatabaseGroup::groupCreateFromElements(import->databaseElements()))
        pw::appendElement(*_database, group);
    const pf::Rect bounds = import->documentBounds();
    const pf::Size page(bounds.origin.x + bounds.size.width, bounds.origin.y + bounds.size.height);
    if (page.width > 0.0f && page.height > 0.0f) {
        _documentProperty->setCustomDocumentSize(false);
        _documentProperty->setPrintPaperSize(page);
        _documentProperty->setCustomDocumentSize(true);
    }
    // The messages are shown once the new drawing's window has come up, over it; a drawing
    // closed before then takes them along.
    QTimer::singleShot(0, this, [told = std::shared_ptr<pw::VectorImport>(std::move(import))] {
        told->displayErrors();
    });
    if (canvasIsUp())
        setNeedToUpdateEverything();
    return {};
}
