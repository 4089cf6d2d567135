// Resources loaded by name: fonts of every encoding form, embedded fonts kept, parameter sets,
// colour spaces, and forms nested, drawing themselves and spending the page's budget.
#include "import/pdfresources/PdfResourceLoaders.h"

#include "import/conversion/KVPDFDatabase.h"
#include "import/pdf/PdfStreamData.h"
#include "platform/graphics/KeptFonts.h"
#include "tests/import/PdfFixture.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QPainterPath>
#include <QRawFont>
#include <qpdf/QPDF.hh>
#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <map>

namespace {

using Kind = pw::PdfOperationKind;

std::vector<std::string> shownTexts(const KVPDFDatabase& store) {
    std::vector<std::string> texts;
    for (const pw::PdfOperationRecord& record : store.operations())
        if (record.operation == Kind::text)
            texts.push_back(record.graphicState.attributedString()->string().toStdString());
    return texts;
}

std::string formDictionary(const std::string& more = "") {
    return "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] " + more + " >>";
}

// `levels` forms, each drawing the next `draws` times; the last fills a square. The page's
// resources name the first as /X.
QPDFObjectHandle nestedForms(pwtest::PdfBuilder& builder, int levels, int draws) {
    QPDFObjectHandle inner = builder.stream("0 0 1 1 re f", formDictionary());
    std::string content;
    for (int i = 0; i < draws; ++i)
        content += "/X Do ";
    for (int level = 1; level < levels; ++level) {
        QPDFObjectHandle outer = builder.stream(content, formDictionary());
        outer.getDict().replaceKey(
            "/Resources", builder.object("<< /XObject << /X " + inner.unparse() + " >> >>"));
        inner = outer;
    }
    return builder.object("<< /XObject << /X " + inner.unparse() + " >> >>");
}

const std::string tooComplex = "The page is too complex: part of it was not imported.";

} // namespace

TEST(PdfResourceLoaders, FontsOfEveryEncodingForm) {
    pwtest::PdfBuilder builder;
    // A ToUnicode map of 150 glyphs in two sections, as cairo writes them.
    std::string cmap = "100 beginbfchar\n";
    for (int code = 1; code <= 150; ++code) {
        if (code == 101)
            cmap += "endbfchar\n50 beginbfchar\n";
        char line[32];
        std::snprintf(line, sizeof line, "<%04x> <%04x>\n", code, 0x60 + code % 26 + 1);
        cmap += line;
    }
    cmap += "endbfchar\n";
    const std::string toUnicode = builder.stream(cmap).unparse();
    QPDFObjectHandle resources = builder.object(
        "<< /Font << "
        "/Absent << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> "
        "/Dictionary << /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+NimbusSans-Regular "
        "/Encoding << /BaseEncoding /WinAnsiEncoding /Differences [65 /B] >> >> "
        "/NoBase << /Type /Font /Subtype /Type1 /BaseFont /Times-Roman "
        "/Encoding << /Differences [65 /B] >> >> "
        "/Identity << /Type /Font /Subtype /Type0 /BaseFont /DejaVuSans /Encoding /Identity-H "
        "/ToUnicode " +
        toUnicode +
        " >> "
        "/Stream << /Type /Font /Subtype /Type0 /BaseFont /DejaVuSans /Encoding " +
        builder.stream("").unparse() +
        " >> "
        "/NoName << /Type /Font /Encoding /WinAnsiEncoding >> >> >>");

    KVPDFDatabase store;
    ASSERT_TRUE(
        pwtest::scanContent(store,
                            "BT /Absent 10 Tf (A\x80) Tj /Dictionary 11 Tf (A\x80) Tj "
                            "/NoBase 12 Tf (A\x80) Tj /Identity 13 Tf <0001006500660096> Tj "
                            "/Stream 14 Tf (x) Tj /NoName 15 Tf (y) Tj ET",
                            resources));
    // No "Encoding" and a dictionary without "BaseEncoding" read as the standard encoding,
    // whose codes past it (0x80) read as Mac OS Roman; "BaseEncoding" is the encoding; the
    // Differences name their codes' glyphs. Codes past the first section of the map are found.
    // A font whose codes cannot be read, or that names no base font, is not loaded: its text
    // comes out in the font before it.
    EXPECT_EQ(shownTexts(store), (std::vector<std::string>{"A\xC3\x84", "B\xE2\x82\xAC",
                                                           "B\xC3\x84", "bxyu", "", ""}));
    const std::vector<pw::PdfOperationRecord>& records = store.operations();
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(records[0].graphicState.fontName(), "Helvetica");
    EXPECT_EQ(records[0].graphicState.fontSize(), 10.0f);
    EXPECT_EQ(records[1].graphicState.fontName(), "NimbusSans-Regular");
    EXPECT_EQ(records[2].graphicState.fontName(), "Times-Roman");
    EXPECT_EQ(records[3].graphicState.fontSize(), 13.0f);
    EXPECT_EQ(records[5].graphicState.fontSize(), 13.0f);
    EXPECT_FALSE(store.isFontNamedLoaded("Stream"));
    EXPECT_TRUE(store.errors().isEmpty());
}

