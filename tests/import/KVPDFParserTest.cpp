// The PDF page parser: pages, boxes, protection and metadata of files, read in the import
// process as the program reads them.
#include "import/pdf/KVPDFParser.h"
#include "tests/import/PdfFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using Kind = pw::PdfOperationKind;

// What a record puts on the page: its kind, its path in page space, its colours and clips.
QString pageText(const pw::PdfOperationRecord& record) {
    // Records are compared as text so that files built differently can be matched by what they
    // paint. The path goes through the record's matrix first, so a shape moved by `cm` equals one
    // drawn there directly, and three decimals absorb rounding.
    const KVPDFGraphicState& state = record.graphicState;
    QStringList parts{QString::fromLatin1(pw::operationName(record.operation))};
    const pf::PlatformPath onPage = state.bp().transformed(state.currentMatrix());
    // Only the kind and end point of an element are written, so a change in a curve's control
    // points does not show in the text.
    for (const pf::PathElement& e : onPage.elements())
        parts << QStringLiteral("%1:%2,%3")
                     .arg(int(e.type))
                     .arg(e.endPoint().x, 0, 'f', 3)
                     .arg(e.endPoint().y, 0, 'f', 3);
    const pf::Color fill = state.color().toRGB();
    const pf::Color strokeColor = state.strokeColor().toRGB();
    parts << QStringLiteral("fill %1 %2 %3").arg(fill.red).arg(fill.green).arg(fill.blue);
    parts << QStringLiteral("stroke %1 %2 %3")
                 .arg(strokeColor.red)
                 .arg(strokeColor.green)
                 .arg(strokeColor.blue);
    // Clips are stored in page space already, so unlike the path they are written without the
    // matrix, and only by their bounds.
    parts << QStringLiteral("clips %1").arg(state.clippingPaths().size());
    for (const auto& clip : state.clippingPaths())
        parts << QStringLiteral("clip %1,%2 %3x%4")
                     .arg(clip->bounds().origin.x)
                     .arg(clip->bounds().origin.y)
                     .arg(clip->bounds().size.width)
                     .arg(clip->bounds().size.height);
    return parts.join(' ');
}

std::vector<std::string> pageTexts(const KVPDFParser& parser) {
    std::vector<std::string> texts;
    for (const pw::PdfOperationRecord& record : parser.parsedPDF())
        texts.push_back(pageText(record).toStdString());
    return texts;
}

// The argument is placed inside the description as it stands, without escaping, so a caller can
// pass whole elements or entity references.
QString xmpPacket(const QString& format) {
    return QStringLiteral(
               "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
               "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
               "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
               "rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">%1</rdf:Description>"
               "</rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>")
        .arg(format);
}

// The packet hangs on the document's catalog and not on a page. Its bytes are stored unchecked, so
// a test can pass broken XML.
QByteArray pdfWithMetadata(const std::string& packet) {
    pwtest::PdfBuilder builder;
    builder.addPage("0 0 m 1 1 l S");
    builder.pdf().getRoot().replaceKey(
        "/Metadata", builder.stream(packet, "<< /Type /Metadata /Subtype /XML >>"));
    return builder.data();
}

const std::string drawing = "1 0 0 rg 10 10 100 50 re f 0 0 1 RG 2 w 20 20 m 200 300 l S "
                            "50 50 200 200 re W n 0 g 60 60 10 10 re f";

} // namespace

// Pages are counted from 0. The two pages differ in size and drawing, so reading the wrong one
// fails on either.
TEST(KVPDFParser, ParsesThePageAskedFor) {
    pwtest::PdfBuilder builder;
    builder.addPage("0 0 m 1 1 l S", "<< >>", "[0 0 300 400]");
    builder.addPage("1 0 0 rg 10 20 30 40 re f", "<< >>", "[0 0 500 600]");
    const QByteArray data = builder.data();

    KVPDFParser parser(data);
    // The hints are set before parsing because each record takes its state's size hints along, as
    // checked below.
    parser.setSizeHintsFromPDFData(1);
    EXPECT_EQ(parser.sizeHints(), pf::Size(500, 600));
    EXPECT_FALSE(parser.isProtected());
    ASSERT_TRUE(parser.parsePage(1));
    ASSERT_EQ(parser.parsedPDF().size(), 1u);
    EXPECT_EQ(parser.parsedPDF()[0].operation, Kind::fill);
    EXPECT_EQ(parser.parsedPDF()[0].graphicState.color(), pw::PdfColor::rgb(1, 0, 0));
    EXPECT_EQ(parser.parsedPDF()[0].graphicState.sizeHints(), pf::Size(500, 600));
    EXPECT_EQ(parser.bounds(), pf::Rect(10, 20, 30, 40));
    EXPECT_TRUE(parser.errors().isEmpty());

    // An index equal to the page count, and no data at all, give NO.
    KVPDFParser beyond(data);
    // One past the last page is refused quietly: the size stays empty, nothing is recorded and no
    // message is added.
    beyond.setSizeHintsFromPDFData(2);
    EXPECT_EQ(beyond.sizeHints(), pf::Size());
    EXPECT_FALSE(beyond.parsePage(2));
    EXPECT_TRUE(beyond.parsedPDF().empty());
    EXPECT_TRUE(beyond.errors().isEmpty());
    KVPDFParser empty;
    EXPECT_FALSE(empty.parsePage(0));
    EXPECT_FALSE(empty.isValidAdobeIllustratorFile());
}

