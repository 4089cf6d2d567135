// Printing through the PDF the drawing exports to.
#include "document/files/PrintCommand.h"

#include "document/MyDocument.h"

#include "canvas/ExportError.h"

#include "model/settings/plDocumentProperty.h"

#include "platform/services/AtomicFile.h"
#include "platform/services/Localization.h"
#include "platform/services/PrintJobSubmitter.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace pw {

namespace {

// Without a printer Qt's dialog offers only printing to a file, without a word of why.
void sayWhenThereIsNoPrinter(QPrintDialog& dialog) {
    // With at least one printer known to the system, the dialog is left as Qt builds it.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        return;
    // The cast gives nullptr when the dialog has no layout or one that is not a box layout; the
    // note is then left out and the dialog works without it.
    auto* box = qobject_cast<QBoxLayout*>(dialog.layout());
    if (!box)
        return;
    // The dialog is the label's parent and deletes it, so nothing here has to.
    auto* note = new QLabel(pf::localizedString("No printer is set up. The drawing can be printed "
                                                "to a PDF file."),
                            &dialog);
    note->setObjectName(QStringLiteral("noPrinterNote"));
    note->setWordWrap(true);
    box->insertWidget(0, note);
}

} // namespace

// A null `submitter` falls back to the CUPS one and an empty `choosePrinter` to runPrintDialog, so
// the other methods use both without checking them.
PrintCommand::PrintCommand(MyDocument& document, pf::PrintJobSubmitter* submitter,
                           ChoosePrinter choosePrinter)
    : _document(document), _submitter(submitter ? *submitter : pf::PrintJobSubmitter::cups()),
      _choosePrinter(choosePrinter ? std::move(choosePrinter) : ChoosePrinter(&runPrintDialog)) {}

PrintChoice PrintCommand::runPrintDialog(QWidget* window, pf::Size pageSize) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QSizeF(pageSize.width, pageSize.height), QPageSize::Point));
    // Full-page mode is set before the margins, because in the standard mode a page layout does
    // not let them go below the printer's minimum.
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    QPrintDialog dialog(&printer, window);
    sayWhenThereIsNoPrinter(dialog);
    PrintChoice choice;
    // On cancel the choice goes back with its defaults, and `accepted` being false is what stops
    // printDocument.
    if (dialog.exec() != QDialog::Accepted)
        return choice;
    choice.accepted = true;
    // Only one of the two names is filled in: the file's when the dialog was set to print to a
    // file, else the printer's.
    if (printer.outputFormat() == QPrinter::PdfFormat)
        choice.outputFileName = printer.outputFileName();
    else
        choice.printerName = printer.printerName();
    choice.copies = printer.copyCount();
    return choice;
}

bool PrintCommand::printDocument() {
    // Nothing is drawn as selected, and the PDF is what export gives.
    _document.setSelectedElements({});
    // The PDF is made before the dialog opens, so a drawing that cannot be exported is reported
    // without the user first choosing a printer.
    QByteArray pdf;
    try {
        DrawingExporter exporter(_document.database(), _document.documentProperty(), _alert);
        pdf = exporter.pagePdfData();
    } catch (const ExportError& error) {
        report(error.message());
        return false;
    }
    const PrintChoice choice =
        _choosePrinter(_document.window(), _document.documentProperty().documentSize());
    if (!choice.accepted)
        return false;
    QString error;
    // A file name decides for the file, and the printer's name and the copies are then not looked
    // at.
    if (!choice.outputFileName.isEmpty()) {
        const pf::Result<void> written = pf::writeFileAtomically(choice.outputFileName, pdf);
        if (written)
            return true;
        error = written.error();
    } else {
        const pf::PrintJob job{choice.printerName, _document.displayName(), pdf, choice.copies};
        const pf::Result<int> submitted = _submitter.submit(job);
        if (submitted)
            return true;
        error = submitted.error();
    }
    // Reached only when the write or the submission failed, with `error` set by the branch that
    // was taken.
    report(error);
    return false;
}

void PrintCommand::report(const QString& message) const {
    const QString title = pf::localizedString("Print");
    // An alert given through setAlert replaces the message box; without one, the box blocks until
    // the user dismisses it.
    if (_alert) {
        _alert(title, message);
        return;
    }
    QMessageBox box(QMessageBox::Warning, title, message, QMessageBox::Ok, _document.window());
    box.exec();
}

} // namespace pw
