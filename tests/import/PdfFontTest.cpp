// Fonts for PDF names: the files fontconfig chooses, the standard names, Qt's design metrics, and
// strings measured with their character spacing.
#include "import/pdfresources/PdfFont.h"
#include "import/pdfresources/PdfAttributedString.h"

#include "tests/support/TestSupport.h"

#include <QFileInfo>
#include <cmath>
#include <gtest/gtest.h>
#include <iostream>

TEST(PdfFont, FontTableWithTheFilesFontconfigChose) {
    struct Case {
        const char* name;
        const char* file; // base name, without the extension; nullptr: no such font
    };
    const Case cases[] = {
        {"DejaVuSans", "DejaVuSans"},
        {"DejaVuSans-Bold", "DejaVuSans-Bold"},
        {"DejaVu Sans", "DejaVuSans"}, // by family: the regular face
        {"NimbusSans-Regular", "NimbusSans-Regular"},
        {"Helvetica", "NimbusSans-Regular"},
        {"Helvetica-BoldOblique", "NimbusSans-BoldItalic"},
        {"Times-Roman", "NimbusRoman-Regular"},
        {"Courier", "NimbusMonoPS-Regular"},
        {"ZapfDingbats", "D050000L"},
        {"NoSuchFontAnywhere-Bold", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<pw::PdfFont> font = pw::PdfFont::fontWithName(c.name, 12.0);
        if (!c.file) {
            EXPECT_FALSE(font);
            continue;
        }
        ASSERT_TRUE(font);
        std::cout << "  " << c.name << " -> " << font->file().path.toStdString() << "\n";
        EXPECT_EQ(QFileInfo(font->file().path).completeBaseName(), QString::fromLatin1(c.file));
        EXPECT_EQ(font->fontName(), QString::fromLatin1(c.name));
    }
    // A second question about the same name is answered from the cache with the same file.
    EXPECT_EQ(pw::FontLocator::fontFileForName("Helvetica"),
              pw::FontLocator::fontFileForName("Helvetica"));
}

TEST(PdfFont, DesignMetricsScaleWithTheSize) {
    const pw::PdfFont small = *pw::PdfFont::fontWithName("DejaVuSans", 10.0);
    const pw::PdfFont large = *pw::PdfFont::fontWithName("DejaVuSans", 40.0);
    // DejaVu Sans: 2048 units per em, "A" advances 1401 units, descent 483 units.
    EXPECT_NEAR_TOL(small.widthOfString("A"), 10.0 * 1401 / 2048, 1e-3);
    EXPECT_NEAR_TOL(large.widthOfString("AAA"), 3 * 40.0 * 1401 / 2048, 1e-2);
    EXPECT_NEAR_TOL(small.descender(), -10.0 * 483 / 2048, 1e-2);
    EXPECT_LT(large.descender(), 0.0);
    EXPECT_NEAR_TOL(large.lineHeight(), 4 * small.lineHeight(), 1e-3);
    EXPECT_EQ(small.widthOfString(""), 0.0);
    // A character the font lacks still advances.
    EXPECT_GT(small.widthOfString(QString(QChar(0xE000))), 0.0);
}

TEST(PdfFont, SizesAreClampedBeforeMeasuring) {
    struct Case {
        double given;
        double used;
    };
    const Case cases[] = {{0.0, pw::PdfFont::MinimumSize},      {-5.0, pw::PdfFont::MinimumSize},
                          {NAN, pw::PdfFont::MinimumSize},      {1e9, pw::PdfFont::MaximumSize},
                          {INFINITY, pw::PdfFont::MaximumSize}, {24.0, 24.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        const pw::PdfFont font = *pw::PdfFont::fontWithName("DejaVuSans", c.given);
        EXPECT_EQ(font.pointSize(), c.used);
        EXPECT_TRUE(std::isfinite(font.widthOfString("Wide text")));
        EXPECT_GT(font.widthOfString("W"), 0.0);
    }
}

TEST(PdfFont, SystemFontStandsInForAMissingName) {
    const pw::PdfFont system = pw::PdfFont::systemFontOfSize(12.0);
    EXPECT_FALSE(system.file().path.isEmpty());
    EXPECT_GT(system.widthOfString("abc"), 0.0);
    EXPECT_EQ(system.pointSize(), 12.0);
}

TEST(PdfAttributedString, KerningFollowsEveryCharacter) {
    struct Case {
        QString text;
        int characters;
    };
    const Case cases[] = {{"", 0},
                          {"AB", 2},
                          {QString("A") + QChar(0xD83D) + QChar(0xDE00), 2},
                          {QString(QChar(0xD83D)), 1}}; // a lone surrogate still counts
    const pw::PdfFont font = *pw::PdfFont::fontWithName("DejaVuSans", 10.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        pw::PdfAttributedString text(c.text);
        text.setFont(font);
        text.setKerning(-1.5f);
        EXPECT_EQ(text.characterCount(), c.characters);
        EXPECT_NEAR_TOL(text.size().width, font.widthOfString(c.text) - 1.5 * c.characters, 1e-4);
        EXPECT_NEAR_TOL(text.size().height, font.lineHeight(), 1e-4);
    }
    // Without a font, the system font of 12 points measures.
    EXPECT_NEAR_TOL(pw::PdfAttributedString("abc").size().width,
                    pw::PdfFont::systemFontOfSize(12).widthOfString("abc"), 1e-4);
}
