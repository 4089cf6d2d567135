// compare-work: one piece of work per run, so that bench/compare can time it as a whole process
// beside the peer program doing the same.
//   generate <count> <folder>       drawing-<count>.plotdoc and its PDF export drawing-<count>.pdf
//   save-open <package> <package>   open a saved drawing and save it elsewhere
//   export-png <package> <file>     export at 300 dpi
//   export-pdf <package> <file>
//   import-pdf <file.pdf>           import its first page into a new drawing
// Tracing has a program of its own, compare-trace, which links only the tracer.
#include "bench/GeneratedDrawing.h"

#include "canvas/DrawingExporter.h"
#include "document/MyDocument.h"
#include "document/window/ProgramStart.h"
#include "import/conversion/plPDFImport.h"
#include "model/settings/plDocumentProperty.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

namespace {

int failed(const QString& message) {
    std::fprintf(stderr, "compare-work: %s\n", qPrintable(message));
    return 1;
}

pw::DrawingExporter exporterOf(MyDocument& document) {
    return pw::DrawingExporter(document.database(), document.documentProperty(),
                               [](const QString&, const QString& message) {
                                   std::fprintf(stderr, "export failed: %s\n", qPrintable(message));
                               });
}

int generate(int count, const QString& folder) {
    MyDocument document;
    plDocumentProperty& settings = document.documentProperty();
    settings.setCustomDocumentSize(true);
    settings.setDocumentWidth(pwbench::DrawingWidth);
    settings.setDocumentHeight(pwbench::DrawingHeight);
    pwbench::appendGeneratedShapes(document.database(), count);
    const QString stem = QDir(folder).filePath(QStringLiteral("drawing-%1").arg(count));
    QString error;
    if (!document.saveToFile(stem + ".plotdoc", MyDocument::documentType(), &error))
        return failed(error);
    exporterOf(document).exportImage(stem + ".pdf", pw::DrawingExporter::PDFType, {}, false);
    return 0;
}

bool open(MyDocument& document, const QString& path) {
    QString error;
    if (document.readFromFile(path, MyDocument::documentType(), &error))
        return true;
    failed(error);
    return false;
}

int saveOpen(const QString& from, const QString& to) {
    MyDocument document;
    if (!open(document, from))
        return 1;
    QString error;
    return document.saveToFile(to, MyDocument::documentType(), &error) ? 0 : failed(error);
}

int exportTo(const QString& from, const QString& to, bool png) {
    MyDocument document;
    if (!open(document, from))
        return 1;
    pw::ExportOptions options;
    options.resolution = 300;
    options.transparentImage = false;
    exporterOf(document).exportImage(to, png ? "public.png" : pw::DrawingExporter::PDFType,
                                     options, false);
    return 0;
}

int importPdf(const QString& path) {
    MyDocument document;
    plPDFImport import(document);
    if (!import.setFileToParse(path) || !import.parse())
        return failed(import.problem());
    std::printf("%zu elements\n", import.databaseElements().size());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const QStringList arguments = [&] {
        QStringList list;
        for (int i = 1; i < argc; ++i)
            list << QString::fromLocal8Bit(argv[i]);
        return list;
    }();
    const QString work = arguments.value(0);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    pw::ProgramStart program;
    if (work == "generate" && arguments.size() == 3)
        return generate(arguments[1].toInt(), arguments[2]);
    if (work == "save-open" && arguments.size() == 3)
        return saveOpen(arguments[1], arguments[2]);
    if ((work == "export-png" || work == "export-pdf") && arguments.size() == 3)
        return exportTo(arguments[1], arguments[2], work == "export-png");
    if (work == "import-pdf" && arguments.size() == 2)
        return importPdf(arguments[1]);
    return failed("usage: see the top of bench/work/CompareWork.cpp");
}
