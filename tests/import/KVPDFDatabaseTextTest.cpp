// The PDF store's text: fonts by resource name, their messages, and where shown strings land.
#include "import/conversion/KVPDFDatabase.h"

#include "tests/support/TestSupport.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Shows `text` as `Tj` does once the operators have decoded it.
void show(KVPDFDatabase& store, const QString& text) {
    store.graphicState().setAttributedString(pw::PdfAttributedString(text));
    store.appendText();
}

// A store in a text object with the font F1 (DejaVu Sans) at `size` under `textMatrix`.
void beginText(KVPDFDatabase& store, float size, const pf::AffineTransform& textMatrix) {
    store.appendFont("DejaVuSans", "F1", "WinAnsiEncoding", std::nullopt);
    store.setFont("F1", size);
    store.graphicState().setTextMatrix(textMatrix);
    store.graphicState().setTextLineMatrix(textMatrix);
}

double widthAt(const QString& text, double size) {
    return pw::PdfFont::fontWithName("DejaVuSans", size)->widthOfString(text);
}

} // namespace

TEST(KVPDFDatabaseText, SubsetTagsAndSubstitutes) {
    struct Case {
        const char* baseFont;
        const char* used;
        QStringList errors;
        int flags = 0; // the font descriptor's
    };
    const Case cases[] = {
        {"ABCDEF+DejaVuSans", "DejaVuSans", {}},
        {"DejaVuSans-Bold", "DejaVuSans-Bold", {}},
        {"A+B+C", "Helvetica", {"Font A+B+C not found: substituted with Helvetica"}},
        {"XYZABC+NoSuchFont",
         "Helvetica",
         {"Font NoSuchFont not found: substituted with Helvetica"}},
        // The stand-in keeps the kind of the font, by its name or by its descriptor's flags.
        {"ABCDEF+NimbusRomNo9L-Regu",
         "Times-Roman",
         {"Font NimbusRomNo9L-Regu not found: substituted with Times-Roman"}},
        {"NimbusRomNo9L-MediItal",
         "Times-BoldItalic",
         {"Font NimbusRomNo9L-MediItal not found: substituted with Times-BoldItalic"}},
        {"NimbusMonL-Regu",
         "Courier",
         {"Font NimbusMonL-Regu not found: substituted with Courier"}},
        {"CMTT10", "Courier", {"Font CMTT10 not found: substituted with Courier"}},
        {"CMBX12", "Times-Bold", {"Font CMBX12 not found: substituted with Times-Bold"}},
        {"CMSS10", "Helvetica", {"Font CMSS10 not found: substituted with Helvetica"}},
        {"NoSuchFont-Oblique",
         "Helvetica-Oblique",
         {"Font NoSuchFont-Oblique not found: substituted with Helvetica-Oblique"}},
        {"Unheard", "Times-Roman", {"Font Unheard not found: substituted with Times-Roman"}, 2},
        {"Unheard",
         "Courier-Bold",
         {"Font Unheard not found: substituted with Courier-Bold"},
         1 | 262144},
        {"Unheard",
         "Times-Italic",
         {"Font Unheard not found: substituted with Times-Italic"},
         2 | 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baseFont);
        KVPDFDatabase store;
        store.appendFont(c.baseFont, "F1", "WinAnsiEncoding", std::nullopt, c.flags);
        EXPECT_TRUE(store.isFontNamedLoaded("F1"));
        EXPECT_EQ(store.errors(), c.errors);
        store.setFont("F1", 12);
        EXPECT_EQ(store.graphicState().fontName(), c.used);
        EXPECT_EQ(store.graphicState().fontSize(), 12.0f);
    }
}

TEST(KVPDFDatabaseText, SubstitutedTextIsShownInNimbusSans) {
    KVPDFDatabase store;
    store.appendFont("Frutiger-Unheard", "F9", "WinAnsiEncoding", std::nullopt);
    store.setFont("F9", 10);
    store.graphicState().setTextMatrix(pf::AffineTransform{});
    show(store, "Hello");
    ASSERT_EQ(store.operations().size(), 1u);
    const pw::PdfFont& font = *store.operations()[0].graphicState.attributedString()->font();
    EXPECT_EQ(font.fontName(), "Helvetica");
    EXPECT_EQ(QFileInfo(font.file().path).completeBaseName(), "NimbusSans-Regular");
}

