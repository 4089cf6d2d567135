// Page content decoded within the page's budget: a Flate bomb is cut, never inflated whole.
#include "import/pdf/PdfContentStream.h"
#include "import/pdf/PdfFileReader.h"
#include "import/pdf/PdfPageScan.h"
#include "tests/import/PdfFixture.h"

#include <gtest/gtest.h>

namespace {

const QString tooComplex = "The page is too complex: part of it was not imported.";

} // namespace

TEST(PdfContentStream, DecodingStopsAtThePageBudget) {
    const int64_t budget = int64_t{1} << 20;
    const QByteArray bomb = pwtest::handWrittenPage(
        "/Filter /FlateDecode", pwtest::deflated("0 0 m", ' ', size_t(64) << 20, "1 1 l S"));
    const pw::PdfFileReader reader(bomb);
    ASSERT_EQ(reader.pageCount(), 1);
    pw::PdfPageScan scan(pw::PdfPageScan::MaxReplyBytes, budget);
    const pw::PdfContentStream content = pw::PdfContentStream::forPage(reader.page(0), scan);
    EXPECT_EQ(int64_t(content.bytes().size()), budget);
    EXPECT_EQ(content.bytes().substr(0, 5), "0 0 m");
    EXPECT_EQ(pwtest::strings(scan.errors()), pwtest::strings(QStringList{tooComplex}));

    // The budget is the page's: a form drawn after it is spent decodes nothing.
    const pw::PdfContentStream form = pw::PdfContentStream::forStream(
        reader.page(0).getKey("/Contents"), QPDFObjectHandle::newNull(), 0, scan);
    EXPECT_TRUE(form.bytes().empty());
    EXPECT_EQ(form.depth(), 1);
}

TEST(PdfContentStream, StreamsOfAPageAreJoined) {
    pwtest::PdfBuilder builder;
    QPDFObjectHandle page = builder.addPage("", "<< /Font << /F1 << /Type /Font >> >> >>");
    page.replaceKey("/Contents", builder.object("[" + builder.stream("0 0 m").unparse() + " " +
                                                builder.stream("1 1 l").unparse() + " 7 ]"));
    pw::PdfPageScan scan;
    const pw::PdfContentStream content = pw::PdfContentStream::forPage(page, scan);
    // A line break between streams; what is no stream adds nothing but is damage.
    EXPECT_EQ(content.bytes(), "0 0 m\n1 1 l\n");
    EXPECT_EQ(content.depth(), 0);
    EXPECT_TRUE(content.resource("Font", "F1").isDictionary());
    EXPECT_TRUE(content.resource("Font", "F2").isNull());
    EXPECT_TRUE(content.resource("XObject", "F1").isNull());
    EXPECT_EQ(pwtest::strings(scan.errors()),
              std::vector<std::string>{"The page is damaged: part of it was not imported."});
}
