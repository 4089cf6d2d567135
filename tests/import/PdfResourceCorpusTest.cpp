// Files made on the machine by cairo and ghostscript: their text reads as pdftotext reads it,
// in fonts found by the names pdffonts lists, and cairo's tiling pattern lands where
// pdftocairo paints it.
#include "import/pdf/KVPDFParser.h"
#include "import/pdfresources/PdfFont.h"
#include "platform/graphics/BitmapSurface.h"
#include "platform/services/PostScriptConverter.h"
#include "tests/import/PdfFixture.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Kind = pw::PdfOperationKind;

QString output(const QString& program, const QStringList& arguments) {
    const std::optional<QByteArray> printed = pwtest::programOutput(program, arguments);
    EXPECT_TRUE(printed) << program.toStdString();
    return QString::fromUtf8(printed.value_or(QByteArray()));
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

QByteArray cairoCorpus(const QTemporaryDir& folder, const char* kind) {
    const QString path = folder.filePath(QString::fromLatin1(kind) + ".pdf");
    output(QStringLiteral(PW_CAIRO_CORPUS_PROGRAM), {QString::fromLatin1(kind), path});
    return fileBytes(path);
}

// Without white space, and with ligatures spelled out as pdftotext writes them.
std::string normalised(const QString& text) {
    QString kept;
    for (const QChar c : text.normalized(QString::NormalizationForm_KC))
        if (!c.isSpace())
            kept += c;
    return kept.toStdString();
}

// The text records' strings, joined in order.
QString recordedText(const KVPDFParser& parser) {
    QString text;
    for (const pw::PdfOperationRecord& record : parser.parsedPDF())
        if (record.operation == Kind::text && record.graphicState.attributedString())
            text += record.graphicState.attributedString()->string();
    return text;
}

// The font names pdffonts lists, without their subset tags.
QStringList listedFonts(const QString& path) {
    QStringList names;
    const QStringList lines = output("pdffonts", {path}).split('\n', Qt::SkipEmptyParts);
    for (qsizetype i = 2; i < lines.size(); ++i) {
        QString name = lines[i].section(' ', 0, 0);
        names << name.mid(name.indexOf('+') + 1);
    }
    return names;
}

void expectTextAsPdftotextReadsIt(const QString& path, const QStringList& expectedFonts) {
    KVPDFParser parser(fileBytes(path));
    parser.setSizeHintsFromPDFData(0);
    ASSERT_TRUE(parser.parsePage(0));
    EXPECT_EQ(normalised(recordedText(parser)),
              normalised(output("pdftotext", {"-raw", path, "-"})));
    // Every font was found under its own name: nothing was substituted or left unreadable.
    EXPECT_EQ(pwtest::strings(parser.errors()), std::vector<std::string>{});
    const QStringList fonts = listedFonts(path);
    EXPECT_EQ(pwtest::strings(fonts), pwtest::strings(expectedFonts));
    for (const QString& font : fonts)
        EXPECT_TRUE(pw::PdfFont::fontWithName(font, 12)) << font.toStdString();
}

// The fills as the records place them, clipped by their clips, for a person to compare with
// pdftocairo's picture.
void saveFills(const KVPDFParser& parser, const std::string& name) {
    const pf::Size size = parser.sizeHints();
    pf::BitmapSurface surface(int(size.width), int(size.height), 72);
    pf::GraphicsContext& gc = surface.context();
    gc.setFillColor({1, 1, 1});
    gc.fillRect({0, 0, size.width, size.height});
    for (const pw::PdfOperationRecord& record : parser.parsedPDF()) {
        if (record.operation != Kind::fill)
            continue;
        const KVPDFGraphicState& state = record.graphicState;
        gc.saveGState();
        for (const auto& clip : state.clippingPaths())
            gc.addClip(*clip);
        gc.setFillColor(state.color().toRGB());
        gc.fill(state.bp().transformed(state.currentMatrix()));
        gc.restoreGState();
    }
    surface.image().qImage().save(QString::fromStdString(pwtest::outputPath(name)));
}

} // namespace

TEST(PdfResourceCorpus, CairoTextInWinAnsiAndIdentityFonts) {
    QTemporaryDir folder;
    cairoCorpus(folder, "text");
    const QString path = folder.filePath("text.pdf");
    // A WinAnsi font for the Latin line, an Identity-H font of over 100 glyphs, one of them the
    // ligature, for the rest; cairo writes the ligature's text as U+FB01, pdftotext as "fi".
    const QString fonts = output("pdffonts", {path});
    EXPECT_TRUE(fonts.contains("WinAnsi"));
    EXPECT_TRUE(fonts.contains("Identity-H"));
    expectTextAsPdftotextReadsIt(path, {"DejaVuSans", "DejaVuSans"});
}