TEST(KVPDFDatabaseText, IdentityFontsNeedTheirMap) {
    KVPDFDatabase store;
    const pw::PdfToUnicodeMap map{{3, "A"}};
    store.appendFont("ABCDEF+DejaVuSans", "F1", "Identity-H", map);
    EXPECT_TRUE(store.errors().isEmpty());
    store.setFont("F1", 12);
    EXPECT_EQ(store.encoding(), KVPDFDatabase::EncodingToUnicodeMap);
    ASSERT_NE(store.currentCmap(), nullptr);
    EXPECT_EQ(*store.currentCmap(), map);

    // Without one it is reported once, however many resources name it.
    store.appendFont("ABCDEF+DejaVuSans", "F2", "Identity-H", std::nullopt);
    store.appendFont("ABCDEF+DejaVuSans", "F3", "Identity-H", std::nullopt);
    EXPECT_EQ(store.errors(),
              QStringList{"Unsupported DejaVuSans font subset without ToUnicode table"});
    store.setFont("F2", 12);
    EXPECT_EQ(store.currentCmap(), nullptr);
}

// `Q` takes back the whole font a `Tf` between it and its `q` chose: its name, and the codes'
// map and encoding that read the strings.
TEST(KVPDFDatabaseText, RestoringTheStateRestoresTheFont) {
    KVPDFDatabase store;
    const pw::PdfToUnicodeMap map{{3, "A"}};
    store.appendFont("ABCDEF+DejaVuSans", "F1", "Identity-H", map);
    store.appendFont("DejaVuSerif", "F2", "WinAnsiEncoding", std::nullopt);
    store.setFont("F1", 12);
    const QString name = store.graphicState().fontName();
    store.gsave();
    store.setFont("F2", 20);
    ASSERT_NE(store.graphicState().fontName(), name);
    store.grestore();
    EXPECT_EQ(store.graphicState().fontName(), name);
    EXPECT_EQ(store.graphicState().fontSize(), 12.0f);
    EXPECT_EQ(store.encoding(), KVPDFDatabase::EncodingToUnicodeMap);
    ASSERT_NE(store.currentCmap(), nullptr);
    EXPECT_EQ(*store.currentCmap(), map);
}

TEST(KVPDFDatabaseText, FontChangeSetsEncodingAndKeepsSpacing) {
    struct Case {
        const char* encoding;
        int number;
    };
    const Case cases[] = {{"WinAnsiEncoding", KVPDFDatabase::EncodingWindowsLatin1},
                          {"Identity-H", KVPDFDatabase::EncodingToUnicodeMap},
                          {"MacRomanEncoding", KVPDFDatabase::EncodingMacRoman},
                          {"StandardEncoding", KVPDFDatabase::EncodingMacRoman}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        KVPDFDatabase store;
        store.appendFont("DejaVuSans", "F1", c.encoding, pw::PdfToUnicodeMap{{1, "x"}});
        store.setCharSpacing(3);
        store.setFont("Unknown", 8); // nothing happens
        EXPECT_EQ(store.charSpacing(), 3.0f);
        EXPECT_EQ(store.encoding(), KVPDFDatabase::EncodingMacRoman);
        store.setFont("F1", 8);
        EXPECT_EQ(store.encoding(), c.number);
        EXPECT_EQ(store.charSpacing(), 3.0f);
    }
}

TEST(KVPDFDatabaseText, TwoStringsSideBySide) {
    KVPDFDatabase store;
    beginText(store, 12, pf::AffineTransform::translation(72, 700));
    store.graphicState().bp().moveTo({1, 1}); // a stray path is dropped by the text
    show(store, "AB");
    show(store, "CD");
    ASSERT_EQ(store.operations().size(), 2u);
    const pf::AffineTransform first = *store.operations()[0].graphicState.textMatrix();
    const pf::AffineTransform second = *store.operations()[1].graphicState.textMatrix();
    EXPECT_NEAR_TOL(second.tX - first.tX, widthAt("AB", 12), 1e-4);
    EXPECT_EQ(second.tY, first.tY);
    EXPECT_NEAR_TOL(store.graphicState().textMatrix()->tX, 72 + widthAt("ABCD", 12), 1e-3);
    EXPECT_TRUE(store.graphicState().bp().isEmpty());
    EXPECT_EQ(store.operations()[1].graphicState.attributedString()->string(), "CD");
}

TEST(KVPDFDatabaseText, CharacterSpacingUnderAScaledTextMatrix) {
    KVPDFDatabase store;
    beginText(store, 12, pf::AffineTransform::scaling(2, 2));
    store.setCharSpacing(2);
    show(store, "AB");

    // Laid out at 24 points, the spacing is 2 text units = 4 points after each character, and
    // the next string starts past the glyphs and the spacing: (width at 12 + 2 x 2) x 2.
    const pw::PdfAttributedString& text = *store.operations()[0].graphicState.attributedString();
    EXPECT_EQ(text.kerning(), 4.0f);
    EXPECT_EQ(text.font()->pointSize(), 24.0);
    EXPECT_NEAR_TOL(text.size().width, widthAt("AB", 24) + 2 * 4, 1e-3);
    EXPECT_NEAR_TOL(store.graphicState().textMatrix()->tX, 2 * (widthAt("AB", 12) + 2 * 2), 1e-3);
}

