// The content-stream operators by group: what each records and changes, and what missing,
// ill-typed and non-finite operands do.
#include "import/pdf/PdfOperators.h"
#include "import/conversion/KVPDFDatabase.h"
#include "tests/import/PdfFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using Kind = pw::PdfOperationKind;

// "M10 20 L30 40 C1 2 3 4 5 6 Z": the path's elements with their used points.
QString pathText(const pf::PlatformPath& path) {
    QStringList parts;
    for (const pf::PathElement& e : path.elements()) {
        const auto point = [&](int i) {
            return QStringLiteral("%1 %2").arg(e.points[size_t(i)].x).arg(e.points[size_t(i)].y);
        };
        switch (e.type) {
        case pf::PathElementType::MoveTo:
            parts << "M" + point(0);
            break;
        case pf::PathElementType::LineTo:
            parts << "L" + point(0);
            break;
        case pf::PathElementType::CurveTo:
            parts << "C" + point(0) + " " + point(1) + " " + point(2);
            break;
        case pf::PathElementType::ClosePath:
            parts << "Z";
            break;
        }
    }
    return parts.join(' ');
}

std::vector<Kind> kindsOf(const KVPDFDatabase& store) {
    std::vector<Kind> kinds;
    for (const pw::PdfOperationRecord& record : store.operations())
        kinds.push_back(record.operation);
    return kinds;
}

const KVPDFGraphicState& last(const KVPDFDatabase& store) {
    return store.operations().back().graphicState;
}

} // namespace

// 999999999999999999999999999999999999999 (39 nines) below is finite as a double, not as a
// float: PDF numbers have no exponent.

TEST(PdfOperators, TableHasTheSixtyOperators) {
    EXPECT_EQ(pw::pdfOperatorTable().count(), 60);
    EXPECT_EQ(pw::pdfOperatorTable().callbackFor("BI"), nullptr);
}

