// Rasterising an imported page and its source and counting the pixels that differ.
#include "tests/import/PageComparison.h"

#include "canvas/DrawingExporter.h"
#include "model/database/plDatabase.h"
#include "model/settings/plDocumentProperty.h"
#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/PdfDocument.h"
#include "tests/import/ChartFiles.h"
#include "tests/import/PdfFixture.h"
#include "tests/support/TestSupport.h"
#include "text/TextServicesInstallation.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <cstdlib>

namespace pwtest {

namespace {

// Draws page 1 at one pixel per page unit on a white ground, or returns the null image when the
// PDF cannot be read. Source and import both pass through here, so they share the renderer and the
// rounding of the size.
QImage rasterised(const QByteArray& pdf) {
    const std::unique_ptr<pf::PdfDocument> document =
        pf::PdfDocument::fromData(pdf).valueOr(nullptr);
    if (!document || !document->pageSize(0))
        return {};
    const pf::Size size = *document->pageSize(0);
    pf::BitmapSurface surface(int(size.width), int(size.height));
    surface.context().setFillColor(pf::Color::white());
    surface.context().fillRect(pf::Rect(0, 0, size.width, size.height));
    document->drawPage(0, surface.context());
    return surface.image().qImage().copy();
}

// Compares red, green and blue separately and ignores alpha. One channel past the tolerance is
// enough: a gap of 26 still counts as equal, 27 does not.
bool differs(QRgb a, QRgb b) {
    constexpr int Tolerance = 26; // 10 % of 255
    return std::abs(qRed(a) - qRed(b)) > Tolerance || std::abs(qGreen(a) - qGreen(b)) > Tolerance ||
           std::abs(qBlue(a) - qBlue(b)) > Tolerance;
}

} // namespace

// Puts the elements, in their given order, into a database that lives for this call and exports
// that as a PDF. Text services are installed first, before anything is laid out or exported.
QByteArray exportedPage(const plDatabaseGroup::Members& elements, pf::Size pageSize) {
    pw::installTextServices();
    plDatabase database;
    for (const auto& element : elements)
        database.appendDbElement(element);
    plDocumentProperty settings;
    // The paper takes the source page's size, because differenceOf() does not compare pictures of
    // different sizes.
    settings.setPrintPaperSize(pageSize);
    return pw::DrawingExporter(database, settings).pagePdfData();
}

PageDifference comparePage(const QByteArray& sourcePdf, const plDatabaseGroup::Members& elements,
                           pf::Size pageSize, const std::string& name) {
    return compareExportedPage(sourcePdf, exportedPage(elements, pageSize), name);
}

// The distinct words of the PDF in sorted order: "b a b" gives "a", "b". Repeats and reading order
// are lost, so two results can be compared whatever order the text was written in.
std::vector<std::string> wordsOf(const QByteArray& pdf) {
    QTemporaryDir folder;
    const QString file = written(folder, "words.pdf", pdf);
    const std::optional<QByteArray> text =
        programOutput("pdftotext", {"-enc", "UTF-8", file, "-"});
    // If pdftotext fails, the placeholder's own words come back, so a failure does not look like a
    // page without text.
    const QStringList split = QString::fromUtf8(text.value_or("(pdftotext failed)"))
                                  .split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    // QSet removes the repeats but has no fixed order, hence the sort after it.
    QStringList sorted(QSet<QString>(split.begin(), split.end()).values());
    sorted.sort();
    return strings(sorted);
}

namespace {

// Page 1 drawn by pdftocairo on white; the null image when it fails.
QImage pdftocairoPicture(const QByteArray& pdf, const std::string& name, int dpi) {
    const QString file = QString::fromStdString(outputPath(name + ".pdf"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(pdf) != pdf.size())
        return {};
    // Closing flushes the file, which pdftocairo opens next from another process.
    out.close();
    const QString picture = QString::fromStdString(outputPath(name + "-pdftocairo"));
    // With -singlefile the picture's name gets no page number, so the file is the given name plus
    // ".png", as read below.
    if (!programOutput("pdftocairo", {"-png", "-r", QString::number(dpi), "-singlefile", "-f",
                                      "1", "-l", "1", file, picture}))
        return {};
    return QImage(picture + ".png").convertToFormat(QImage::Format_RGB32);
}

// Declared ahead because the two comparisons below call it before its definition.
PageDifference differenceOf(const QImage& source, const QImage& imported, const std::string& name);

} // namespace

// The suffixes keep the two sides' files from overwriting each other.
PageDifference compareWithPdftocairo(const QByteArray& sourcePdf, const QByteArray& exportedPdf,
                                     const std::string& name, int dpi) {
    return differenceOf(pdftocairoPicture(sourcePdf, name + "-source", dpi),
                        pdftocairoPicture(exportedPdf, name + "-import", dpi), name);
}

// Uses the platform's own renderer at one pixel per unit, where compareWithPdftocairo() runs an
// outside program at a chosen dpi.
PageDifference compareExportedPage(const QByteArray& sourcePdf, const QByteArray& exported,
                                   const std::string& name) {
    return differenceOf(rasterised(sourcePdf), rasterised(exported), name);
}

namespace {

PageDifference differenceOf(const QImage& source, const QImage& imported, const std::string& name) {
    PageDifference result;
    // Both pictures are saved before any check, so they can be looked at even when the sizes
    // disagree.
    source.save(QString::fromStdString(outputPath(name + "-source.png")));
    imported.save(QString::fromStdString(outputPath(name + "-import.png")));
    // Testing the source for null is enough: a null import has size 0 by 0 and so differs from any
    // source that was drawn. This also keeps the division below from having a zero divisor.
    if (source.isNull() || source.size() != imported.size()) {
        result.report = "the pages differ in size or could not be drawn";
        return result;
    }
    QImage difference(source.size(), QImage::Format_RGB32);
    // The difference picture is white with a red pixel at each place that differs.
    difference.fill(Qt::white);
    long differing = 0;
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            if (differs(source.pixel(x, y), imported.pixel(x, y))) {
                ++differing;
                difference.setPixel(x, y, qRgb(255, 0, 0));
            }
    difference.save(QString::fromStdString(outputPath(name + "-difference.png")));
    // 150 differing pixels on a page of 200 by 150 give 0.005.
    result.differingFraction = double(differing) / (double(source.width()) * source.height());
    result.report = name + ": " + std::to_string(differing) + " pixels differ; see " +
                    outputPath(name + "-difference.png");
    return result;
}

} // namespace

} // namespace pwtest