TEST(PdfResourceLoaders, ParameterSetsOncePerName) {
    pwtest::PdfBuilder builder;
    QPDFObjectHandle resources = builder.object(
        "<< /ExtGState << /GS0 << /Type /ExtGState /ca 0.5 /CA 0.25 /BM /Multiply /LW 2 "
        "/SA true /D [[3] 0] /SMask << /S /Alpha >> /Name (text) >> >> >>");
    KVPDFDatabase store;
    ASSERT_TRUE(pwtest::scanContent(
        store, "/GS0 gs 1 0 0 rg 0 0 1 RG 0 0 10 10 re f 0 0 m 5 5 l S /GS0 gs /Missing gs",
        resources));
    ASSERT_EQ(store.operations().size(), 2u);
    const KVPDFGraphicState& fill = store.operations()[0].graphicState;
    const KVPDFGraphicState& stroke = store.operations()[1].graphicState;
    EXPECT_EQ(fill.color().alpha(), 0.5f);
    EXPECT_EQ(fill.blendMode(), pf::BlendMode::Multiply);
    EXPECT_EQ(stroke.strokeColor().alpha(), 0.25f);
    EXPECT_EQ(stroke.color().alpha(), 0.5f);
    // Plain values are kept; arrays and dictionaries are left out.
    const pw::PdfParameterDictionary& parameters = stroke.extGState();
    EXPECT_EQ(std::get<QString>(parameters.at("Type")), "ExtGState");
    EXPECT_EQ(std::get<long long>(parameters.at("LW")), 2);
    EXPECT_EQ(std::get<bool>(parameters.at("SA")), true);
    EXPECT_EQ(std::get<QString>(parameters.at("Name")), "text");
    EXPECT_FALSE(parameters.contains("D"));
    EXPECT_FALSE(parameters.contains("SMask"));
    EXPECT_FALSE(store.isExtGStateNamedLoaded("Missing"));
}

TEST(PdfResourceLoaders, IccSpacesAndUnsupportedSpaces) {
    pwtest::PdfBuilder builder;
    // A space whose stream is not a profile falls back on its component count.
    QPDFObjectHandle resources =
        builder.object("<< /ColorSpace << /CS0 [/ICCBased " +
                       builder.stream("not a profile", "<< /N 3 >>").unparse() +
                       "] /CS1 [/Separation /Gold /DeviceCMYK null] >> >>");
    KVPDFDatabase store;
    ASSERT_TRUE(pwtest::scanContent(
        store, "/CS0 cs 0.2 0.4 0.6 scn 0 0 10 10 re f /CS0 cs /CS1 cs 0.7 scn 0 0 5 5 re f",
        resources));
    ASSERT_EQ(store.operations().size(), 2u);
    const pf::Color rgb = store.operations()[0].graphicState.color().toRGB();
    EXPECT_NEAR(rgb.red, 0.2, 1e-6);
    EXPECT_NEAR(rgb.blue, 0.6, 1e-6);
    EXPECT_EQ(store.operations()[1].graphicState.colorSpace().kind(),
              pw::PdfColorSpace::Kind::DeviceGray);
    EXPECT_EQ(store.operations()[1].graphicState.color().toRGB(), pf::Color(0.7f, 0.7f, 0.7f));
    EXPECT_EQ(pwtest::strings(store.errors()),
              std::vector<std::string>{"Unsupported colorspace Separation"});
}

