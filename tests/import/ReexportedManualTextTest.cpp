// Manuals typeset by TeX and groff, and a chart by gnuplot: the import reads their words, and
// imported and exported again, their words stay text, in the installed fonts that set them
// alike (Nimbus, Times-Roman) or else in the fonts the file embeds, at their sizes.
#include "canvas/DrawingExporter.h"
#include "import/conversion/PdfElementConversion.h"
#include "import/pdf/KVPDFParser.h"
#include "model/database/plDatabase.h"
#include "model/elements/plDatabaseGroup.h"
#include "model/elements/plDatabaseShape.h"
#include "model/settings/plDocumentProperty.h"
#include "model/style/StyleAccess.h"
#include "platform/services/AttributedString.h"
#include "tests/import/ChartFiles.h"
#include "tests/support/TestSupport.h"
#include "text/TextServicesInstallation.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <iostream>

namespace {

// The standard output of `program`; a failure is one of the test's.
QByteArray outputOf(const QString& program, const QStringList& arguments,
                    const QByteArray& input = {}) {
    const std::optional<QByteArray> output =
        pwtest::programOutput(program, arguments, QString(), input);
    EXPECT_TRUE(output) << program.toStdString() << " failed";
    return output.value_or(QByteArray());
}

// The words pdftotext finds on page `page` (from 1) of `pdf`: runs of three letters or more.
QSet<QString> wordsOf(const QString& pdf, int page) {
    const QString number = QString::number(page);
    const QString text =
        QString::fromUtf8(outputOf("pdftotext", {"-f", number, "-l", number, pdf, "-"}));
    QSet<QString> words;
    static const QRegularExpression word(QStringLiteral("\\p{L}{3,}"));
    for (const QRegularExpressionMatch& match : word.globalMatch(text))
        words.insert(match.captured());
    return words;
}

// A manual page of groff's own, typeset by groff for PDF in the standard Times-Roman, which
// the file names without embedding it.
QByteArray groffPage() {
    QFile source(QStringLiteral("/usr/share/man/man1/grops.1.gz"));
    if (!source.open(QIODevice::ReadOnly))
        return {};
    return outputOf("groff", {"-Tpdf", "-man"}, outputOf("gzip", {"-dc"}, source.readAll()));
}

// The width of each word pdftotext finds once on page `page` (from 1) of `pdf`, laid along the
// page's x axis (a word set upright is left out).
QMap<QString, double> uniqueWordWidths(const QString& pdf, int page) {
    const QString number = QString::number(page);
    const QString words =
        QString::fromUtf8(outputOf("pdftotext", {"-bbox", "-f", number, "-l", number, pdf, "-"}));
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" "
                       "yMax=\"([-0-9.]+)\">([^<]*)</word>"));
    QMap<QString, double> widths;
    QSet<QString> repeated;
    for (const QRegularExpressionMatch& m : word.globalMatch(words)) {
        const double width = m.captured(3).toDouble() - m.captured(1).toDouble();
        const double height = m.captured(4).toDouble() - m.captured(2).toDouble();
        const QString text = m.captured(5);
        if (widths.contains(text))
            repeated.insert(text);
        if (width > height)
            widths.insert(text, width);
    }
    for (const QString& text : repeated)
        widths.remove(text);
    return widths;
}

// Page `page` (from 1) parsed as the import parses it.
bool parsePage(KVPDFParser& parser, int page) {
    parser.setSizeHintsFromPDFData(page - 1);
    return parser.parsePage(page - 1);
}

