// Composite fonts' widths and vertical metrics read from their descendant's arrays, damaged or
// hostile ones read up to the damage.
#include "import/pdfresources/PdfGlyphWidths.h"

#include "tests/import/PdfFixture.h"

#include <gtest/gtest.h>

namespace {

std::optional<pw::PdfGlyphWidths> compositeWidths(const std::string& descendantEntries,
                                                  const char* encoding = "/Identity-H") {
    pwtest::PdfBuilder builder;
    return pw::PdfGlyphWidths::of(builder.object(
        "<< /Type /Font /Subtype /Type0 /Encoding " + std::string(encoding) +
        " /DescendantFonts [<< /Subtype /CIDFontType2 " + descendantEntries + " >>] >>"));
}

std::string code(unsigned cid) {
    return {char(cid >> 8), char(cid & 0xFF)};
}

// Ranges over every CID, given thousands of times as a hostile file may.
std::string wholeFontRanges(int count) {
    std::string entries;
    for (int i = 0; i < count; ++i)
        entries += " 0 65535 500";
    return entries;
}

} // namespace

// "W" in both its forms, "DW" for the CIDs it misses; reading stops at the first damaged entry
// (a CID beyond two bytes, a width of no number) and past a bound of values, each entry before
// standing.
TEST(PdfGlyphWidths, CompositeWidthsReadUpToTheDamage) {
    const struct {
        const char* name;
        std::string entries;
        std::vector<std::pair<unsigned, double>> advances; // CID, thousandths
    } cases[] = {
        {"both forms and the default", "/DW 900 /W [1 [600 700] 3 5 250]",
         {{1, 600}, {2, 700}, {4, 250}, {6, 900}}},
        {"a CID beyond two bytes", "/W [1 [600] 70000 70001 300 2 [800]]", {{1, 600}, {2, 1000}}},
        {"a width of no number", "/W [1 [600 /Wide 650]]", {{1, 600}, {2, 1000}}},
        {"whole-font ranges past the bound",
         "/W [" + wholeFontRanges(2000) + " 7 [900]]", {{7, 500}, {65535, 500}}},
    };
    for (const auto& font : cases) {
        SCOPED_TRACE(font.name);
        const std::optional<pw::PdfGlyphWidths> widths = compositeWidths(font.entries);
        ASSERT_TRUE(widths);
        for (const auto& [cid, advance] : font.advances)
            EXPECT_DOUBLE_EQ(widths->advanceOf(code(cid)).value_or(-1), advance / 1000) << cid;
    }
}

// Written top to bottom: "DW2" and "W2" (in both forms) give the vertical advance and the
// vector to the glyph's vertical origin, whose x is half the glyph's width where not given.
TEST(PdfGlyphWidths, VerticalMetricsOfCompositeFonts) {
    const std::optional<pw::PdfGlyphWidths> widths = compositeWidths(
        "/W [1 [600]] /DW2 [900 -1100] /W2 [2 [-2000 300 870] 4 5 -500 100 400 6 [-1 2]]",
        "/Identity-V");
    ASSERT_TRUE(widths);
    const struct {
        unsigned cid;
        double advance, x, y;
    } metrics[] = {
        {1, -1100, 300, 900}, {2, -2000, 300, 870}, {4, -500, 100, 400}, {5, -500, 100, 400},
        {6, -1100, 500, 900}, // a partial triple is no entry
    };
    for (const auto& metric : metrics) {
        SCOPED_TRACE(metric.cid);
        const pw::PdfGlyphWidths::Vertical vertical = widths->verticalOf(metric.cid);
        EXPECT_DOUBLE_EQ(vertical.advance, metric.advance);
        EXPECT_DOUBLE_EQ(vertical.x.value_or(-1), metric.x);
        EXPECT_DOUBLE_EQ(vertical.y, metric.y);
    }
}
