// Text in every way a drawing holds it stays text in the PDF, the EPS and the package's preview:
// the PDF tools find its words, and the pages still look as the drawing does.
#include "document/commands/TextOnPathCommands.h"
#include "tests/document/OutputFixture.h"
#include "tests/support/ResultValue.h"

#include "canvas/DrawingExporter.h"
#include "model/elements/plDatabaseGroup.h"

#include "platform/services/PostScriptConverter.h"
#include "platform/services/ProcessRunner.h"

#include "text/TextServicesInstallation.h"
#include "model/database/plDatabase.h"
#include "model/settings/plDocumentProperty.h"
#include "model/style/StyleAccess.h"
#include "platform/services/AttributedString.h"

#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QRawFont>
#include <QRegularExpression>

#include <algorithm>
#include <functional>

namespace {

using Build = std::function<void(pwtest::DocumentAccess&)>;

// One way of holding text, with the words it holds.
struct TextCase {
    const char* name;
    QStringList words;
    Build build;
    bool foundInPostScript = true;
};

pf::AttributedString dejaVu(const QString& text, double size = 14) {
    pf::TextAttributes attributes;
    attributes.fontFamily = QStringLiteral("DejaVu Sans");
    attributes.fontSize = size;
    return pf::AttributedString(text, attributes);
}

// A text box as the text tool makes it: a rectangle without fill or stroke holding the text.
std::shared_ptr<plDatabaseShape> textBox(const QString& text, pf::Rect box) {
    auto style = pw::newStyle();
    pw::setStyleFillMode(*style, pw::StyleCode::FillNone);
    pw::setStyleDashStyle(*style, pw::StyleCode::DashNone);
    pw::setStyleHasFillText(*style, true);
    pw::setStyleFillText(*style, dejaVu(text));
    std::shared_ptr<plDatabaseShape> shape =
        plDatabaseShape::shapeCreate(plDatabaseShape::ShapeRectangle, box, style, nullptr);
    shape->setPathAttribute();
    return shape;
}

int append(pwtest::DocumentAccess& document, std::shared_ptr<plDatabaseElement> element) {
    return document.database().appendDbElement(std::move(element));
}

void shadowed(plDatabaseShape& shape) {
    pw::setStyleHasShadow(*shape.attribute(), true);
    pw::setStyleShadowBlur(*shape.attribute(), 3);
    pw::setStyleShadowOffset(*shape.attribute(), 4);
    shape.setPathAttribute();
}

// An oval with `text` laid on its outline by the Text menu's command.
void textOnOval(pwtest::DocumentAccess& document, const QString& text, pf::Rect box, bool shadow) {
    auto style = pw::newStyle();
    pw::setStyleFillMode(*style, pw::StyleCode::FillNone);
    pw::setStyleDashStyle(*style, pw::StyleCode::DashSolid);
    auto oval = plDatabaseShape::shapeCreate(plDatabaseShape::ShapeOval, box, style, nullptr);
    if (shadow)
        shadowed(*oval);
    const int index = append(document, std::move(oval));
    document.setSelectedElements({index});
    pw::TextOnPathCommands textOnPath(document.myDocument());
    textOnPath.addTextOnPath();
    textOnPath.setTextOnPathForElement(dejaVu(text), index);
    document.setSelectedElements({});
}

// Where the words in a colour that paints nothing lie: nothing else is drawn there.
constexpr pf::Rect UnseenBox{230, 440, 140, 30};

const TextCase Cases[] = {
    {"plain",
     {"Plainly"},
     [](pwtest::DocumentAccess& d) {
         append(d, textBox("Plainly", {20, 20, 150, 30}));
     }},
    // "fi" is one glyph in DejaVu Sans, which PostScript knows only by its glyph's name.
    {"with a ligature",
     {"fitted"},
     [](pwtest::DocumentAccess& d) {
         append(d, textBox("fitted", {20, 50, 150, 30}));
     },
     false},
    // Ligature characters, as an import reads glyphs named "ff", "fi", "fl", "ffi" and "ffl":
    // each is one glyph, read back as its letters (not in PostScript, as above).
    {"with ligature characters",
     {"offer", "file", "flat", "office", "baffle"},
     [](pwtest::DocumentAccess& d) {
         append(d, textBox(QString::fromUtf8("o\uFB00er \uFB01le \uFB02at o\uFB03ce ba\uFB04e"),
                           {240, 380, 300, 30}));
     },
     false},
    {"wrapping",
     {"Wrapping", "words", "narrow", "column"},
     [](pwtest::DocumentAccess& d) {
         append(d, textBox("Wrapping words in a narrow column", {200, 20, 80, 90}));
     }},
    {"on a path",
     {"Pathway"},
     [](pwtest::DocumentAccess& d) {
         textOnOval(d, "Pathway", {320, 20, 200, 120}, false);
     }},
    // A ligature laid on a path, shaped ("fi") and as an import reads it (U+FB02).
    {"on a path with ligatures",
     {"figure", "flow"},
     [](pwtest::DocumentAccess& d) {
         textOnOval(d, QString::fromUtf8("figure \uFB02ow"), {380, 290, 170, 85}, false);
     },
     false},
    {"on a path with a shadow",
     {"Shadowpath"},
     [](pwtest::DocumentAccess& d) {
         textOnOval(d, "Shadowpath", {20, 360, 200, 120}, true);
     }},
    {"with a shadow",
     {"Shadowed"},
     [](pwtest::DocumentAccess& d) {
         auto box = textBox("Shadowed", {20, 160, 150, 30});
         shadowed(*box);
         append(d, box);
     }},
    // A filled and stroked shape casts its shadow through a layer holding all it draws.
    {"with a shadow over a filled box",
     {"Layered"},
     [](pwtest::DocumentAccess& d) {
         auto box = textBox("Layered", {200, 160, 150, 30});
         pw::setStyleFillMode(*box->attribute(), pw::StyleCode::FillColor);
         pw::setStyleFillColor(*box->attribute(), {1, 1, 0.6f, 1});
         pw::setStyleDashStyle(*box->attribute(), pw::StyleCode::DashSolid);
         shadowed(*box);
         append(d, box);
     }},
    {"rotated",
     {"Rotated"},
     [](pwtest::DocumentAccess& d) {
         auto box = textBox("Rotated", {0, 0, 150, 30});
         pf::AffineTransform turn = pf::AffineTransform::rotationByDegrees(30);
         turn.append(pf::AffineTransform::translation(400, 180));
         box->shapeApplyTransformation(turn);
         append(d, box);
     }},
    // Sizes that are no whole number of points, as imports bring them, beside a whole one.
    {"at fractional sizes",
     {"minimum", "numbers", "summer"},
     [](pwtest::DocumentAccess& d) {
         const double sizes[] = {6.667, 10.5, 12};
         const char* words[] = {"minimum", "numbers", "summer"};
         for (int i = 0; i < 3; ++i) {
             auto box = textBox(words[i], {380, float(410 + 20 * i), 150, 20});
             pw::setStyleFillText(*box->attribute(), dejaVu(words[i], sizes[i]));
             box->setPathAttribute();
             append(d, box);
         }
     }},
    // Words that paint nothing (as an import brings the recognised text over a scan) are
    // written painting nothing; PostScript has no such text.
    {"in a colour that paints nothing",
     {"Unseen"},
     [](pwtest::DocumentAccess& d) {
         auto box = textBox("Unseen", UnseenBox);
         const pf::AttributedString shown = dejaVu("Unseen");
         pf::TextAttributes clear = shown.attributesAtIndex(0);
         clear.color.alpha = 0.0f;
         pw::setStyleFillText(*box->attribute(), pf::AttributedString("Unseen", clear));
         box->setPathAttribute();
         append(d, box);
     },
     false},
    {"in a group",
     {"Grouped", "Together"},
     [](pwtest::DocumentAccess& d) {
         append(d, plDatabaseGroup::groupCreateFromElements(
                       {textBox("Grouped", {20, 280, 150, 30}),
                        textBox("Together", {20, 310, 150, 30})}));
     }},
    {"in a mask",
     {"Masked"},
     [](pwtest::DocumentAccess& d) {
         auto mask = pw::newStyle();
         pw::setStyleFillColor(*mask, {0.8f, 0.9f, 1, 1});
         pw::setStyleDashStyle(*mask, pw::StyleCode::DashNone);
         append(d, plDatabaseGroup::maskCreateFromElements(
                       {textBox("Masked", {200, 280, 150, 30}),
                        plDatabaseShape::shapeCreate(plDatabaseShape::ShapeOval,
                                                     {190, 270, 180, 60}, mask, nullptr)}));
     }},
};

class ExportedTextTest : public pwtest::OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        pw::installTextServices();
        plDocumentProperty& settings = document->documentProperty();
        settings.setDocumentWidth(560);
        settings.setDocumentHeight(500);
        plDatabase& database = document->database();
        for (int i = int(database.count()) - 1; i >= 0; --i)
            database.deleteElementAndCompact(i);
        for (const TextCase& c : Cases)
            c.build(*document);
        settle();
    }

    static QByteArray run(const QString& program, const QStringList& arguments) {
        const pf::ProcessResult result = pf::ProcessRunner::run(program, arguments);
        EXPECT_TRUE(result.succeeded())
            << program.toStdString() << ": " << result.messages.toStdString();
        return result.output;
    }

    // pdftotext's words, with the spaces and line breaks between glyphs set one by one (along
    // a path, turned) taken out.
    static QString textOf(const QString& pdf) {
        return QString::fromUtf8(run("pdftotext", {"-raw", pdf, "-"}))
            .remove(QRegularExpression("\\s"));
    }

    // Each word's width as pdftotext finds it (from its first glyph's origin to the last
    // one's advance).
    static QMap<QString, double> wordWidths(const QString& pdf) {
        const QString page = QString::fromUtf8(run("pdftotext", {"-bbox", pdf, "-"}));
        static const QRegularExpression word(
            "<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"[^>]*>([^<]*)</word>");
        QMap<QString, double> widths;
        for (const QRegularExpressionMatch& m : word.globalMatch(page))
            widths.insert(m.captured(3), m.captured(2).toDouble() - m.captured(1).toDouble());
        return widths;
    }

    QString written(const QString& name, const QByteArray& bytes) {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // The drawing exported as PDF, as EPS (turned into PDF by ghostscript), and the package's
    // preview.
    struct Outputs {
        QString pdf, eps, preview;
    };
    Outputs outputs() {
        QString error;
        const QByteArray preview =
            pwtest::valueOrNone(document->previewPdf(), &error).value_or(QByteArray());
        EXPECT_FALSE(preview.isEmpty()) << error.toStdString();
        QFile eps(exported("com.adobe.encapsulated-postscript", "page.eps"));
        EXPECT_TRUE(eps.open(QIODevice::ReadOnly));
        const pf::Result<QByteArray> epsAsPdf =
            pf::PostScriptConverter::convertToPdf(eps.readAll());
        EXPECT_TRUE(epsAsPdf);
        return {exported("com.adobe.pdf", "page.pdf"),
                written("eps.pdf", epsAsPdf.valueOr(QByteArray())),
                written("preview.pdf", preview)};
    }

    // The page as poppler draws it, kept for a person to look at.
    QImage rendered(const QString& pdf, const char* keptAs) {
        const QString stem = path(keptAs);
        run("pdftocairo", {"-png", "-r", "72", "-singlefile", pdf, stem});
        QImage page(stem + ".png");
        page.save(QString::fromStdString(pwtest::outputPath(keptAs) + ".png"));
        return page.convertToFormat(QImage::Format_RGB32);
    }
};

TEST_F(ExportedTextTest, EveryKindOfTextIsFoundInThePdfTheEpsAndThePreview) {
    const Outputs pdfs = outputs();
    const struct {
        const char* output;
        QString pdf;
        const char* keptAs;
        bool postScript;
    } outputs[] = {
        {"PDF", pdfs.pdf, "exported-text-pdf-page", false},
        {"EPS through ghostscript", pdfs.eps, "exported-text-eps", true},
        {"package preview", pdfs.preview, "exported-text-preview", false},
    };
    for (const auto& output : outputs) {
        SCOPED_TRACE(output.output);
        rendered(output.pdf, output.keptAs);
        const QString text = textOf(output.pdf);
        for (const TextCase& c : Cases) {
            if (output.postScript && !c.foundInPostScript)
                continue;
            SCOPED_TRACE(c.name);
            for (const QString& word : c.words)
                EXPECT_TRUE(text.contains(word))
                    << word.toStdString() << " in " << text.toStdString();
        }
    }
}

// Each word is as wide in every output as its font's advances make it at the size it was given,
// also where the size is no whole number of points.
TEST_F(ExportedTextTest, TextIsWrittenAtTheSizeItWasGiven) {
    const Outputs files = outputs();
    const QString pdfs[] = {files.pdf, files.eps, files.preview};
    QFont family(QStringLiteral("DejaVu Sans"));
    const QRawFont dejaVuSans = QRawFont::fromFont(family);
    const struct {
        const char* word;
        double size;
    } words[] = {{"minimum", 6.667}, {"numbers", 10.5}, {"summer", 12}};
    for (const QString& pdf : pdfs) {
        SCOPED_TRACE(pdf.toStdString());
        const QMap<QString, double> widths = wordWidths(pdf);
        for (const auto& w : words) {
            SCOPED_TRACE(w.word);
            QRawFont sized = dejaVuSans;
            sized.setPixelSize(w.size);
            double expected = 0.0;
            const QString word = QString::fromLatin1(w.word);
            for (const QPointF& advance : sized.advancesForGlyphIndexes(
                     sized.glyphIndexesForString(word), QRawFont::UseDesignMetrics))
                expected += advance.x();
            ASSERT_TRUE(widths.contains(word));
            EXPECT_NEAR(widths.value(word), expected, expected * 0.005);
        }
    }
}

// The glyphs shown with the embedded fonts fall where the outlines of a bitmap export do: in
// cells of 4 x 4 pixels the two pictures are about as dark (the rasterisers' edges differ).
TEST_F(ExportedTextTest, ThePdfLooksAsTheBitmapExport) {
    const QImage pdf = rendered(exported("com.adobe.pdf", "look.pdf"), "exported-text-pdf");
    const QImage png =
        QImage(exported("public.png", "look.png")).convertToFormat(QImage::Format_RGB32);
    png.save(QString::fromStdString(pwtest::outputPath("exported-text-png.png")));
    ASSERT_EQ(pdf.size(), png.size());
    constexpr int Cell = 4;
    const auto darkness = [](const QImage& image, int x0, int y0) {
        int sum = 0;
        for (int y = y0; y < y0 + Cell; ++y)
            for (int x = x0; x < x0 + Cell; ++x)
                sum += 255 - qGray(image.pixel(x, y));
        return sum / (Cell * Cell);
    };
    int inked = 0, differing = 0;
    for (int y = 0; y + Cell <= pdf.height(); y += Cell)
        for (int x = 0; x + Cell <= pdf.width(); x += Cell) {
            const int a = darkness(pdf, x, y), b = darkness(png, x, y);
            inked += std::max(a, b) > 32;
            differing += std::abs(a - b) > 48;
        }
    EXPECT_GT(inked, 200);
    EXPECT_LT(differing, inked / 20) << "of " << inked << " inked cells";
    // The words in a colour that paints nothing leave their box white.
    int shown = 0;
    for (int y = int(UnseenBox.origin.y); y < int(pf::maxY(UnseenBox)); ++y)
        for (int x = int(UnseenBox.origin.x); x < int(pf::maxX(UnseenBox)); ++x)
            shown += pdf.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_EQ(shown, 0);
}


// Every family the font panel offers, in its first style and its bold one, is written with its
// own font embedded: also the families Qt names with their foundry ("Nimbus Roman [urw]"), as a
// drawing stores them, whether Type 1, OpenType CFF or TrueType.
TEST_F(ExportedTextTest, EveryFamilyOfTheFontPanelIsEmbeddedAsText) {
    plDatabase& database = document->database();
    const QString word = QStringLiteral("Quickly");
    int walked = 0, bracketed = 0;
    for (const QString& family : QFontDatabase::families()) {
        QStringList faces = QFontDatabase::styles(family).mid(0, 1);
        if (QFontDatabase::styles(family).contains(QStringLiteral("Bold")) &&
            !faces.contains(QStringLiteral("Bold")))
            faces.append(QStringLiteral("Bold"));
        for (const QString& face : faces) {
            SCOPED_TRACE((family + QLatin1Char(' ') + face).toStdString());
            for (int i = int(database.count()) - 1; i >= 0; --i)
                database.deleteElementAndCompact(i);
            pf::TextAttributes attributes;
            attributes.fontFamily = family;
            attributes.fontFace = face;
            attributes.fontSize = 18;
            auto box = textBox(word, {20, 20, 300, 40});
            pw::setStyleFillText(*box->attribute(), pf::AttributedString(word, attributes));
            box->setPathAttribute();
            append(*document, box);
            settle();
            const QString pdf = exported("com.adobe.pdf", QStringLiteral("walk-%1.pdf").arg(walked));
            ++walked;
            bracketed += family.contains(QLatin1Char('['));
            // The family's own font, where it has the word's letters: a symbol font (dingbats,
            // the TeX fonts of LyX) shows other glyphs for them, which no reader takes for it.
            QFont chosen(family);
            chosen.setStyleName(face);
            const QRawFont raw = QRawFont::fromFont(chosen);
            const bool covers = std::all_of(word.begin(), word.end(), [&](QChar c) {
                return raw.supportsCharacter(c);
            });
            // LyX's TeX fonts (style "LyX") place their glyphs at TeX's codes: left out here.
            if (!covers || face == QLatin1String("LyX") ||
                QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol))
                continue;
            EXPECT_TRUE(textOf(pdf).contains(word)) << textOf(pdf).toStdString();
            // Two header lines, then a font a line: name, type, encoding, emb, sub, uni, object.
            const QStringList fonts = QString::fromUtf8(run("pdffonts", {pdf}))
                                          .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                          .mid(2);
            EXPECT_FALSE(fonts.isEmpty()) << "no font: the text went out as outlines";
            for (const QString& font : fonts)
                EXPECT_TRUE(font.contains(QRegularExpression(" yes +yes +yes +\\d+ +\\d+$")))
                    << "embedded, subset, with its text: " << font.toStdString();
            // A family named with its foundry is written in its own font ("Nimbus Roman [urw]"
            // as NimbusRoman-…), not in one it falls back to; aliases such as "Sans Serif" name
            // no font of their own.
            QString compact = family;
            compact.remove(QRegularExpression(QStringLiteral("\\s*\\[.*\\]$|\\s")));
            if (family.contains(QLatin1Char('['))) {
                EXPECT_TRUE(fonts.join('\n').contains(compact, Qt::CaseInsensitive))
                    << fonts.join('\n').toStdString();
            }
        }
    }
    EXPECT_GT(bracketed, 10) << "families with a foundry are among those walked";
    EXPECT_GT(walked, 40);
}

} // namespace