QByteArray fileBytes(const char* path) {
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file's bytes written into the folder under `name`, for pdftotext to read.
QString savedCopy(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes) {
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// The text records' strings joined in order, in compatibility form (a ligature's character
// reads as its letters, as pdftotext writes it), without hyphens: pdftotext joins a word
// hyphenated at the end of a line.
QString recordedText(const KVPDFParser& parser) {
    QString text;
    for (const pw::PdfOperationRecord& record : parser.parsedPDF())
        if (record.operation == pw::PdfOperationKind::text &&
            record.graphicState.attributedString())
            text += record.graphicState.attributedString()->string();
    static const QRegularExpression hyphens(QStringLiteral("[-\\x{2010}\\x{00AD}]"));
    return text.normalized(QString::NormalizationForm_KC).remove(hyphens);
}

// The texts of the shapes among `elements` (through groups) that could not show all of their
// text when last drawn: their words hide behind the overflow mark.
QStringList overflowingTexts(const plDatabaseGroup::Members& elements) {
    QStringList texts;
    for (const std::shared_ptr<plDatabaseElement>& element : elements) {
        if (const auto* group = dynamic_cast<const plDatabaseGroup*>(element.get()))
            texts << overflowingTexts(group->elementsInGroup());
        else if (const auto* shape = dynamic_cast<const plDatabaseShape*>(element.get());
                 shape && shape->extraText())
            texts << pw::styleFillText(*shape->attribute()).string();
    }
    return texts;
}

// `elements` on a page of `size` exported as PDF; kept under `name`, with its picture, for a
// person to look at.
QString exportedPage(const plDatabaseGroup::Members& elements, pf::Size size,
                     const std::string& name) {
    plDatabase database;
    for (const auto& element : elements)
        database.appendDbElement(element);
    plDocumentProperty settings;
    settings.setPrintPaperSize(size);
    const QString exported = QString::fromStdString(pwtest::outputPath(name + "-export.pdf"));
    QFile file(exported);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pw::DrawingExporter(database, settings).pagePdfData());
    file.close();
    outputOf("pdftocairo", {"-png", "-r", "72", "-singlefile", exported,
                            QString::fromStdString(pwtest::outputPath(name + "-export"))});
    return exported;
}

} // namespace

// The import's own reading of a page: each word pdftotext finds is in the text records. groff
// gives its one-byte fonts ToUnicode maps and names its ligatures, quotes and minus through
// Differences arrays; TeX's and ghostscript's fonts carry their encodings inside the embedded
// font files or name their glyphs through Differences.
TEST(ReexportedManualText, TheImportReadsEveryWordOfThePage) {
    const struct {
        const char* name;
        QByteArray pdf;
        int page; // from 1
    } manuals[] = {
        {"groff-base", groffPage(), 1},
        {"fig2dev", fileBytes("/usr/share/doc/fig2dev/manual.pdf"), 4},
        // Computer Modern, set in the fonts the file embeds.
        {"libtasn1", fileBytes("/usr/share/doc/libtasn1-doc/libtasn1.pdf"), 5},
    };
    QTemporaryDir folder;
    for (const auto& manual : manuals) {
        SCOPED_TRACE(manual.name);
        if (manual.pdf.isEmpty()) {
            std::cout << manual.name << " is not installed: left out\n";
            continue;
        }
        const QString source =
            savedCopy(folder, QString::fromLatin1(manual.name) + ".pdf", manual.pdf);
        KVPDFParser parser(manual.pdf);
        ASSERT_TRUE(parsePage(parser, manual.page));
        const QString text = recordedText(parser);
        const QSet<QString> words = wordsOf(source, manual.page);
        ASSERT_GT(words.size(), 20) << "the page has words to look for";
        QStringList missing;
        for (const QString& word : words)
            if (!text.contains(word))
                missing << word;
        missing.sort();
        EXPECT_TRUE(missing.isEmpty()) << missing.join(' ').toStdString();
    }
}

