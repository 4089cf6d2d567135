// Glyph names to text, and the text of a one-byte font's codes from its encoding, its
// Differences and its ToUnicode map.
#include "import/pdfresources/PdfGlyphNames.h"
#include "import/pdfresources/PdfSimpleFontCodes.h"

#include <qpdf/QPDF.hh>

#include <gtest/gtest.h>

TEST(PdfGlyphNames, NamesReadAsTheirText) {
    struct Case {
        const char* name;
        std::optional<QString> text;
    };
    const Case cases[] = {
        {"A", QStringLiteral("A")},
        {"fi", QStringLiteral("\uFB01")},
        {"fl", QStringLiteral("\uFB02")},
        {"ff", QStringLiteral("\uFB00")},
        {"ffi", QStringLiteral("\uFB03")},
        {"ffl", QStringLiteral("\uFB04")},
        {"quoteright", QStringLiteral("\u2019")},
        {"quotedblleft", QStringLiteral("\u201C")},
        {"minus", QStringLiteral("\u2212")},
        {"endash", QStringLiteral("\u2013")},
        {"emdash", QStringLiteral("\u2014")},
        {"bullet", QStringLiteral("\u2022")},
        {"hyphen", QStringLiteral("-")},
        {"Lslash", QStringLiteral("\u0141")},
        {"uni2212", QStringLiteral("\u2212")},
        {"uni00660069", QStringLiteral("fi")},
        {"u1F600", QString::fromUcs4(U"\U0001F600")},
        {"f_f_i", QStringLiteral("ffi")},
        {"a.sc", QStringLiteral("a")},
        {"fi.alt", QStringLiteral("\uFB01")},
        {".notdef", std::nullopt},
        {"g123", std::nullopt},
        {"uni20", std::nullopt},    // not a group of four digits
        {"uniD800", std::nullopt},  // a surrogate
        {"uni20ac", std::nullopt},  // digits in upper case only
        {"u110000", std::nullopt},  // past Unicode
        {"f_nosuch", std::nullopt}, // one part unknown
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pw::textOfGlyphName(QString::fromLatin1(c.name)), c.text);
    }
}

namespace {

QPDFObjectHandle fontObject(QPDF& pdf, const char* dictionary) {
    pdf.emptyPDF();
    return QPDFObjectHandle::parse(&pdf, dictionary);
}

} // namespace

TEST(PdfGlyphNames, OneByteFontCodesTakeTheirEncodingsText) {
    struct Case {
        const char* font;
        std::map<uint32_t, QString> expected; // codes looked at, with their text
    };
    const Case cases[] = {
        // groff's way: no base, the standard font not embedded, its own names for its codes.
        {"<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Encoding << /Type /Encoding "
         "/Differences [ 39 /quoteright 45 /minus 173 /fi /fl ] >> >>",
         {{39, QStringLiteral("\u2019")},
          {45, QStringLiteral("\u2212")},
          {173, QStringLiteral("\uFB01")},
          {174, QStringLiteral("\uFB02")},
          {0xB1, QStringLiteral("\u2013")}}},
        // The standard encoding named, or taken for a font named without one.
        {"<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Encoding /StandardEncoding >>",
         {{0x27, QStringLiteral("\u2019")},
          {0xAE, QStringLiteral("\uFB01")},
          {0xD0, QStringLiteral("\u2014")}}},
        {"<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>",
         {{0x60, QStringLiteral("\u2018")}, {0xAF, QStringLiteral("\uFB02")}}},
        // A Windows base: only the differences and the ToUnicode map are the font's own.
        {"<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Encoding << /BaseEncoding "
         "/WinAnsiEncoding /Differences [ 128 /bullet ] >> >>",
         {{128, QStringLiteral("\u2022")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        QPDF pdf;
        const std::optional<pw::PdfToUnicodeMap> map =
            pw::simpleFontCodeMap(fontObject(pdf, c.font), std::nullopt);
        ASSERT_TRUE(map);
        for (const auto& [code, text] : c.expected) {
            SCOPED_TRACE(code);
            ASSERT_TRUE(map->count(code));
            EXPECT_EQ(map->at(code), text);
        }
    }
    // A ToUnicode map has the last word; a Windows font without differences has nothing of
    // its own.
    QPDF pdf;
    const char* windows =
        "<< /Type /Font /Subtype /TrueType /BaseFont /Arial /Encoding /WinAnsiEncoding >>";
    EXPECT_EQ(pw::simpleFontCodeMap(fontObject(pdf, windows), std::nullopt), std::nullopt);
    EXPECT_EQ(pw::simpleFontCodeMap(fontObject(pdf, windows),
                                    pw::PdfToUnicodeMap{{65, QStringLiteral("B")}}),
              (pw::PdfToUnicodeMap{{65, QStringLiteral("B")}}));
}