TEST(PdfResourceLoaders, FormsDrawingThemselvesOrNestedTooDeeply) {
    pwtest::PdfBuilder builder;
    QPDFObjectHandle self = builder.stream("0 0 1 1 re f /Self Do", formDictionary());
    self.getDict().replaceKey("/Resources",
                              builder.object("<< /XObject << /Self " + self.unparse() + " >> >>"));
    KVPDFDatabase loop;
    ASSERT_TRUE(
        pwtest::scanContent(loop, "/Self Do /Self Do",
                            builder.object("<< /XObject << /Self " + self.unparse() + " >> >>")));
    // Drawn once each time, its drawing of itself skipped with one message.
    EXPECT_EQ(loop.operations().size(), 2u);
    EXPECT_EQ(pwtest::strings(loop.errors()),
              std::vector<std::string>{"A form or pattern that draws itself was left out."});

    // Sixteen levels are drawn; a seventeenth is not.
    for (const int levels : {16, 17}) {
        SCOPED_TRACE(levels);
        pwtest::PdfBuilder nested;
        KVPDFDatabase store;
        ASSERT_TRUE(pwtest::scanContent(store, "/X Do", nestedForms(nested, levels, 1)));
        EXPECT_EQ(store.operations().size(), levels == 16 ? 1u : 0u);
        EXPECT_EQ(pwtest::strings(store.errors()),
                  levels == 16 ? std::vector<std::string>{}
                               : std::vector<std::string>{
                                     "Forms or patterns nested more than 16 deep were left out."});
    }
}

TEST(PdfResourceLoaders, FormsSpendThePageBudget) {
    // 6 and 8 levels of 10 `Do`, 10^6 and 10^8 squares: the page stops at its budget of records
    // and keeps the squares drawn within it. A budget of 2 000 squares' bytes stands for the
    // page's.
    pwtest::PdfBuilder measuring;
    auto measured = std::make_shared<pw::PdfPageScan>();
    KVPDFDatabase squares(measured);
    ASSERT_TRUE(pwtest::scanContent(squares, "/X Do", nestedForms(measuring, 4, 10)));
    ASSERT_EQ(squares.operations().size(), 1000u);
    const int64_t bytesOf2000 = 2 * measured->replyBytes();
    for (const int levels : {7, 9}) {
        SCOPED_TRACE(levels);
        pwtest::PdfBuilder builder;
        KVPDFDatabase store(std::make_shared<pw::PdfPageScan>(bytesOf2000));
        ASSERT_TRUE(pwtest::scanContent(store, "/X Do", nestedForms(builder, levels, 10)));
        EXPECT_EQ(store.pageScan()->operationCount(), 2000);
        EXPECT_EQ(store.operations().size(), 2000u);
        EXPECT_EQ(pwtest::strings(store.errors()), std::vector<std::string>{tooComplex});
    }
}