// Every imported box holds all of its text, and the export keeps the page's words as text.
// Each file is read where its Debian package installs it (none copied into the tree) and is
// left out when the package is missing.
TEST(ReexportedManualText, TheWordsOfTheImportedPageAreTextInTheExport) {
    pw::installTextServices();
    const struct {
        const char* name;
        const char* package;
        QByteArray pdf;
        int page;           // from 1
        double allowedLoss; // of the page's words, lost by the import itself, with the reason
    } manuals[] = {
        // pdfTeX, Computer Modern (CMR10, CMBX12, CMTT10) as Type 1, which no installed font
        // sets alike: set in the fonts the file embeds, kept with the drawing, every word kept.
        {"manual-tex-computer-modern", "libtasn1-doc",
         fileBytes("/usr/share/doc/libtasn1-doc/libtasn1.pdf"), 5, 0.0},
        // pdfTeX, Nimbus Roman and Nimbus Mono as Type 1: every word kept.
        {"manual-tex-nimbus", "shared-mime-info",
         fileBytes("/usr/share/doc/shared-mime-info/shared-mime-info-spec.pdf"), 3, 0.0},
        // dvips and ghostscript, Nimbus as compact fonts with an encoding of their own and
        // ligatures ("fi", "ff") named by their glyphs: every word kept, the ligatures read as
        // their letters.
        {"manual-dvips-nimbus", "fig2dev", fileBytes("/usr/share/doc/fig2dev/manual.pdf"), 4, 0.0},
        // groff for PDF, Times-Roman named and not embedded. The import reads every word; two
        // options ("-Fdir", "-Idir") are written as a letter, a move on of a quarter of the font
        // size and the rest, which the export keeps apart as two words.
        {"manual-groff-times", "groff-base", groffPage(), 1, 0.01},
    };
    QTemporaryDir folder;
    for (const auto& manual : manuals) {
        SCOPED_TRACE(manual.name);
        if (manual.pdf.isEmpty()) {
            std::cout << manual.package << " is not installed: " << manual.name << " left out\n";
            continue;
        }
        const QString source =
            savedCopy(folder, QString::fromLatin1(manual.name) + ".pdf", manual.pdf);
        KVPDFParser parser(manual.pdf);
        ASSERT_TRUE(parsePage(parser, manual.page));
        const plDatabaseGroup::Members elements =
            pw::PdfElementConversion(parser.sizeHints(), nullptr).elements(parser.parsedPDF());
        const QString exported = exportedPage(elements, parser.sizeHints(), manual.name);

        const QStringList overflowing = overflowingTexts(elements);
        EXPECT_TRUE(overflowing.isEmpty())
            << "boxes that do not hold their text: " << overflowing.join(" | ").toStdString();

        const QSet<QString> original = wordsOf(source, manual.page);
        ASSERT_GT(original.size(), 20) << "the page has words to look for";
        const QSet<QString> kept = wordsOf(exported, 1);
        QStringList lost = (original - kept).values();
        lost.sort();
        EXPECT_LE(lost.size(), manual.allowedLoss * original.size())
            << lost.size() << " of " << original.size()
            << " words lost: " << lost.join(' ').toStdString();
    }
}

// Imported text keeps its size: each word is as wide in the export as in the original, as
// pdftotext measures both, also where the size is no whole number of points (gnuplot's labels
// are 6.667 points).
TEST(ReexportedManualText, ImportedWordsAreAsWideInTheExportAsInTheOriginal) {
    pw::installTextServices();
    QTemporaryDir folder;
    const QString chart = pwtest::gnuplotChart(folder, "pdfcairo size 6in,4in", "chart.pdf");
    if (chart.isEmpty())
        GTEST_SKIP() << "gnuplot is not installed";
    QFile file(chart);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    KVPDFParser parser(file.readAll());
    ASSERT_TRUE(parsePage(parser, 1));
    const QString exported = exportedPage(
        pw::PdfElementConversion(parser.sizeHints(), nullptr).elements(parser.parsedPDF()),
        parser.sizeHints(), "chart-gnuplot-sizes");
    const QMap<QString, double> before = uniqueWordWidths(chart, 1);
    const QMap<QString, double> after = uniqueWordWidths(exported, 1);
    ASSERT_GE(before.size(), 5) << "the page has words to measure";
    for (auto word = before.begin(); word != before.end(); ++word) {
        SCOPED_TRACE(word.key().toStdString());
        ASSERT_TRUE(after.contains(word.key()));
        EXPECT_NEAR(after.value(word.key()), word.value(), word.value() * 0.01);
    }
}
