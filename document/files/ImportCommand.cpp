// The Import command.
#include "document/files/ImportCommand.h"

#include "document/commands/ImageCommands.h"
#include "document/files/ImportAlerts.h"
#include "document/files/ImportProgress.h"
#include "document/files/PictureReading.h"
#include "document/MyDocument.h"
#include "document/files/VectorImporter.h"
#include "model/images/KVImage.h"
#include "platform/services/Localization.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLineEdit>

namespace pw {

namespace {

QString importNameFilter() {
    QStringList patterns{QStringLiteral("*.pdf"), QStringLiteral("*.eps"), QStringLiteral("*.ai"),
                         QStringLiteral("*.svg")};
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    // Qt's image plugins may report formats already listed above, such as svg or pdf, and each
    // pattern should appear once.
    patterns.removeDuplicates();
    return pf::localizedString("Images and Vector Files") + QStringLiteral(" (") +
           patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

} // namespace

bool ImportCommand::isVectorFile(const QString& path) {
    // Judges by the extension alone, in any case, without opening the file. An empty path has no
    // extension and gives false.
    const QString extension = QFileInfo(path).suffix().toLower();
    return extension == QLatin1String("svg") || extension == QLatin1String("pdf") ||
           extension == QLatin1String("eps") || extension == QLatin1String("ai");
}

void ImportCommand::panelSelectionDidChange(QCheckBox& parseImport, const QString& selected) {
    // Starts afresh for each file, so unticking the box for one does not carry over to the next.
    // "plan.pdf" leaves it enabled and ticked; "photo.png" leaves it disabled and unticked, which
    // importFile then reads as a request not to parse.
    parseImport.setChecked(false);
    parseImport.setEnabled(isVectorFile(selected));
    if (parseImport.isEnabled())
        parseImport.setChecked(true);
}

void ImportCommand::importFile() {
    // The selection is cleared before the dialog opens, so it stays cleared even if the user
    // cancels.
    _document.setSelectedElements({});
    QFileDialog dialog(_document.window(), pf::localizedString("Import"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(importNameFilter());
    // The switch needs a dialog of Qt's own, whose layout takes an extra row.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* parseImport = new QCheckBox(pf::localizedString("Parse into editable elements"), &dialog);
    parseImport->setObjectName(QStringLiteral("parseImport"));
    panelSelectionDidChange(*parseImport, QString());
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(parseImport, grid->rowCount(), 0, 1, grid->columnCount());
    QObject::connect(&dialog, &QFileDialog::currentChanged, parseImport,
                     [parseImport](const QString& path) {
                         panelSelectionDidChange(*parseImport, path);
                     });
    // A name typed into the dialog is the file that will be imported, whatever the list shows.
    if (auto* nameField = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        QObject::connect(nameField, &QLineEdit::textEdited, parseImport,
                         [parseImport, &dialog](const QString& typed) {
                             panelSelectionDidChange(*parseImport,
                                                     dialog.directory().absoluteFilePath(typed));
                         });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    importFromPath(dialog.selectedFiles().constFirst(), parseImport->isChecked());
}

namespace {

bool isSvgFile(const QString& path) {
    return QFileInfo(path).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0;
}

} // namespace

bool ImportCommand::importFromPath(const QString& path, bool parse) {
    VectorImporter* importer = vectorImporter();
    // SVG is parsed whatever the switch says. Other files need the switch on and an importer that
    // accepts them, or else they are placed: "plan.pdf" with the switch off becomes a picture, and
    // so does "photo.png".
    if (isSvgFile(path) || (parse && importer && importer->canImportFromFile(path)))
        return parseFile(path);
    return placeImage(path);
}

bool ImportCommand::parseFile(const QString& path) {
    VectorImporter* importer = vectorImporter();
    // A missing importer gives the SVG message too, which fits calls from importFromPath: without
    // an importer, only SVG files get here from there.
    if (!importer || (isSvgFile(path) && !importer->isWebkitSupportingSVG())) {
        ImportAlerts::svgSupportAlert();
        return false;
    }
    const std::unique_ptr<VectorImport> import = importer->importFor(_document);
    if (!import->setFileToParse(path)) {
        // A file the importer cannot take is left quietly, unless it says why.
        if (!import->problem().isEmpty())
            ImportAlerts::cannotOpenAlert(import->problem());
        return false;
    }
    // Comes after setFileToParse, because its checks are about the file the import has just taken,
    // and before parsing, so that a refusal leaves the document without new elements.
    if (!ImportAlerts::mayParse(*import))
        return false;
    bool parsed = false;
    {
        // The inner scope ends the progress object's life before the elements are added and the
        // errors are shown.
        const ImportProgress progress(_document.window());
        parsed = import->parse();
    }
    // Elements are added only after a successful parse, whereas displayErrors below runs either
    // way, so a failed parse can still explain itself.
    if (parsed)
        import->appendDatabaseElements(true);
    import->displayErrors();
    return parsed;
}

// A file not parsed is placed as a picture, as Insert Image places it (one undo step "Insert");
// a file that cannot be read is reported here.
bool ImportCommand::placeImage(const QString& path) {
    const std::shared_ptr<KVImage> image =
        readPicture(_document.window(), pf::localizedString("Import"), path,
                    [&path] { return KVImage::imageWithContentsOfFile(path); });
    if (!image)
        return false;
    return ImageCommands(_document).insertImage(image);
}

} // namespace pw