// Bounds are in page space: under the scaling by 2, the rectangle at 10, 10 sized 20 x 20 becomes
// 20, 20 sized 40 x 40. Text adds nothing to them, so a page with text alone parses but has empty
// bounds.
TEST(KVPDFParser, BoundsOfFillsAndStrokes) {
    KVPDFParser parser(pwtest::pdfWithContent("q 2 0 0 2 0 0 cm 10 10 20 20 re f Q BT (x) Tj ET"),
                       KVPDFParser::Isolation::InProcess);
    ASSERT_TRUE(parser.parsePage(0));
    EXPECT_EQ(parser.bounds(), pf::Rect(20, 20, 40, 40));
    KVPDFParser nothing(pwtest::pdfWithContent("BT (x) Tj ET"), KVPDFParser::Isolation::InProcess);
    ASSERT_TRUE(nothing.parsePage(0));
    EXPECT_EQ(nothing.bounds(), pf::Rect());
}

// Inherited resources, split content and a media box away from the origin change nothing on
// the page.
TEST(KVPDFParser, PageStructureDoesNotChangeTheRecords) {
    const std::string resources = "<< /ColorSpace << /CS0 /DeviceRGB >> >>";
    // The first fill takes its colour space from the resources, so a variant whose resources are
    // not found cannot match the reference.
    const std::string content = "/CS0 cs 0 1 0 sc 5 5 20 20 re f " + drawing;
    pwtest::PdfBuilder plain;
    plain.addPage(content, resources);

    pwtest::PdfBuilder inherited;
    QPDFObjectHandle page = inherited.addPage(content, "<< >>");
    // Both entries are taken off the page, which leaves the ones on the page tree as the only
    // source.
    page.removeKey("/Resources");
    page.removeKey("/MediaBox");
    QPDFObjectHandle tree = inherited.pdf().getRoot().getKey("/Pages");
    tree.replaceKey("/Resources", inherited.object(resources));
    tree.replaceKey("/MediaBox", inherited.object("[0 0 612 792]"));

    // Split between two operators, and between the operands of one operator.
    pwtest::PdfBuilder split;
    // The first cut falls just after the green fill's `f `. The second leaves `5 5` at the end of
    // one stream and ` 20 20 re` at the start of the next, so operands must carry over from stream
    // to stream.
    for (const size_t cut : {content.find(" re f ") + 6, content.find("5 5 20") + 3}) {
        QPDFObjectHandle splitPage = split.addPage("", resources);
        splitPage.replaceKey("/Contents",
                             split.object("[" + split.stream(content.substr(0, cut)).unparse() +
                                          " " + split.stream(content.substr(cut)).unparse() + "]"));
    }

    // The content is shifted by as much as the corner of the box, and the box still measures 612 x
    // 792, so relative to that corner everything stays where it was.
    pwtest::PdfBuilder moved;
    moved.addPage("1 0 0 1 100 100 cm " + content, resources, "[100 100 712 892]");

    KVPDFParser reference(plain.data());
    reference.setSizeHintsFromPDFData(0);
    ASSERT_TRUE(reference.parsePage(0));
    const std::vector<std::string> expected = pageTexts(reference);
    ASSERT_EQ(expected.size(), 5u);
    // The reference itself has to be green first; otherwise all variants could agree on the same
    // wrong colour.
    EXPECT_NE(expected[0].find("fill 0 1 0"), std::string::npos) << expected[0];

    struct Case {
        const char* name;
        QByteArray data;
        unsigned page;
    };
    // The split file holds one page for each cut, in the order of the loop above.
    const Case cases[] = {{"inherited", inherited.data(), 0},
                          {"split between operators", split.data(), 0},
                          {"split between operands", split.data(), 1},
                          {"media box at (100, 100)", moved.data(), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KVPDFParser parser(c.data);
        parser.setSizeHintsFromPDFData(c.page);
        EXPECT_EQ(parser.sizeHints(), pf::Size(612, 792));
        ASSERT_TRUE(parser.parsePage(c.page));
        EXPECT_EQ(pageTexts(parser), expected);
    }
}

// A file with only an owner password counts as protected, although it opens without asking for
// one. Data that cannot be read as a PDF, or no data, counts as protected too, and none of these
// adds a message.
TEST(KVPDFParser, Protection) {
    pwtest::PdfBuilder builder;
    builder.addPage(drawing);
    struct Case {
        const char* name;
        QByteArray data;
        bool isProtected;
    };
    const Case cases[] = {
        {"plain", builder.data(), false},
        {"user password", builder.encrypted("user", "owner"), true},
        {"owner password only", builder.encrypted("", "owner"), true},
        {"not a PDF", "GIF89a not a PDF at all", true},
        {"empty", QByteArray(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KVPDFParser parser(c.data);
        EXPECT_EQ(parser.isProtected(), c.isProtected);
        EXPECT_TRUE(parser.errors().isEmpty());
    }
}

TEST(KVPDFParser, IllustratorMetadata) {
    // Entity `a` is 10 characters long and each later one repeats the one before it ten times, so
    // `i` would expand to 10^9 characters. The packet must be refused instead of expanded.
    const std::string bomb = "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"aaaaaaaaaa\">"
                             "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                             "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                             "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
                             "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
                             "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
                             "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">"
                             "<!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">"
                             "<!ENTITY i \"&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;\">]>" +
                             xmpPacket("<dc:format>&i;application/pdf</dc:format>").toStdString();
    struct Case {
        const char* name;
        QByteArray data;
        bool valid;
        bool hasMetadata;
    };
    // A file is valid when its `dc:format` is `application/pdf` in either case of letters.
    // Well-formed XML with another format, or with none, still counts as metadata, whereas broken
    // XML and the two packets with entities leave none at all.
    const Case cases[] = {
        {"no metadata", pwtest::pdfWithContent(drawing), false, false},
        {"PDF", pdfWithMetadata(xmpPacket("<dc:format>application/pdf</dc:format>").toStdString()),
         true, true},
        {"capitals",
         pdfWithMetadata(xmpPacket("<dc:format>APPLICATION/PDF</dc:format>").toStdString()), true,
         true},
        {"another format",
         pdfWithMetadata(xmpPacket("<dc:format>application/postscript</dc:format>").toStdString()),
         false, true},
        {"no format", pdfWithMetadata(xmpPacket("").toStdString()), false, true},
        {"not XML", pdfWithMetadata("<dc:format>application/pdf"), false, false},
        {"entity bomb", pdfWithMetadata(bomb), false, false},
        {"external entity",
         pdfWithMetadata("<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>" +
                         xmpPacket("<dc:format>&e;</dc:format>").toStdString()),
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock starts before the parser is built, so reading the file counts towards the ten
        // seconds as well.
        const auto start = std::chrono::steady_clock::now();
        KVPDFParser parser(c.data);
        EXPECT_EQ(parser.isValidAdobeIllustratorFile(), c.valid);
        EXPECT_EQ(parser.database().metadata().has_value(), c.hasMetadata);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    }
}

// Turned a quarter clockwise, a point (x, y) of the upright page lands at (y, 100 - x). The
// rectangle's x range 10 to 20 becomes y 80 to 90 and its y range 20 to 40 becomes x 20 to 40,
// which gives {20, 80, 20, 10}. The user unit then multiplies page and rectangle alike: at 2 that
// is {40, 160, 40, 20} on 400 x 200.
TEST(KVPDFParser, TurnedAndScaledPagesComeInAsViewersShowThem) {
    // A 10 x 20 rectangle at (10, 20) of a 100 x 200 media box whose corner is at (50, 50).
    const struct {
        const char* name;
        int rotation;
        double userUnit;
        pf::Size page;
        pf::Rect rectangle; // on the shown page, y up
    } cases[] = {
        {"upright", 0, 1, {100, 200}, {10, 20, 10, 20}},
        {"a quarter clockwise", 90, 1, {200, 100}, {20, 80, 20, 10}},
        {"upside down", 180, 1, {100, 200}, {80, 160, 10, 20}},
        {"three quarters", 270, 1, {200, 100}, {160, 10, 20, 10}},
        {"a quarter back, as -90", -90, 1, {200, 100}, {160, 10, 20, 10}},
        {"not a multiple of 90: upright", 45, 1, {100, 200}, {10, 20, 10, 20}},
        {"two points a unit", 0, 2, {200, 400}, {20, 40, 20, 40}},
        {"turned and scaled", 90, 2, {400, 200}, {40, 160, 40, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pwtest::PdfBuilder builder;
        // Less the corner at (50, 50), the rectangle drawn at (60, 70) lies at (10, 20) on the
        // page.
        QPDFObjectHandle page = builder.addPage("60 70 10 20 re f", "<< >>", "[50 50 150 250]");
        page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(c.rotation));
        // Without the entry a unit is one point, so the cases at 1 also cover pages that leave it
        // out.
        if (c.userUnit != 1)
            page.replaceKey("/UserUnit", QPDFObjectHandle::newReal(c.userUnit, 1));
        KVPDFParser parser(builder.data());
        parser.setSizeHintsFromPDFData(0);
        EXPECT_EQ(parser.sizeHints(), c.page);
        ASSERT_TRUE(parser.parsePage(0));
        const pf::Rect bounds = parser.bounds();
        EXPECT_NEAR_TOL(bounds.origin.x, c.rectangle.origin.x, 1e-3);
        EXPECT_NEAR_TOL(bounds.origin.y, c.rectangle.origin.y, 1e-3);
        EXPECT_NEAR_TOL(bounds.size.width, c.rectangle.size.width, 1e-3);
        EXPECT_NEAR_TOL(bounds.size.height, c.rectangle.size.height, 1e-3);
    }
}