TEST(PdfResourceCorpus, GhostscriptStandardAndEmbeddedFonts) {
    const QByteArray eps = "%!PS-Adobe-3.0 EPSF-3.0\n"
                           "%%BoundingBox: 0 0 400 300\n"
                           "/Helvetica findfont 18 scalefont setfont\n"
                           "40 250 moveto (Standard Helvetica text) show\n"
                           "/NimbusRoman-Regular findfont 18 scalefont setfont\n"
                           "60 200 moveto (Embedded Nimbus Roman text) show\n"
                           "/Courier-Bold findfont 14 scalefont setfont\n"
                           "80 150 moveto (Courier, bold: 0123456789 {}) show\n"
                           "showpage\n";
    const pf::Result<QByteArray> converted = pf::PostScriptConverter::convertToPdf(eps);
    ASSERT_TRUE(converted) << converted.error().toStdString();
    const QByteArray& pdf = converted.value();
    QTemporaryDir folder;
    const QString path = folder.filePath("ghostscript.pdf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    file.close();
    // The standard fonts come without an "Encoding" entry; they are read all the same. (Lines
    // start at other x, so that ghostscript moves with `Td`, not with the `'` operator the
    // import does not read.)
    expectTextAsPdftotextReadsIt(path, {"Helvetica", "NimbusRoman-Regular", "Courier-Bold"});
}

// cairo writes a gradient's see-through stops as a soft mask of a grey gradient, in a box of
// fractions of a point that the page's edges cut: each disc stays a gradient with its outline,
// none becomes a picture.
TEST(PdfResourceCorpus, CairoSeeThroughGradientsStayGradients) {
    QTemporaryDir folder;
    const QByteArray pdf = cairoCorpus(folder, "fading");
    KVPDFParser parser(pdf);
    parser.setSizeHintsFromPDFData(0);
    ASSERT_TRUE(parser.parsePage(0));
    int gradients = 0;
    for (const pw::PdfOperationRecord& record : parser.parsedPDF()) {
        EXPECT_NE(record.operation, Kind::image);
        if (record.operation != Kind::fill)
            continue;
        const std::optional<pw::PdfGradient>& gradient = record.graphicState.fillGradient();
        ASSERT_TRUE(gradient);
        ++gradients;
        EXPECT_NEAR(gradient->colorAt(0.5).alpha, 0.8f, 0.01f);
    }
    EXPECT_EQ(gradients, 4);
}

TEST(PdfResourceCorpus, CairoPatternLandsWherePdftocairoPaintsIt) {
    QTemporaryDir folder;
    const QByteArray pdf = cairoCorpus(folder, "pattern");
    output("pdftocairo", {"-png", "-r", "72", "-singlefile", folder.filePath("pattern.pdf"),
                          folder.filePath("painted")});
    const QImage painted(folder.filePath("painted.png"));
    ASSERT_EQ(painted.size(), QSize(595, 842));

    KVPDFParser parser(pdf);
    parser.setSizeHintsFromPDFData(0);
    ASSERT_TRUE(parser.parsePage(0));
    EXPECT_TRUE(parser.errors().isEmpty());
    saveFills(parser, "pdf-corpus-cairo-pattern.png");
    painted.save(QString::fromStdString(pwtest::outputPath("pdf-corpus-cairo-pattern-pdftocairo.png")));
    // Each copy of the cell's red square wholly inside the filled rectangle (20, 20, 200, 150),
    // on the page (y-down, as the PNG), is red in the painted page at its centre.
    int inside = 0;
    for (const pw::PdfOperationRecord& record : parser.parsedPDF()) {
        if (record.operation != Kind::fill)
            continue;
        const KVPDFGraphicState& state = record.graphicState;
        const pf::Rect square = state.bp().transformed(state.currentMatrix()).bounds();
        EXPECT_NEAR_TOL(square.size.width, 10, 1e-3);
        const double left = square.origin.x, top = 842 - (square.origin.y + 10);
        if (left < 20 || left + 10 > 220 || top < 20 || top + 10 > 170)
            continue;
        const double x = left + 5, y = top + 5;
        ++inside;
        EXPECT_EQ(painted.pixel(int(x), int(y)), qRgb(255, 0, 0)) << x << ", " << y;
        // Half a cell further lies the cell's empty part.
        EXPECT_EQ(painted.pixel(int(x) + 10, int(y) + 10), qRgb(255, 255, 255));
    }
    // Cells start at (25, 35) every 20 points: columns at 25 ... 205, rows at 35 ... 155.
    EXPECT_EQ(inside, 10 * 7);
}
