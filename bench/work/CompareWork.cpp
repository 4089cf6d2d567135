// compare-work: one piece of work per run, so that bench/compare can time it as a whole process
// beside the peer program doing the same.
//   generate <count> <folder>       drawing-<count>.plotdoc, its PDF export drawing-<count>.pdf
//                                   and the same shapes as plain SVG, drawing-<count>.svg
//   save-open <package> <package>   open a saved drawing and save it elsewhere
//   save-edited <package> <package> the same with one shape's fill changed before the save
//   export-png <package> <file>     export at 300 dpi
//   export-pdf <package> <file>
//   import-pdf <file> [drawn.pdf]   import the first page of a PDF (or an SVG) into a new
//                                   drawing, and export it on a page of the imported size when asked
//   import-page <file.pdf> [drawn.pdf]  import page 1 of a file of several pages as File › Import
//                                   does: the page chooser shows page 1 and is answered Import
// Tracing has a program of its own, compare-trace, which links only the tracer.
#include "bench/GeneratedDrawing.h"

#include "canvas/DrawingExporter.h"
#include "document/MyDocument.h"
#include "program/ProgramStart.h"
#include "import/conversion/plPDFImport.h"
#include "import/pdf/KVPDFParserPanels.h"
#include "model/database/plDatabase.h"
#include "model/elements/plDatabaseShape.h"
#include "model/settings/plDocumentProperty.h"
#include "model/style/dashPatternTable.h"
#include "model/style/StyleAccess.h"
#include "platform/graphics/PlatformPath.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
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

QString svgColour(const pf::Color& colour) {
    const auto channel = [](float value) { return int(std::clamp(value, 0.0f, 1.0f) * 255 + 0.5f); };
    return QStringLiteral("#%1%2%3")
        .arg(channel(colour.red), 2, 16, QChar('0'))
        .arg(channel(colour.green), 2, 16, QChar('0'))
        .arg(channel(colour.blue), 2, 16, QChar('0'));
}

QString svgPathData(const KVBezierPath& path) {
    QString data;
    const auto point = [](pf::Point p) {
        return QString::number(p.x, 'f', 2) + ' ' + QString::number(p.y, 'f', 2) + ' ';
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        pf::Point p[3];
        switch (path.elementAtIndex(i, p)) {
        case KVMoveToElement:
            data += 'M' + point(p[0]);
            break;
        case KVLineToElement:
            data += 'L' + point(p[0]);
            break;
        case KVCurveToElement:
            data += 'C' + point(p[0]) + point(p[1]) + point(p[2]);
            break;
        case KVClosePathElement:
            data += "Z ";
            break;
        }
    }
    return data;
}

// The lengths the shape's stroke is dashed with, in points (its pattern's lengths are in stroke
// widths), as the drawing strokes it; empty for a solid stroke, as for a pattern it cannot use.
QString svgDashes(const plAttribute& style) {
    const std::vector<DashPattern>& table = dashPatternTable();
    const int index = pw::styleStroke(style).lineDash - pw::StyleCode::DashFirstPattern;
    if (index < 0 || size_t(index) >= table.size() || !isUsableDashPattern(table[size_t(index)]))
        return {};
    QStringList lengths;
    for (const float length : table[size_t(index)])
        lengths << QString::number(double(length * pw::styleStroke(style).width));
    return lengths.join(' ');
}

// The drawing's shapes as the peer reads them: each outline in page points (the drawing's y runs
// down the page, as SVG's does), its fill colour or vertical two-colour gradient, stroke, dashes and opacity.
bool writeSvg(plDatabase& database, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&file);
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << pwbench::DrawingWidth
        << "pt\" height=\"" << pwbench::DrawingHeight << "pt\" viewBox=\"0 0 "
        << pwbench::DrawingWidth << ' ' << pwbench::DrawingHeight << "\">\n<defs>\n";
    QString shapes;
    for (int i = 0; i < database.count(); ++i) {
        const auto* shape = dynamic_cast<const plDatabaseShape*>(database.getElement(i).get());
        if (!shape || !shape->attribute())
            continue;
        const plAttribute& style = *shape->attribute();
        KVBezierPath outline = shape->bezierPath();
        outline.transformUsingAffineTransform(shape->transformation());
        QString fill = svgColour(pw::styleFillColor(style));
        if (pw::styleFillMode(style) == pw::StyleCode::FillGradient) {
            // A linear gradient runs from colour 2 at its start point to colour 1 at its end
            // point, both fractions of the shape's box (the generated shapes are not turned).
            const pf::Point start = pw::styleGradient(style).start;
            const pf::Point end = pw::styleGradient(style).end;
            out << "<linearGradient id=\"g" << i << "\" x1=\"" << start.x << "\" y1=\"" << start.y
                << "\" x2=\"" << end.x << "\" y2=\"" << end.y
                << "\"><stop offset=\"0\" stop-color=\""
                << svgColour(pw::styleGradientColor2(style))
                << "\"/><stop offset=\"1\" stop-color=\""
                << svgColour(pw::styleGradientColor1(style)) << "\"/></linearGradient>\n";
            fill = QStringLiteral("url(#g%1)").arg(i);
        }
        shapes += QStringLiteral("<path d=\"%1\" fill=\"%2\"").arg(svgPathData(outline), fill);
        if (pw::styleStroke(style).lineDash != pw::StyleCode::DashNone)
            // Mitred joins end at the platform's limit of 10, where SVG's own default is 4.
            shapes += QStringLiteral(" stroke=\"%1\" stroke-width=\"%2\" stroke-miterlimit=\"%3\"")
                          .arg(svgColour(pw::styleStrokeColor(style)))
                          .arg(pw::styleStroke(style).width)
                          .arg(pf::PlatformPath::DefaultMiterLimit);
        if (const QString dashes = svgDashes(style); !dashes.isEmpty())
            shapes += QStringLiteral(" stroke-dasharray=\"%1\"").arg(dashes);
        if (pw::styleOpacity(style) < 1.0f)
            shapes += QStringLiteral(" opacity=\"%1\"").arg(pw::styleOpacity(style));
        shapes += QStringLiteral("/>\n");
    }
    out << "</defs>\n" << shapes << "</svg>\n";
    return out.status() == QTextStream::Ok;
}

