// PrintCommand: prints the drawing as the PDF its export gives, on a printer chosen by the user
// or into a PDF file.
#pragma once

#include "canvas/DrawingExporter.h"

#include "platform/graphics/Size.h"

#include <QString>

#include <functional>

class MyDocument;
class QWidget;

namespace pf {
class PrintJobSubmitter;
}

namespace pw {

// What the print dialog answered.
struct PrintChoice {
    bool accepted = false;
    // Print to file: the PDF is written to outputFileName instead of being sent.
    QString outputFileName;
    // Empty: the default printer.
    QString printerName;
    int copies = 1;
};

// The drawing is never rasterised for printing: it becomes one PDF page of the document's size
// (cairo, as the PDF export writes it, with no selection marks, grid or guides) which goes to
// the chosen printer as one job, or to the file the dialog named. Main thread only.
class PrintCommand {
public:
    // Shows the printer choice for a page of `pageSize` points on `window`.
    using ChoosePrinter = std::function<PrintChoice(QWidget* window, pf::Size pageSize)>;

    // `submitter` (default: CUPS) outlives the command; `choosePrinter` defaults to QPrintDialog.
    explicit PrintCommand(MyDocument& document, pf::PrintJobSubmitter* submitter = nullptr,
                          ChoosePrinter choosePrinter = {});

    void setAlert(DrawingExporter::Alert alert) { _alert = std::move(alert); }

    // Clears the selection, makes the PDF, asks for the printer and prints. Answers whether a
    // job was submitted or the file written; a cancelled dialog prints nothing, failures are
    // shown.
    bool printDocument();

    // The standard print dialog on a printer set to the page size with no margins.
    static PrintChoice runPrintDialog(QWidget* window, pf::Size pageSize);

private:
    void report(const QString& message) const;

    MyDocument& _document;
    pf::PrintJobSubmitter& _submitter;
    ChoosePrinter _choosePrinter;
    DrawingExporter::Alert _alert;
};

} // namespace pw
