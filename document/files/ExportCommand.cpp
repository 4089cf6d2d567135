// The export sheet and the export it ends in.
#include "document/files/ExportCommand.h"

#include "document/files/ImageExportView.h"
#include "document/MyDocument.h"

#include "model/color/KVColorProfile.h"
#include "model/database/DrawingAccess.h"
#include "model/settings/plDocumentProperty.h"

#include "platform/services/Localization.h"
#include "platform/services/QtEntryGuard.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>

namespace pw {

namespace {

// The dialog's own grid gets the options view as a last row across all its columns.
void addExtraWidget(QFileDialog& dialog, QWidget* extra) {
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        grid->addWidget(extra, grid->rowCount(), 0, 1, grid->columnCount());
        extra->show();
    }
}

} // namespace

ExportCommand::ExportCommand(MyDocument& document, ImageExportView* options)
    : _document(document), _options(options ? *options : ImageExportView::imageExportView()) {}

void ExportCommand::prepareOptions() {
    _options.setEnableSelection(!pw::selectedIndexes(_document.database()).empty());
    const std::shared_ptr<KVColorProfile> profile =
        _document.documentProperty().currentColorProfile();
    _options.setCMYKMode(profile && profile->space() == KVColorProfile::SpaceCMYK);
}

QFileDialog* ExportCommand::exportFile() {
    prepareOptions();
    auto* dialog = new QFileDialog(_document.window(), pf::localizedString("Export"));
    dialog->setObjectName(QStringLiteral("ExportSheet"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const QString name = QFileInfo(_document.displayName()).completeBaseName();
    if (!name.isEmpty())
        dialog->selectFile(name);
    _options.setSavePanel(dialog);
    addExtraWidget(*dialog, _options.exportView());
    QPointer<MyDocument> document(&_document);
    ImageExportView* options = &_options;
    DrawingExporter::Alert alert = _alert;
    QObject::connect(dialog, &QFileDialog::finished, dialog, [=](int result) {
        const QString path = dialog->selectedFiles().value(0);
        options->setSavePanel(nullptr);
        if (!document || result != QDialog::Accepted || path.isEmpty())
            return;
        // The sheet deletes itself once this signal has returned: the export runs after that,
        // from the event loop, holding nothing of the sheet.
        QTimer::singleShot(0, document, [=] {
            if (!document)
                return;
            pf::guardQtEntry(QStringLiteral("exportImagePanelDidEnd:"), nullptr, [&] {
                ExportCommand command(*document, options);
                command.setAlert(alert);
                command.exportImagePanelDidEnd(path, true);
            });
        });
    });
    dialog->open();
    return dialog;
}

void ExportCommand::exportImagePanelDidEnd(const QString& path, bool accepted) {
    if (!accepted || path.isEmpty())
        return;
    // A name asking for a type this document cannot be written in is not given another
    // extension behind the user's back ("typed.png.eps"): nothing is written, and the alert
    // says why.
    const QString unwritable = _options.unwritableTypeOfExtension(path);
    if (!unwritable.isEmpty()) {
        report(pf::localizedString("“%1” names a %2 file, which a CMYK document cannot be "
                                   "exported as. Choose TIFF, EPS or PDF, or another name.")
                   .arg(QFileInfo(path).fileName(), unwritable));
        return;
    }
    _options.chooseTypeOfExtension(path);
    exportToPath(_options.pathWithAllowedExtension(path));
}

void ExportCommand::report(const QString& message) const {
    const QString title = pf::localizedString(DrawingExporter::AlertTitle);
    if (_alert) {
        _alert(title, message);
        return;
    }
    QMessageBox box(QMessageBox::Warning, title, message, QMessageBox::Ok, _document.window());
    box.exec();
}

void ExportCommand::exportToPath(const QString& path) {
    const bool selection = _options.exportOnlySelection();
    const ExportOptions options = _options.optionsDictionary();
    const QString type = _options.exportType();
    // The render blocks the main thread; no events are handled while it runs, so nothing can
    // close the document or delete the callers under it. The sheet is painted before it starts.
    QProgressDialog progress(pf::localizedString("Exporting..."), QString(), 0, 0,
                             _document.window());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.show();
    progress.repaint();
    DrawingExporter exporter(_document.database(), _document.documentProperty(), _alert);
    exporter.exportImage(path, type, options, selection);
    progress.close();
}

} // namespace pw