namespace {

std::string installedType1Program() {
    QFile file(QStringLiteral("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// How a font dictionary embeds its program: its subtype, the descriptor's key for the program
// and the program stream's own subtype (none for "FontFile" and "FontFile2"); and the font's
// encoding, where it names one.
struct Embedding {
    const char* fontSubtype = "/Type1";
    const char* fileKey = "/FontFile";
    const char* fileSubtype = nullptr;
    const char* encoding = nullptr;
};

// A simple font embedding `program`, named "ABCDEF+Embedded", whose widths (all 700) no
// installed font has, and whose ToUnicode map reads "H" as "Z": a Type 1 or CFF program sets
// "Z" as another glyph than the one the file draws for that code.
std::string embeddingFont(pwtest::PdfBuilder& builder, const std::string& program,
                          Embedding embedding = {}) {
    std::string widths = "[";
    for (int code = 32; code <= 126; ++code)
        widths += " 700";
    widths += " ]";
    const std::string fileDictionary =
        embedding.fileSubtype ? std::string("<< /Subtype ") + embedding.fileSubtype + " >>"
                              : std::string("<< >>");
    return "<< /Type /Font /Subtype " + std::string(embedding.fontSubtype) +
           " /BaseFont /ABCDEF+Embedded /FirstChar 32 /LastChar 126 /Widths " + widths +
           (embedding.encoding ? std::string(" /Encoding ") + embedding.encoding : std::string()) +
           " /ToUnicode " + builder.stream("1 beginbfchar\n<48> <005A>\nendbfchar\n").unparse() +
           " /FontDescriptor << /Type /FontDescriptor /FontName /ABCDEF+Embedded /Flags 32 " +
           embedding.fileKey + " " + builder.stream(program, fileDictionary).unparse() + " >> >>";
}

std::string fileContents(const char* path) {
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// The bare CFF program of an OpenType font with CFF outlines (its "CFF " table).
std::string compactTableOf(const std::string& openType) {
    const auto u32 = [&openType](size_t at) {
        return uint32_t(uint8_t(openType[at])) << 24 | uint32_t(uint8_t(openType[at + 1])) << 16 |
               uint32_t(uint8_t(openType[at + 2])) << 8 | uint8_t(openType[at + 3]);
    };
    const int tables = uint8_t(openType[4]) << 8 | uint8_t(openType[5]);
    for (int i = 0; i < tables; ++i)
        if (openType.compare(12 + 16 * i, 4, "CFF ") == 0)
            return openType.substr(u32(12 + 16 * i + 8), u32(12 + 16 * i + 12));
    return {};
}

} // namespace

// A Type 1 font the file embeds, which no installed font sets alike, stays text in its own
// program (kept as a font of its own); a string with a code whose text the font does not set as
// that code's glyph is painted by its outlines, that string alone. A program that cannot be kept
// paints all of its text, and the error list says why.
TEST(PdfResourceLoaders, EmbeddedType1FontsAreKeptAsFontsOfTheirOwn) {
    const std::string program = installedType1Program();
    ASSERT_FALSE(program.empty()) << "fonts-urw-base35 is installed";
    std::string unnamed = program;
    unnamed.replace(unnamed.find("/FamilyName"), 11, "/OtherNames");
    pwtest::PdfBuilder builder;
    QPDFObjectHandle resources =
        builder.object("<< /Font << /Kept " + embeddingFont(builder, program) + " /Unkept " +
                       embeddingFont(builder, unnamed) + " >> >>");
    KVPDFDatabase store;
    ASSERT_TRUE(pwtest::scanContent(
        store, "BT /Kept 10 Tf (ii) Tj (Hi) Tj /Unkept 10 Tf (ii) Tj ET", resources));
    EXPECT_EQ(shownTexts(store), std::vector<std::string>{"ii"});
    const std::vector<pw::PdfOperationRecord>& records = store.operations();
    ASSERT_EQ(records.size(), 3u);
    const QString family = records[0].graphicState.attributedString()->font()->file().family;
    EXPECT_TRUE(family.startsWith("Embedded ")) << family.toStdString();
    EXPECT_TRUE(pf::KeptFonts::programOf(family));
    EXPECT_EQ(records[1].operation, Kind::fill);
    EXPECT_EQ(records[2].operation, Kind::fill);
    EXPECT_EQ(store.errors(),
              QStringList{"Font ABCDEF+Embedded is drawn by the file's own outlines, as its "
                          "program cannot be kept: its text came in as shapes"});
}

// Compact, TrueType and OpenType programs are kept as Type 1 ones are. A TrueType or OpenType
// one is kept with a character map of the file's texts, so "Z" sets the glyph the file draws
// for "H" and that string stays text too; a bare CFF program sets "Z" as its own glyph, and
// that string is painted by its outlines. A TrueType program whose tables do not read soundly
// is painted by its outlines, and the error list says why.
TEST(PdfResourceLoaders, EmbeddedCompactAndTrueTypeFontsAreKept) {
    const std::string openType =
        fileContents("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf");
    const std::string trueType = fileContents("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_FALSE(openType.empty() || trueType.empty())
        << "fonts-urw-base35 and fonts-dejavu-core are installed";
    // The directory's "post" record renamed "name": two naming tables.
    std::string tableTwice = trueType;
    for (size_t record = 12; record < 12 + 16 * size_t(uint8_t(trueType[5])); record += 16)
        if (tableTwice.compare(record, 4, "post") == 0)
            tableTwice.replace(record, 4, "name");
    const struct {
        const char* name;
        std::string program;
        Embedding embedding;
        std::vector<std::string> texts;
        const char* error;
    } cases[] = {
        {"bare CFF", compactTableOf(openType), {"/Type1", "/FontFile3", "/Type1C"}, {"ii"}, ""},
        {"OpenType CFF",
         openType,
         {"/Type1", "/FontFile3", "/OpenType", "/WinAnsiEncoding"},
         {"ii", "Zi"},
         ""},
        {"TrueType", trueType, {"/TrueType", "/FontFile2", nullptr, "/WinAnsiEncoding"},
         {"ii", "Zi"}, ""},
        {"TrueType with a table given twice",
         tableTwice,
         {"/TrueType", "/FontFile2", nullptr, "/WinAnsiEncoding"},
         {},
         "Font ABCDEF+Embedded is drawn by the file's own outlines, as its program cannot be "
         "kept: its text came in as shapes"},
    };
    for (const auto& font : cases) {
        SCOPED_TRACE(font.name);
        pwtest::PdfBuilder builder;
        QPDFObjectHandle resources = builder.object(
            "<< /Font << /F " + embeddingFont(builder, font.program, font.embedding) + " >> >>");
        KVPDFDatabase store;
        ASSERT_TRUE(pwtest::scanContent(store, "BT /F 10 Tf (ii) Tj (Hi) Tj ET", resources));
        EXPECT_EQ(store.errors().join('\n').toStdString(), font.error);
        ASSERT_EQ(shownTexts(store), font.texts);
        const std::vector<pw::PdfOperationRecord>& records = store.operations();
        ASSERT_EQ(records.size(), 2u);
        if (!font.texts.empty()) {
            const QString family = records[0].graphicState.attributedString()->font()->file().family;
            EXPECT_TRUE(family.startsWith("Embedded ")) << family.toStdString();
            EXPECT_TRUE(pf::KeptFonts::programOf(family));
        }
        if (font.texts.size() < 2)
            EXPECT_EQ(records[1].operation, Kind::fill);
    }
}

namespace {

// Four bytes of hexadecimal for a PDF string or map: a two-byte code or glyph number.
std::string hex16(unsigned value) {
    char text[5];
    std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
    return text;
}

// How a composite font's descendant embeds its program: its subtype, the descriptor's key and
// the program stream's own subtype.
struct CompositeEmbedding {
    const char* descendant = "/CIDFontType2";
    const char* fileKey = "/FontFile2";
    const char* fileSubtype = nullptr;
    const char* encoding = "/Identity-H";
};

// A composite font (two-byte identity codes, named "ABCDEF+Embedded") whose descendant embeds
// `program`; where `glyphs` are given, CIDs 1, 2, ... map to them through a CIDToGIDMap stream.
// `toUnicode` gives the text of the codes it names, and `widths` is the descendant's "W".
std::string compositeFont(pwtest::PdfBuilder& builder, const std::string& program,
                          const std::vector<unsigned>& glyphs,
                          const std::map<unsigned, std::string>& toUnicode,
                          const std::string& widths, CompositeEmbedding embedding = {}) {
    std::string map(2, '\0');
    for (const unsigned glyph : glyphs)
        map += std::string{char(glyph >> 8), char(glyph & 0xFF)};
    std::string cmap = std::to_string(toUnicode.size()) + " beginbfchar\n";
    for (const auto& [code, text] : toUnicode)
        cmap += "<" + hex16(code) + "> <" + text + ">\n";
    cmap += "endbfchar\n";
    const std::string fileDictionary =
        embedding.fileSubtype ? std::string("<< /Subtype ") + embedding.fileSubtype + " >>"
                              : std::string("<< >>");
    return "<< /Type /Font /Subtype /Type0 /BaseFont /ABCDEF+Embedded /Encoding " +
           std::string(embedding.encoding) + " /ToUnicode " + builder.stream(cmap).unparse() +
           " /DescendantFonts [<< /Type /Font /Subtype " + embedding.descendant +
           " /BaseFont /ABCDEF+Embedded "
           "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /W " +
           widths +
           (glyphs.empty() ? std::string() : " /CIDToGIDMap " + builder.stream(map).unparse()) +
           " /FontDescriptor << /Type /FontDescriptor /FontName /ABCDEF+Embedded /Flags 32 " +
           embedding.fileKey + " " + builder.stream(program, fileDictionary).unparse() +
           " >> >>] >>";
}

// The text record's font, kept: its program.
QByteArray keptProgramOf(const pw::PdfOperationRecord& record) {
    const QString family = record.graphicState.attributedString()->font()->file().family;
    EXPECT_TRUE(family.startsWith("Embedded ")) << family.toStdString();
    return pf::KeptFonts::programOf(family).value_or(QByteArray());
}

} // namespace

// A composite TrueType font (as matplotlib and LibreOffice embed them) stays text in its own
// program, its codes' glyphs found through the CIDToGIDMap: a string of codes whose text sets
// their glyphs is text, one with a code that has no text or whose text another code already
// sets in another glyph is painted by its outlines. A font whose map leads every code outside
// its program, or whose widths cannot be read, is painted by its outlines or set at the file's
// default width, with a word where it cannot be kept.
TEST(PdfResourceLoaders, CompositeTrueTypeFontsAreKept) {
    const std::string program = fileContents("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_FALSE(program.empty()) << "fonts-dejavu-core is installed";
    const QRawFont raw(QByteArray::fromStdString(program), 10.0);
    const QList<quint32> glyphs = raw.glyphIndexesForString("Hiox");
    ASSERT_EQ(glyphs.size(), 4);
    const std::vector<unsigned> own(glyphs.begin(), glyphs.end());
    // Codes 1 and 2 read "H" and "i"; code 3 draws "o" but reads "i" too; code 4 has no text.
    const std::map<unsigned, std::string> texts = {{1, "0048"}, {2, "0069"}, {3, "0069"}};
    const std::string shown = "BT /F 10 Tf <00010002> Tj <00010003> Tj <0004> Tj ET";
    const std::string refused = "Font ABCDEF+Embedded is drawn by the file's own outlines, as it "
                                "sets none of its text as the file draws it: its text came in as "
                                "shapes";
    const struct {
        const char* name;
        std::vector<unsigned> glyphs;
        std::string widths;
        std::vector<std::string> texts;
        double advanceOfH; // in the kept program, in thousandths of an em
        std::string error;
    } cases[] = {
        {"glyphs of the program", own, "[1 [600 500 550 700]]", {"Hi"}, 600, ""},
        {"widths of CIDs beyond any font and of no number", own,
         "[1 4294967296 500 2 [/Name 3]]", {"Hi"}, 1000, ""},
        {"glyphs beyond the program", {60000, 60001, 60002, 60003}, "[1 [600]]", {}, 0, refused},
    };
    for (const auto& font : cases) {
        SCOPED_TRACE(font.name);
        pwtest::PdfBuilder builder;
        QPDFObjectHandle resources = builder.object(
            "<< /Font << /F " + compositeFont(builder, program, font.glyphs, texts, font.widths) +
            " >> >>");
        KVPDFDatabase store;
        ASSERT_TRUE(pwtest::scanContent(store, shown, resources));
        EXPECT_EQ(store.errors().join('\n').toStdString(), font.error);
        EXPECT_EQ(shownTexts(store), font.texts);
        for (const pw::PdfOperationRecord& record : store.operations()) {
            if (record.operation != Kind::text)
                continue;
            const QRawFont kept(keptProgramOf(record), 1000.0);
            EXPECT_EQ(kept.glyphIndexesForString("Hi"), glyphs.mid(0, 2));
            EXPECT_NEAR(kept.advancesForGlyphIndexes({glyphs[0]}, QRawFont::UseDesignMetrics)
                            .value(0)
                            .x(),
                        font.advanceOfH, 1.0);
        }
    }
}

namespace {

// The bare CID-keyed CFF program cairo embeds for Greek text in an installed OpenType font with
// CFF outlines, as librsvg draws it into a PDF: CIDs 1, 2 and 3 are "αβγ". Empty where
// librsvg's converter is missing or writes no such program.
std::string cairoCidKeyedProgram() {
    const std::optional<QByteArray> pdf = pwtest::programOutput(
        "rsvg-convert", {"-f", "pdf"}, {},
        "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='40'><text x='5' y='30' "
        "font-family='C059' font-size='20'>\u03b1\u03b2\u03b3</text></svg>");
    if (!pdf)
        return {};
    QPDF file;
    file.processMemoryFile("drawn", pdf->constData(), size_t(pdf->size()));
    for (QPDFObjectHandle object : file.getAllObjects())
        if (object.isStream() &&
            object.getDict().getKey("/Subtype").isNameAndEquals("/CIDFontType0C"))
            return pw::PdfStreamData::decoded(object, int64_t{1} << 20).bytes;
    return {};
}

} // namespace

// A composite font with bare CFF outlines (as cairo and LibreOffice embed OpenType fonts) is
// kept wrapped as an OpenType program of its own: a CID-keyed program's glyphs are found by
// their CIDs, a plain one's by their numbers, and the text each code reads sets the glyph the
// file draws, advanced by the file's widths.
TEST(PdfResourceLoaders, CompositeCompactFontsAreKept) {
    const std::string openType =
        fileContents("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf");
    ASSERT_FALSE(openType.empty()) << "fonts-urw-base35 is installed";
    const QList<quint32> plainGlyphs =
        QRawFont(QByteArray::fromStdString(openType), 10.0).glyphIndexesForString("Hi");
    const struct {
        const char* name;
        std::string program;
        std::vector<unsigned> codes;
        std::map<unsigned, std::string> texts;
        QString shown;
    } cases[] = {
        {"plain CFF",
         compactTableOf(openType),
         {plainGlyphs.value(0), plainGlyphs.value(1)},
         {{plainGlyphs.value(0), "0048"}, {plainGlyphs.value(1), "0069"}},
         "Hi"},
        {"CID-keyed CFF", cairoCidKeyedProgram(), {1, 2, 3},
         {{1, "03B1"}, {2, "03B2"}, {3, "03B3"}}, QString::fromUtf8("\u03b1\u03b2\u03b3")},
    };
    for (const auto& font : cases) {
        SCOPED_TRACE(font.name);
        if (font.program.empty()) {
            std::cout << font.name << " left out: rsvg-convert (librsvg2-bin) writes none\n";
            continue;
        }
        pwtest::PdfBuilder builder;
        std::string widths = "[0 [";
        for (unsigned cid = 0; cid <= 600; ++cid)
            widths += " 700";
        QPDFObjectHandle resources = builder.object(
            "<< /Font << /F " +
            compositeFont(builder, font.program, {}, font.texts, widths + "]]",
                          {"/CIDFontType0", "/FontFile3", "/CIDFontType0C"}) +
            " >> >>");
        std::string codes;
        for (const unsigned code : font.codes)
            codes += hex16(code);
        KVPDFDatabase store;
        ASSERT_TRUE(pwtest::scanContent(store, "BT /F 10 Tf <" + codes + "> Tj ET", resources));
        EXPECT_TRUE(store.errors().isEmpty()) << store.errors().join('\n').toStdString();
        ASSERT_EQ(shownTexts(store), std::vector<std::string>{font.shown.toStdString()});
        const QRawFont kept(keptProgramOf(store.operations()[0]), 1000.0);
        // A bare program's glyphs, as FreeType reads them, by the codes the file shows.
        const QRawFont file(QByteArray::fromStdString(font.program), 1000.0);
        const QList<quint32> glyphs = kept.glyphIndexesForString(font.shown);
        ASSERT_EQ(glyphs.size(), qsizetype(font.codes.size()));
        for (size_t i = 0; i < font.codes.size(); ++i) {
            const quint32 glyph = glyphs[qsizetype(i)];
            EXPECT_FALSE(kept.pathForGlyph(glyph).isEmpty());
            EXPECT_EQ(kept.pathForGlyph(glyph), file.pathForGlyph(font.codes[i]));
            EXPECT_NEAR(kept.advancesForGlyphIndexes({glyph}, QRawFont::UseDesignMetrics)
                            .value(0)
                            .x(),
                        700.0, 1.0);
        }
    }
}

// A composite font written top to bottom ("Identity-V") is painted by its outlines, each glyph
// centred under the text's point and the text moving down by the vertical advances (the
// default ones here, and those "W2" gives), with a word that its text came in as shapes; without
// an embedded program, its codes still read through its map.
TEST(PdfResourceLoaders, CompositeFontsWrittenTopToBottom) {
    const std::string program = fileContents("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_FALSE(program.empty()) << "fonts-dejavu-core is installed";
    const QList<quint32> glyphs =
        QRawFont(QByteArray::fromStdString(program), 10.0).glyphIndexesForString("Hi");
    const std::map<unsigned, std::string> texts = {{1, "0048"}, {2, "0069"}};
    const CompositeEmbedding vertical{"/CIDFontType2", "/FontFile2", nullptr, "/Identity-V"};
    const struct {
        const char* name;
        std::string widths; // "W", and "W2" where given
        double lowest;      // the glyphs' lowest y
    } cases[] = {
        // "H" from 91.2 down to its baseline, "i" one em (10) lower.
        {"default vertical metrics", "[1 [600 500]]", 81.2},
        // "H" moves the text 20 down, and "i" lies half a point further below its point.
        {"vertical metrics of the file", "[1 [600 500]] /W2 [1 1 -2000 300 880 2 [-1000 250 930]]",
         70.7},
    };
    for (const auto& font : cases) {
        SCOPED_TRACE(font.name);
        pwtest::PdfBuilder builder;
        QPDFObjectHandle resources = builder.object(
            "<< /Font << /F " +
            compositeFont(builder, program, {glyphs.value(0), glyphs.value(1)}, texts,
                          font.widths, vertical) +
            " >> >>");
        KVPDFDatabase store;
        ASSERT_TRUE(pwtest::scanContent(store, "BT /F 10 Tf 100 100 Td <00010002> Tj ET", resources));
        EXPECT_EQ(store.errors(), QStringList{"Font ABCDEF+Embedded is written top to bottom: its "
                                              "text came in as shapes"});
        ASSERT_EQ(store.operations().size(), 1u);
        EXPECT_EQ(store.operations()[0].operation, Kind::fill);
        const pf::Rect bounds = store.operations()[0].graphicState.bp().bounds();
        EXPECT_NEAR(bounds.origin.x + bounds.size.width / 2, 100.0, 1.5);
        EXPECT_LT(bounds.size.width, 7.0);
        EXPECT_NEAR(bounds.origin.y, font.lowest, 0.5);
        EXPECT_NEAR(bounds.origin.y + bounds.size.height, 98.5, 0.5);
    }
    pwtest::PdfBuilder builder;
    QPDFObjectHandle resources = builder.object(
        "<< /Font << /F << /Type /Font /Subtype /Type0 /BaseFont /Embedded /Encoding /Identity-V "
        "/ToUnicode " + builder.stream("2 beginbfchar\n<0001> <0048>\n<0002> <0069>\nendbfchar\n")
                            .unparse() +
        " /DescendantFonts [<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Embedded >>] >> >> >>");
    KVPDFDatabase store;
    ASSERT_TRUE(pwtest::scanContent(store, "BT /F 10 Tf <00010002> Tj ET", resources));
    EXPECT_EQ(shownTexts(store), std::vector<std::string>{"Hi"});
}