TEST(PdfOperators, PathConstruction) {
    struct Case {
        const char* content;
        const char* path; // of the one stroke recorded
    };
    const Case cases[] = {
        {"10 20 m 30 40 l S", "M10 20 L30 40"},
        {"0 0 m 1 2 3 4 5 6 c S", "M0 0 C1 2 3 4 5 6"},
        {"0 0 m 3 4 5 6 v S", "M0 0 C0 0 3 4 5 6"},
        {"0 0 m 1 2 5 6 y S", "M0 0 C1 2 5 6 5 6"},
        {"1 2 3 4 re S", "M1 2 L4 2 L4 6 L1 6 Z"},
        {"1 2 3 -4 re S", "M1 2 L4 2 L4 -2 L1 -2 Z"},
        {"0 0 m 10 0 l h S", "M0 0 L10 0 Z"},
        {"9 1 2 3 4 re S", "M1 2 L4 2 L4 6 L1 6 Z"}, // an extra operand is left over
        // Missing, ill-typed and non-finite coordinates: the operator does nothing, and lines
        // and curves without a current point are dropped.
        {"20 m 30 40 l S", ""},
        {"/x 20 m S", ""},
        {"999999999999999999999999999999999999999 20 m S", ""},
        {"0 0 m 1 2 3 4 c S", "M0 0"},
        {"0 0 m (a) 2 3 4 5 6 c S", "M0 0"},
        {"2 3 4 re S", ""},
        {"30 40 l 1 2 3 4 5 6 c 3 4 5 6 v 1 2 5 6 y h S", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        KVPDFDatabase store;
        ASSERT_TRUE(pwtest::scanContent(store, c.content));
        ASSERT_EQ(kindsOf(store), std::vector{Kind::stroke});
        EXPECT_EQ(pathText(last(store).bp()), c.path);
    }
}

TEST(PdfOperators, PaintingAndClipping) {
    struct Case {
        const char* content;
        std::vector<Kind> kinds;
        pf::WindingRule rule; // of the first record's path
        bool closed;          // the first record's path ends with a close
    };
    const std::string triangle = "0 0 m 10 0 l 10 10 l ";
    const Case cases[] = {
        {"f", {Kind::fill}, pf::WindingRule::NonZero, false},
        {"F", {Kind::fill}, pf::WindingRule::NonZero, false},
        {"f*", {Kind::fill}, pf::WindingRule::EvenOdd, false},
        {"b", {Kind::fill, Kind::stroke}, pf::WindingRule::NonZero, true},
        {"B", {Kind::fill, Kind::stroke}, pf::WindingRule::NonZero, false},
        {"b*", {Kind::fill, Kind::stroke}, pf::WindingRule::EvenOdd, true},
        {"B*", {Kind::fill, Kind::stroke}, pf::WindingRule::EvenOdd, false},
        {"s", {Kind::stroke}, pf::WindingRule::NonZero, true},
        {"S", {Kind::stroke}, pf::WindingRule::NonZero, false},
        {"W n", {Kind::clipping}, pf::WindingRule::NonZero, false},
        {"W* n", {Kind::clipping}, pf::WindingRule::EvenOdd, false},
        // The clip applies once the path is painted: the fill is not clipped by it.
        {"W f", {Kind::fill, Kind::clipping}, pf::WindingRule::NonZero, false},
        {"W* B", {Kind::fill, Kind::stroke, Kind::clipping}, pf::WindingRule::NonZero, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        KVPDFDatabase store;
        ASSERT_TRUE(pwtest::scanContent(store, triangle + c.content + " 0 0 m 1 1 l S"));
        std::vector<Kind> expected = c.kinds;
        expected.push_back(Kind::stroke);
        ASSERT_EQ(kindsOf(store), expected);
        const KVPDFGraphicState& first = store.operations().front().graphicState;
        const bool isClip = c.kinds.front() == Kind::clipping;
        const pf::PlatformPath& path = isClip ? *first.clippingPaths().back() : first.bp();
        EXPECT_EQ(path.windingRule(), c.rule);
        EXPECT_EQ(path.elements().back().type == pf::PathElementType::ClosePath, c.closed);
        // Whatever painted, the path is gone afterwards; only a clip reaches the next stroke.
        EXPECT_EQ(pathText(last(store).bp()), "M0 0 L1 1");
        const bool clips =
            std::find(expected.begin(), expected.end(), Kind::clipping) != expected.end();
        EXPECT_EQ(last(store).clippingPaths().size(), clips ? 1u : 0u);
        EXPECT_TRUE(first.clippingPaths().empty() || isClip);
    }
}

TEST(PdfOperators, ClipOfThePageAndNothingForN) {
    KVPDFDatabase store;
    store.graphicState().setSizeHints({612, 792});
    ASSERT_TRUE(pwtest::scanContent(store, "0 0 612 792 re W n 0 0 100 50 re W n n"));
    ASSERT_EQ(kindsOf(store), (std::vector{Kind::clipping, Kind::clipping}));
    EXPECT_TRUE(store.operations()[0].graphicState.clippingPaths().empty());
    ASSERT_EQ(store.operations()[1].graphicState.clippingPaths().size(), 1u);
    EXPECT_EQ(pathText(*store.operations()[1].graphicState.clippingPaths()[0]),
              "M0 0 L100 0 L100 50 L0 50 Z");
}

TEST(PdfOperators, GraphicsState) {
    KVPDFDatabase store;
    ASSERT_TRUE(pwtest::scanContent(store, "2.5 w 1 J 2 j [3 1] 0.5 d 0 0 m 1 1 l S "
                                           "q 4 w Q 0 0 m 1 1 l S"));
    ASSERT_EQ(kindsOf(store), (std::vector{Kind::stroke, Kind::saveGraphicState,
                                           Kind::restoreGraphicState, Kind::stroke}));
    for (const auto* state : {&store.operations()[0].graphicState, &last(store)}) {
        EXPECT_EQ(state->lineWidth(), 2.5f);
        EXPECT_EQ(state->lineCap(), 1);
        EXPECT_EQ(state->lineJoin(), 2);
        EXPECT_EQ(state->dashArray(), (std::vector<float>{3, 1}));
        EXPECT_EQ(state->dashPhase(), 0.5f);
    }
    EXPECT_EQ(store.operations()[2].graphicState.lineWidth(), 4.0f);

    // Operands missing, of another type, not finite, or out of PDF's range: nothing changes.
    const char* ignored[] = {"w",
                             "/a w",
                             "999999999999999999999999999999999999999 w",
                             "J",
                             "3 J",
                             "-1 j",
                             "2e9 j",
                             "[3 1] d",
                             "[3 (a)] 0 d",
                             "[3 999999999999999999999999999999999999999] 0 d",
                             "(x) 0 d",
                             "1 0 0 1 5 cm",
                             "1 0 0 /a 0 0 cm",
                             "1 0 0 1 0 999999999999999999999999999999999999999 cm"};
    for (const char* content : ignored) {
        SCOPED_TRACE(content);
        KVPDFDatabase plain;
        ASSERT_TRUE(pwtest::scanContent(plain, std::string(content) + " 0 0 m 1 1 l S"));
        const KVPDFGraphicState& state = last(plain);
        EXPECT_EQ(state.lineWidth(), 1.0f);
        EXPECT_EQ(state.lineCap(), 0);
        EXPECT_EQ(state.lineJoin(), 0);
        EXPECT_TRUE(state.dashArray().empty());
        EXPECT_TRUE(state.currentMatrix().isIdentity());
    }
}

// PDF composes `cm` operand first: a flipped page with a nested flip stays on the page.
TEST(PdfOperators, ConcatenationComposesOperandFirst) {
    KVPDFDatabase store;
    ASSERT_TRUE(pwtest::scanContent(
        store, "1 0 0 -1 0 842 cm q 1 0 0 -1 0 0 cm 300 -442 m 301 -442 l S Q 10 10 m 20 20 l S"));
    const KVPDFGraphicState& nested = store.operations()[1].graphicState;
    EXPECT_EQ(nested.currentMatrix().transformPoint(pf::PointD(300, -442)), pf::PointD(300, 400));
    EXPECT_EQ(last(store).currentMatrix().transformPoint(pf::PointD(10, 10)), pf::PointD(10, 832));

    KVPDFDatabase scaled;
    ASSERT_TRUE(pwtest::scanContent(scaled, "2 0 0 2 0 0 cm 1 0 0 1 10 0 cm 0 0 m 1 1 l S"));
    // The translation is in the scaled space: it moves 20 on the page.
    EXPECT_EQ(last(scaled).currentMatrix().transformPoint(pf::PointD(0, 0)), pf::PointD(20, 0));
}

TEST(PdfOperators, DeviceColours) {
    KVPDFDatabase store;
    ASSERT_TRUE(pwtest::scanContent(
        store, "/DeviceCMYK CS 1 0 0 RG 0.5 g 0 0 m 1 1 l S 0.1 0.2 0.3 0.4 k 0.25 G "
               "0 0 m 1 1 l S"));
    const KVPDFGraphicState& first = store.operations()[0].graphicState;
    EXPECT_EQ(first.strokeColor(), pw::PdfColor::rgb(1, 0, 0));
    EXPECT_EQ(first.strokeColorSpace().kind(), pw::PdfColorSpace::Kind::DeviceCMYK);
    EXPECT_EQ(first.color(), pw::PdfColor::gray(0.5f));
    EXPECT_EQ(first.colorSpace().kind(), pw::PdfColorSpace::Kind::DeviceGray);
    EXPECT_EQ(last(store).color(), pw::PdfColor::cmyk(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(last(store).strokeColor(), pw::PdfColor::gray(0.25f));

    // A device colour with an operand missing, ill-typed or not finite changes nothing.
    for (const char* content :
         {"0 0 rg", "1 /a 0 rg", "999999999999999999999999999999999999999 0 0 RG", "0 0 0 k",
          "(g) g", "G"}) {
        SCOPED_TRACE(content);
        KVPDFDatabase plain;
        ASSERT_TRUE(pwtest::scanContent(plain, std::string(content) + " 0 0 m 1 1 l S"));
        EXPECT_EQ(last(plain).color(), pw::PdfColor());
        EXPECT_EQ(last(plain).strokeColor(), pw::PdfColor());
    }
}

// A Type 3 glyph begun by `d1` has no colours of its own: its strokes paint in the fill colour,
// and the colours its procedure sets are ignored.
TEST(PdfOperators, AnUncolouredGlyphPaintsInTheFillColour) {
    KVPDFDatabase store;
    ASSERT_TRUE(
        pwtest::scanContent(store, "1 0 0 rg 0 0 1 RG 1000 0 0 0 800 800 d1 0 0 m 500 500 l S"));
    EXPECT_EQ(last(store).strokeColor(), pw::PdfColor::rgb(1, 0, 0));

    for (const char* colour : {"0 1 0 rg", "0.5 g", "0 0 0 1 k", "/DeviceRGB cs 0 1 0 sc",
                               "0 1 0 RG", "/DeviceGray CS 0.5 SC"}) {
        SCOPED_TRACE(colour);
        KVPDFDatabase glyph;
        ASSERT_TRUE(pwtest::scanContent(glyph, std::string("1 0 0 rg 1000 0 0 0 800 800 d1 ") +
                                                   colour + " 0 0 m 500 500 l b"));
        EXPECT_EQ(last(glyph).color(), pw::PdfColor::rgb(1, 0, 0));
        EXPECT_EQ(last(glyph).strokeColor(), pw::PdfColor::rgb(1, 0, 0));
    }
    // A coloured glyph (`d0`) sets its own.
    KVPDFDatabase coloured;
    ASSERT_TRUE(pwtest::scanContent(coloured, "1 0 0 rg 1000 0 d0 0 1 0 rg 0 0 m 500 500 l f"));
    EXPECT_EQ(last(coloured).color(), pw::PdfColor::rgb(0, 1, 0));
}

TEST(PdfOperators, ComponentsInTheCurrentSpace) {
    struct Case {
        const char* content;
        pw::PdfColor fill;
    };
    const Case cases[] = {
        {"/DeviceRGB cs 0 1 0 sc", pw::PdfColor::rgb(0, 1, 0)},
        {"/DeviceCMYK cs 0 0 0 1 scn", pw::PdfColor::cmyk(0, 0, 0, 1)},
        {"0.5 sc", pw::PdfColor::gray(0.5f)},
        // Missing, ill-typed and infinite components count 0.
        {"/DeviceRGB cs 0.5 sc", pw::PdfColor::rgb(0, 0, 0.5f)},
        {"/DeviceRGB cs 1 /a 1 sc", pw::PdfColor::rgb(1, 0, 1)},
        {"/DeviceRGB cs 1 1 999999999999999999999999999999999999999 sc",
         pw::PdfColor::rgb(1, 1, 0)},
        {"/DeviceRGB cs sc", pw::PdfColor::rgb(0, 0, 0)},
        // A space the page does not name is device grey.
        {"/Nameless cs 0.5 sc", pw::PdfColor::gray(0.5f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        KVPDFDatabase store;
        ASSERT_TRUE(pwtest::scanContent(store, std::string(c.content) + " 0 0 m 1 1 l f"));
        EXPECT_EQ(last(store).color(), c.fill);
        EXPECT_TRUE(store.errors().isEmpty());
    }
    // The stroke operators use the stroke space.
    KVPDFDatabase store;
    ASSERT_TRUE(pwtest::scanContent(store, "/DeviceRGB CS 0 0 1 SCN 0 0 m 1 1 l S"));
    EXPECT_EQ(last(store).strokeColor(), pw::PdfColor::rgb(0, 0, 1));
    // A colour space operator without a name logs only.
    KVPDFDatabase unnamed;
    ASSERT_TRUE(pwtest::scanContent(unnamed, "cs (x) CS 0 0 m 1 1 l S"));
    EXPECT_EQ(last(unnamed).colorSpace().kind(), pw::PdfColorSpace::Kind::DeviceGray);
    EXPECT_TRUE(unnamed.errors().isEmpty());
}

TEST(PdfOperators, PatternColours) {
    KVPDFDatabase store;
    ASSERT_TRUE(pwtest::scanContent(store, "1 0 0 rg /Pattern cs /P1 scn 0 0 1 SC"));
    EXPECT_TRUE(store.isPatternColorspace());
    EXPECT_EQ(store.patternColorspaceName(), "P1");
    EXPECT_EQ(store.graphicState().color(), pw::PdfColor());
    EXPECT_EQ(store.graphicState().strokeColor(), pw::PdfColor());
    EXPECT_EQ(pwtest::strings(store.errors()),
              pwtest::strings(QStringList{"Unsupported Pattern colorspace for stroke"}));
    // A fill goes through the pattern step: a pattern the page lacks paints nothing and keeps
    // the path; one without a cell box fills plainly.
    ASSERT_TRUE(pwtest::scanContent(store, "0 0 10 10 re f"));
    EXPECT_TRUE(store.operations().empty());
    EXPECT_FALSE(store.graphicState().bp().isEmpty());
    pwtest::PdfBuilder builder;
    QPDFObjectHandle resources = builder.object(
        "<< /Pattern << /P1 " +
        builder.stream("0 0 1 1 re f", "<< /PatternType 1 /TilingType 1 >>").unparse() + " >> >>");
    KVPDFDatabase painted;
    ASSERT_TRUE(pwtest::scanContent(painted, "/Pattern cs /P1 scn 0 0 10 10 re f", resources));
    EXPECT_EQ(kindsOf(painted), std::vector{Kind::fill});
    EXPECT_EQ(last(painted).color(), pw::PdfColor());
    // A pattern operand that is no name changes nothing.
    KVPDFDatabase unnamed;
    ASSERT_TRUE(pwtest::scanContent(unnamed, "1 0 0 rg /Pattern cs 1 scn"));
    EXPECT_EQ(unnamed.graphicState().color(), pw::PdfColor::rgb(1, 0, 0));
    EXPECT_TRUE(unnamed.patternColorspaceName().isEmpty());
}

// Gradients that cannot come in say so, where they stroked black or painted nothing silently.
TEST(PdfOperators, GradientsLeftOutAreReported) {
    const struct {
        const char* content;
        const char* error;
        pw::PdfColor stroke;
    } cases[] = {
        {"/Pattern CS /G1 SCN 0 0 m 10 10 l S", "Unsupported Pattern colorspace for stroke",
         pw::PdfColor()},
        {"/Sh1 sh", "A gradient (shading) could not be imported: the area it paints was left out.",
         pw::PdfColor()},
        // Plain stroke colours keep all their components.
        {"/DeviceRGB CS 1 0.5 0 SCN", nullptr,
         pw::PdfColor(pw::PdfColorSpace::deviceRGB(), {1, 0.5f, 0, 0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        KVPDFDatabase store;
        ASSERT_TRUE(pwtest::scanContent(store, c.content));
        EXPECT_EQ(pwtest::strings(store.errors()),
                  c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
        EXPECT_EQ(store.graphicState().strokeColor(), c.stroke);
    }
}

TEST(PdfOperators, TextLinesAndLeading) {
    struct Case {
        const char* content;
        pf::AffineTransform line;
    };
    const Case cases[] = {
        {"BT 14 TL T* ET", pf::AffineTransform::translation(0, -14)},
        {"BT 0 -14 TD T* ET", pf::AffineTransform::translation(0, -28)},
        {"BT 5 7 Td 1 1 Td ET", pf::AffineTransform::translation(6, 8)},
        {"BT 2 0 0 2 100 200 Tm 5 0 Td ET", pf::AffineTransform(2, 0, 0, 2, 110, 200)},
        // Missing or non-finite operands move nothing.
        {"BT 5 Td 999999999999999999999999999999999999999 0 TD /a TL T* 1 0 0 1 0 Tm ET",
         pf::AffineTransform()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        KVPDFDatabase store;
        ASSERT_TRUE(pwtest::scanContent(store, c.content));
        EXPECT_EQ(store.graphicState().textLineMatrix(), c.line);
        EXPECT_EQ(store.graphicState().textMatrix(), pf::AffineTransform()); // ET
    }
}

TEST(PdfOperators, ShowingText) {
    KVPDFDatabase store;
    store.appendFont("DejaVuSans", "F1", "WinAnsiEncoding", std::nullopt);
    ASSERT_TRUE(pwtest::scanContent(
        store, "2 Tc BT /F1 12 Tf 72 700 Td [(A) -500 (B)] TJ (\\351) Tj ET (Z) Tj"));
    ASSERT_EQ(kindsOf(store), (std::vector{Kind::text, Kind::text, Kind::text, Kind::text}));
    const auto& records = store.operations();
    EXPECT_EQ(records[0].graphicState.attributedString()->string(), "A");
    EXPECT_EQ(records[2].graphicState.attributedString()->string(), "\u00e9");
    EXPECT_EQ(records[3].graphicState.attributedString()->string(), "Z");
    // The number moves the second string by 500 thousandths of the 12-point size, after the
    // first string's width and its character spacing (kept through BT and Tf).
    const double widthOfA = pw::PdfFont::fontWithName("DejaVuSans", 12)->widthOfString("A");
    EXPECT_NEAR_TOL(records[1].graphicState.textMatrix()->tX -
                        records[0].graphicState.textMatrix()->tX,
                    widthOfA + 2 + 6, 1e-3);
    EXPECT_EQ(store.charSpacing(), 2.0f);
    EXPECT_EQ(records[0].graphicState.fontSize(), 12.0f);

    // Strings in the default encoding (Mac OS Roman); an operand of another type shows nothing.
    KVPDFDatabase roman;
    ASSERT_TRUE(pwtest::scanContent(roman, "BT (Caf\\216) Tj /x Tj Tj [1 /x] TJ ET"));
    ASSERT_EQ(roman.operations().size(), 1u);
    EXPECT_EQ(roman.operations()[0].graphicState.attributedString()->string(), "Caf\u00e9");

    // A font operator with a missing operand logs only; an unknown font changes nothing.
    KVPDFDatabase unknown;
    ASSERT_TRUE(pwtest::scanContent(unknown, "BT 12 Tf /F9 Tf /F9 12 Tf ET"));
    EXPECT_EQ(unknown.graphicState().fontSize(), 0.0f);
    EXPECT_TRUE(unknown.errors().isEmpty());
}

TEST(PdfOperators, QuoteOperatorsShowOnTheNextLine) {
    KVPDFDatabase store;
    store.appendFont("DejaVuSans", "F1", "WinAnsiEncoding", std::nullopt);
    ASSERT_TRUE(pwtest::scanContent(
        store, "BT /F1 12 Tf 14 TL 72 700 Td (A) ' 1 3 (B) \" 3 (C) \" ET"));
    const auto& records = store.operations();
    ASSERT_EQ(records.size(), 2u) << "a quote with a missing operand shows nothing";
    EXPECT_EQ(records[0].graphicState.attributedString()->string(), "A");
    EXPECT_EQ(records[1].graphicState.attributedString()->string(), "B");
    EXPECT_EQ(records[0].graphicState.textLineMatrix(), pf::AffineTransform::translation(72, 686));
    EXPECT_EQ(records[1].graphicState.textLineMatrix(), pf::AffineTransform::translation(72, 672));
    EXPECT_EQ(store.charSpacing(), 3.0f);
}

// Where shown text ends, as PDF moves the line: the glyph widths at the font size, the
// character spacing after every code, the word spacing after every one-byte space, the shifts
// of an array, all stretched by the horizontal scaling; each run drawn exactly that wide. The
// strings of an array apart by kerning are one run, a wider shift starts another. The fonts'
// widths differ from DejaVu's (the stand-in that draws them), so only the fonts' own advances
// can give these ends.
TEST(PdfOperators, ShownTextEndsWherePdfEndsIt) {
    pwtest::PdfBuilder builder;
    const std::string toUnicode =
        builder.stream("1 beginbfrange\n<0001> <0009> <0061>\nendbfrange\n").unparse();
    QPDFObjectHandle resources = builder.object(
        "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /DejaVuSans "
        "/Encoding /WinAnsiEncoding /FirstChar 32 /LastChar 126 /Widths [" +
        [] {
            std::string widths;
            for (int code = 32; code <= 126; ++code)
                widths += "500 ";
            return widths;
        }() +
        "] >> /C1 << /Type /Font /Subtype /Type0 /BaseFont /DejaVuSans /Encoding /Identity-H "
        "/ToUnicode " +
        toUnicode +
        " /DescendantFonts [<< /Type /Font /Subtype /CIDFontType2 /BaseFont /DejaVuSans "
        "/DW 900 /W [1 [600 700] 3 5 250] >>] >> >> >>");
    struct Case {
        const char* name;
        std::string content; // shown in a text object at 100 700 in F1 at 10 points
        std::vector<std::string> runs;
        double end;          // the line's end past 100
        double trailing = 0; // the move after the last run
    };
    const Case cases[] = {
        {"widths", "(abc) Tj", {"abc"}, 15},
        {"character spacing", "1 Tc (abc) Tj", {"abc"}, 18},
        {"word spacing on spaces", "3 Tw (a b c) Tj", {"a b c"}, 25 + 6},
        {"horizontal scaling", "50 Tz (abcd) Tj", {"abcd"}, 10},
        {"all three", "1 Tc 2 Tw 200 Tz (a b) Tj", {"a b"}, (15 + 3 + 2) * 2},
        {"quote sets word spacing", "14 TL 4 0 (a b) \"", {"a b"}, 15 + 4},
        {"saved with the state", "ET q 3 Tw 50 Tz 2 Tc Q BT 100 700 Td (a b) Tj", {"a b"}, 15},
        {"kerned array is one run", "[(ab) 60 (cd) -50 (ef)] TJ", {"abcdef"}, 30 - 0.6 + 0.5},
        {"a deep pair kern starts a run", "[(ab) 120 (cd) 30 (ef)] TJ", {"ab", "cdef"},
         30 - 1.2 - 0.3},
        {"kerning under scaling", "50 Tz [(ab) 60 (cd)] TJ", {"abcd"}, (20 - 0.6) / 2},
        {"a gap starts a run", "[(ab) -300 (cd) 80 (e)] TJ", {"ab", "cde"}, 25 + 3 - 0.8},
        {"trailing shift", "[(ab) 100] TJ", {"ab"}, 10 - 1, -1},
        {"composite widths", "/C1 10 Tf <00010002000300060007> Tj", {"abcfg"}, 33.5},
        {"composite without word spacing", "/C1 10 Tf 5 Tw <00030003> Tj", {"cc"}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KVPDFDatabase store;
        ASSERT_TRUE(pwtest::scanContent(store, "BT /F1 10 Tf 100 700 Td " + c.content, resources));
        std::vector<std::string> runs;
        for (const pw::PdfOperationRecord& record : store.operations())
            if (record.operation == Kind::text)
                runs.push_back(record.graphicState.attributedString()->string().toStdString());
        EXPECT_EQ(runs, c.runs);
        ASSERT_EQ(store.operations().back().operation, Kind::text);
        const KVPDFGraphicState& lastRun = store.operations().back().graphicState;
        const double drawnEnd = lastRun.textMatrix()->tX +
                                lastRun.attributedString()->size().width * lastRun.textMatrix()->m11;
        EXPECT_NEAR_TOL(drawnEnd, 100 + c.end - c.trailing, 1e-3);
        EXPECT_NEAR_TOL(store.graphicState().textMatrix()->tX, 100 + c.end, 1e-3);
    }
}

// Inside a kerned run each character starts where PDF puts it: the shift between two strings
// follows the last character of the first, stretched with the rest, and shifts around a
// string of no text add up. The font is the one that draws the run, so its advances are exact.
TEST(PdfOperators, EachShiftOfAnArrayFollowsItsOwnCharacter) {
    const struct {
        const char* content; // shown in a text object at 100 700 in DejaVu Sans at 10 points
        const char* text;
        std::vector<double> shifts; // PDF's, before each character
        double spacing = 0;         // Tc
        double scaling = 1;         // Tz
    } cases[] = {
        {"[(ab) 60 (cd) -50 (ef)] TJ", "abcdef", {0, 0, 60, 0, -50, 0}},
        {"2 Tc 50 Tz [(W) 80 (A) 30 (VE)] TJ", "WAVE", {0, 80, 30, 0}, 2, 0.5},
        {"[(ab) 30 () 40 (cd)] TJ", "abcd", {0, 0, 70, 0}},
    };
    const pw::PdfFont font = *pw::PdfFont::fontWithName("DejaVuSans", 10);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        KVPDFDatabase store;
        store.appendFont("DejaVuSans", "F1", "WinAnsiEncoding", std::nullopt);
        ASSERT_TRUE(pwtest::scanContent(store, std::string("BT /F1 10 Tf 100 700 Td ") +
                                                   c.content + " ET"));
        ASSERT_EQ(store.operations().size(), 1u);
        const KVPDFGraphicState& state = store.operations()[0].graphicState;
        const pw::PdfAttributedString& run = *state.attributedString();
        ASSERT_EQ(run.string(), c.text);
        double drawn = 0, page = 0;
        for (int i = 0; i < run.string().size(); ++i) {
            page += -c.shifts[size_t(i)] / 1000 * 10 * c.scaling;
            EXPECT_NEAR_TOL(state.textMatrix()->tX + drawn * state.textMatrix()->m11, 100 + page,
                            1e-3)
                << "character " << i;
            const double advance = run.font()->widthOfString(run.string().mid(i, 1));
            drawn += advance + run.spaceAfter(i);
            page += (font.widthOfString(run.string().mid(i, 1)) + c.spacing) * c.scaling;
        }
    }
}

TEST(PdfOperators, IdentityFontsNeedTheirMap) {
    KVPDFDatabase store;
    store.appendFont("DejaVuSans", "F1", "Identity-H",
                     pw::PdfToUnicodeMap{{3, "A"}, {4, QString(QChar(0))}});
    store.appendFont("DejaVuSans", "F2", "Identity-H", std::nullopt);
    ASSERT_TRUE(pwtest::scanContent(
        store,
        "BT /F1 10 Tf <0003000400090003> Tj <000300> Tj <00000003> Tj /F2 10 Tf <0003> Tj ET"));
    ASSERT_EQ(store.operations().size(), 3u);
    // A code without an entry (or mapped to 0) shows "X"; a zero code without an entry is the
    // font's empty glyph and shows nothing, the string going on past it.
    EXPECT_EQ(store.operations()[0].graphicState.attributedString()->string(), "AXXA");
    EXPECT_EQ(store.operations()[1].graphicState.attributedString()->string(), "A");
    EXPECT_EQ(store.operations()[2].graphicState.attributedString()->string(), "A");
}

TEST(PdfOperators, XObjectsByName) {
    pwtest::PdfBuilder builder;
    QPDFObjectHandle form =
        builder.stream("0 0 10 10 re f", "<< /Type /XObject /Subtype /Form "
                                         "/BBox [0 0 10 10] /Matrix [2 0 0 2 5 5] >>");
    QPDFObjectHandle selfDrawing =
        builder.stream("/Loop Do", "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] >>");
    selfDrawing.getDict().replaceKey(
        "/Resources", builder.object("<< /XObject << /Loop " + selfDrawing.unparse() + " >> >>"));
    QPDFObjectHandle image = builder.stream(std::string(3, '\xff'),
                                            "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 "
                                            "/ColorSpace /DeviceRGB /BitsPerComponent 8 >>");
    QPDFObjectHandle resources =
        builder.object("<< /XObject << /Fm1 " + form.unparse() + " /Im1 " + image.unparse() +
                       " /Loop " + selfDrawing.unparse() + " /Bad 3 >> >>");

    KVPDFDatabase store;
    ASSERT_TRUE(pwtest::scanContent(store, "1 0 0 1 100 0 cm /Fm1 Do /Missing Do /Bad Do Do 1 Do",
                                    resources));
    ASSERT_EQ(kindsOf(store), std::vector{Kind::fill});
    // The form's matrix maps first, then the page's CTM.
    EXPECT_EQ(last(store).currentMatrix().transformPoint(pf::PointD(10, 10)), pf::PointD(125, 25));
    EXPECT_TRUE(store.errors().isEmpty());

    KVPDFDatabase images;
    ASSERT_TRUE(pwtest::scanContent(images, "/Im1 Do", resources));
    EXPECT_EQ(kindsOf(images), std::vector{Kind::image});

    // A form that draws itself is drawn once.
    KVPDFDatabase loop;
    ASSERT_TRUE(pwtest::scanContent(loop, "/Loop Do", resources));
    EXPECT_EQ(pwtest::strings(loop.errors()),
              pwtest::strings(QStringList{"A form or pattern that draws itself was left out."}));
}
