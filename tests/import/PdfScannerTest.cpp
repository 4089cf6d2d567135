// The content-stream scanner: PDF syntax, and hostile content that must neither crash nor hang.
#include "import/pdf/PdfScanner.h"
#include "import/conversion/KVPDFDatabase.h"
#include "tests/import/PdfFixture.h"

#include <gtest/gtest.h>

namespace {

std::string repeated(const std::string& text, int times) {
    std::string result;
    result.reserve(text.size() * size_t(times));
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

// The points of the page's last recorded path, "x y" each.
std::vector<pf::PointD> lastPathPoints(const KVPDFDatabase& store) {
    std::vector<pf::PointD> points;
    if (store.operations().empty())
        return points;
    for (const pf::PathElement& element : store.operations().back().graphicState.bp().elements())
        if (element.type != pf::PathElementType::ClosePath)
            points.push_back(element.endPoint());
    return points;
}

const std::string stroke = " 5 5 m 10 10 l S";
const std::vector<pf::PointD> stroked = {{5, 5}, {10, 10}};

} // namespace

TEST(PdfScanner, Syntax) {
    struct Case {
        std::string content;
        std::vector<pf::PointD> points;
    };
    const Case cases[] = {
        {"+5 .5 m -.5 5. l S", {{5, 0.5}, {-0.5, 5}}},
        {"%comment 1 1 m\n5 5 m 10 10 l S", stroked},
        // Operators the table lacks are skipped with their operands.
        {"1 2 3 xyz 5 5 m 10 10 l S", stroked},
        {"/Tag << /MCID 0 /A [1 (x) <41>] >> BDC" + stroke + " EMC", stroked},
        // An inline image ends at the EI after its bytes, whatever they hold.
        {"BI /W 2 /H 1 /BPC 8 /CS /G ID \x01m l S)( EI" + stroke, stroked},
        // Stray closers, brackets and bad tokens are passed over.
        {") ] >> } { 5 5 m 10 10 l S", stroked},
        // An operator inside an open array drops the array with the operands in it.
        {"[1 2 5 5 m 10 10 l S", {}},
        {"[1 2 m 5 5 m 10 10 l S", stroked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        KVPDFDatabase store;
        ASSERT_TRUE(pwtest::scanContent(store, c.content));
        EXPECT_EQ(lastPathPoints(store), c.points);
    }
}

TEST(PdfScanner, StringsAndNames) {
    pwtest::PdfBuilder builder;
    QPDFObjectHandle resources =
        builder.object("<< /ColorSpace << /#41#20B /DeviceRGB >> >>"); // the name "A B"
    KVPDFDatabase store;
    ASSERT_TRUE(pwtest::scanContent(
        store, "/A#20B cs 0 1 0 sc BT (a\\(b\\)\\101\\\nc) Tj <41 42 4> Tj ET", resources));
    EXPECT_EQ(store.graphicState().color(), pw::PdfColor::rgb(0, 1, 0));
    ASSERT_EQ(store.operations().size(), 2u);
    EXPECT_EQ(store.operations()[0].graphicState.attributedString()->string(), "a(b)Ac");
    EXPECT_EQ(store.operations()[1].graphicState.attributedString()->string(), "AB@");
}

TEST(PdfScanner, HostileContentIsBounded) {
    const char binary[] = "\0\xff\x80(\0)<zz> /\0 \x7f\0";
    // Each is followed by an operator (skipped when the operands overflowed) and a stroke,
    // which must still be read.
    struct Case {
        const char* name;
        std::string content;
    };
    const Case cases[] = {
        {"deeply nested arrays", repeated("[", 100000) + repeated("]", 100000)},
        {"arrays never closed", repeated("[", 100000) + " 1 m"},
        {"nested dictionaries", repeated("<< /A ", 50000) + " 1 m"},
        // Too many operands for one operator: it is skipped, the next one runs.
        {"huge dash array", "[" + repeated("1 ", 150000) + "] 0 d"},
        {"huge operand stack", repeated("1 ", 150000) + "m"},
        {"binary bytes", std::string(binary, sizeof binary - 1) + " Q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KVPDFDatabase store;
        ASSERT_TRUE(pwtest::scanContent(store, c.content + " n" + stroke));
        EXPECT_EQ(lastPathPoints(store), stroked);
        EXPECT_TRUE(store.graphicState().dashArray().empty());
    }
    // A string left open at the end takes the rest of the stream.
    KVPDFDatabase open;
    ASSERT_TRUE(pwtest::scanContent(open, stroke + " (" + repeated("x", 1000)));
    EXPECT_EQ(lastPathPoints(open), stroked);
}

TEST(PdfScanner, ManySavesStopThePage) {
    KVPDFDatabase store;
    ASSERT_TRUE(pwtest::scanContent(store, stroke + repeated(" q", 200000) + stroke));
    // The saves are recorded up to the bound, then the page stops with its message.
    EXPECT_EQ(store.savedStateCount(), KVPDFDatabase::MaxSavedStates);
    EXPECT_EQ(store.operations().size(), size_t(1 + KVPDFDatabase::MaxSavedStates));
    EXPECT_EQ(
        pwtest::strings(store.errors()),
        pwtest::strings(QStringList{"The page is too complex: part of it was not imported."}));
}