int generate(int count, const QString& folder) {
    MyDocument document;
    pwbench::setGeneratedPage(document.documentProperty());
    pwbench::appendGeneratedShapes(document.database(), count);
    const QString stem = QDir(folder).filePath(QStringLiteral("drawing-%1").arg(count));
    if (const pf::Result<void> saved =
            document.saveToFile(stem + ".plotdoc", MyDocument::documentType());
        !saved)
        return failed(saved.error());
    exporterOf(document).exportImage(stem + ".pdf", pw::DrawingExporter::PDFType, {}, false);
    return writeSvg(document.database(), stem + ".svg") ? 0 : failed(stem + ".svg");
}

bool open(MyDocument& document, const QString& path) {
    const pf::Result<void> read = document.readFromFile(path, MyDocument::documentType());
    if (!read)
        failed(read.error());
    return read.ok();
}

// With `edited`, one shape's fill changes first: the package then differs from the one read, so
// its preview is drawn again instead of copied.
int saveOpen(const QString& from, const QString& to, bool edited) {
    MyDocument document;
    if (!open(document, from))
        return 1;
    if (edited) {
        plDatabase& database = document.database();
        for (int i = 0; i < database.count(); ++i)
            if (const std::shared_ptr<plAttribute>& style = database.getElement(i)->attribute()) {
                pw::setStyleFillColor(*style, pf::Color(0.1f, 0.6f, 0.3f));
                break;
            }
    }
    const pf::Result<void> saved = document.saveToFile(to, MyDocument::documentType());
    return saved ? 0 : failed(saved.error());
}

int exportTo(const QString& from, const QString& to, bool png) {
    MyDocument document;
    if (!open(document, from))
        return 1;
    pw::ExportOptions options;
    options.resolution = 300;
    // With its alpha, as the peer writes its PNG: the two outputs are compared pixel by pixel.
    options.transparentImage = true;
    exporterOf(document).exportImage(to, png ? "public.png" : pw::DrawingExporter::PDFType,
                                     options, false);
    return 0;
}

// With `drawn`, the imported elements are exported as PDF on a page of the imported page's size,
// for bench/compare to set beside the peer's conversion of the same file.
int importPdf(const QString& path, bool choosePage, const QString& drawn) {
    if (choosePage) // answered as soon as the chooser waits for the user
        QTimer::singleShot(0, [] { KVPDFParserPanels::sharedParserPanels().import(); });
    MyDocument document;
    // The program's window does this as it opens, before the user can import: the proofing cube
    // is then built while the file is read, not while the drawing is exported.
    document.setColorProfile(document.documentProperty().currentColorProfile());
    {
        // The import ends before the drawing is exported, as in the program, letting go of
        // what it read.
        plPDFImport import(document);
        if (!import.setFileToParse(path))
            return failed(import.problem());
        if (!import.parse())
            return failed(import.parser()->errors().join(QLatin1Char(' ')));
        const plDatabaseGroup::Members elements = import.databaseElements();
        std::printf("%zu elements\n", elements.size());
        if (drawn.isEmpty())
            return 0;
        for (const auto& element : elements)
            document.database().appendDbElement(element);
        document.documentProperty().setPrintPaperSize(import.documentBounds().size);
    }
    exporterOf(document).exportImage(drawn, pw::DrawingExporter::PDFType, {}, false);
    return QFile::exists(drawn) ? 0 : failed(drawn);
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
    if ((work == "save-open" || work == "save-edited") && arguments.size() == 3)
        return saveOpen(arguments[1], arguments[2], work == "save-edited");
    if ((work == "export-png" || work == "export-pdf") && arguments.size() == 3)
        return exportTo(arguments[1], arguments[2], work == "export-png");
    if ((work == "import-pdf" || work == "import-page") &&
        (arguments.size() == 2 || arguments.size() == 3))
        return importPdf(arguments[1], work == "import-page", arguments.value(2));
    return failed("usage: see the top of bench/work/CompareWork.cpp");
}