TEST(KVPDFDatabaseText, RecordMatrixShowsTheFontSizeWhereverItIsGiven) {
    struct Case {
        const char* name;
        float fontSize;
        pf::AffineTransform textMatrix;
        double pageSize; // the em on the page, signed along y
    };
    const Case cases[] = {
        {"size in Tf", 12, pf::AffineTransform::translation(72, 700), 12},
        {"size in Tm", 1, pf::AffineTransform(12, 0, 0, 12, 72, 700), 12},
        {"flipped as cairo writes it", 1, pf::AffineTransform(12, 0, 0, -12, 72, 92), -12},
        {"both", 4, pf::AffineTransform(3, 0, 0, 3, 0, 0), 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KVPDFDatabase store;
        beginText(store, c.fontSize, c.textMatrix);
        show(store, "Hg");
        const KVPDFGraphicState& snapshot = store.operations()[0].graphicState;
        const pf::AffineTransform matrix = *snapshot.textMatrix();
        const pw::PdfFont& font = *snapshot.attributedString()->font();
        // Layout points of the font's size map to the em on the page.
        EXPECT_NEAR_TOL(matrix.m22 * font.pointSize(), c.pageSize, 1e-4);
        EXPECT_NEAR_TOL(matrix.m11 * font.pointSize(), std::abs(c.pageSize), 1e-4);
        // The layout's baseline (the descender above its bottom) lands on the text origin.
        const pf::PointD baseline = matrix.transformPoint(pf::PointD(0, -font.descender()));
        EXPECT_NEAR_TOL(baseline.x, c.textMatrix.tX, 1e-4);
        EXPECT_NEAR_TOL(baseline.y, c.textMatrix.tY, 1e-4);
    }
}

TEST(KVPDFDatabaseText, DegenerateTextStaysFinite) {
    struct Case {
        const char* name;
        float fontSize;
        std::optional<pf::AffineTransform> textMatrix;
    };
    const Case cases[] = {
        {"size 0", 0, pf::AffineTransform{}},
        {"no text object", 10, std::nullopt},
        {"singular matrix", 10, pf::AffineTransform(0, 0, 0, 0, 5, 5)},
        {"huge size", 1e30f, pf::AffineTransform{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KVPDFDatabase store;
        store.appendFont("DejaVuSans", "F1", "WinAnsiEncoding", std::nullopt);
        store.setFont("F1", c.fontSize);
        store.graphicState().setTextMatrix(c.textMatrix);
        store.setCharSpacing(1);
        show(store, "AB");
        ASSERT_EQ(store.operations().size(), 1u);
        const pf::AffineTransform recorded = *store.operations()[0].graphicState.textMatrix();
        EXPECT_TRUE(recorded.isFinite());
        EXPECT_TRUE(
            std::isfinite(store.operations()[0].graphicState.attributedString()->kerning()));
        ASSERT_TRUE(store.graphicState().textMatrix());
        EXPECT_TRUE(store.graphicState().textMatrix()->isFinite());
    }
}

// A stand-in font wider or narrower than the page's: each run is spaced to the advance the
// page gives its codes, so it ends where the next run starts and overlaps nothing.
TEST(KVPDFDatabaseText, StandInRunsFillThePagesAdvance) {
    for (const double advance : {1.2, 2.0, 4.5}) { // in ems, narrower to wider than DejaVu's
        SCOPED_TRACE(advance);
        KVPDFDatabase store;
        store.appendFont("NimbusMonL-Regu", "F1", "WinAnsiEncoding", std::nullopt);
        store.setFont("F1", 10);
        store.graphicState().setTextMatrix(pf::AffineTransform::translation(30, 40));
        store.setCharSpacing(0.5);
        store.graphicState().setAttributedString(pw::PdfAttributedString("Hello"));
        store.appendText(advance);
        // PDF's move: the advance at size 10, and the character spacing after each of 5.
        const double expected = advance * 10 + 5 * 0.5;
        EXPECT_NEAR_TOL(store.graphicState().textMatrix()->tX, 30 + expected, 1e-3);
        const KVPDFGraphicState& snapshot = store.operations()[0].graphicState;
        const pf::AffineTransform matrix = *snapshot.textMatrix();
        const double drawnWidth = snapshot.attributedString()->size().width * matrix.m11;
        EXPECT_NEAR_TOL(drawnWidth, expected, 1e-3);
    }
}
