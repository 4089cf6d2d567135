// Attributed text: merged runs, the archive round trip, damaged archives and Qt rich text.
#include "platform/services/AttributedString.h"

#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"
#include "tests/support/ResultValue.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace pf {

// Failures show the runs.
void PrintTo(const AttributedString& text, std::ostream* out) {
    *out << '"' << text.string().toStdString() << '"';
    // A run stores only its length, so the start is summed up while printing. For `richSample()`
    // the runs show as [0+10], [10+5], [15+2], [17+5] and [22+4].
    int start = 0;
    for (const AttributedString::Run& run : text.runs()) {
        const TextAttributes& a = run.attributes;
        *out << "\n  [" << start << "+" << run.length << "] " << a.fontFamily.toStdString() << "/"
             << a.fontFace.toStdString() << " " << a.fontSize << "pt rgba(" << a.color.red << ","
             << a.color.green << "," << a.color.blue << "," << a.color.alpha << ") align "
             << int(a.alignment) << " spacing " << a.lineSpacing << " kern " << a.kern
             << " baseline " << a.baselineOffset << " underline " << a.underline << " link "
             << a.link.toStdString();
        start += run.length;
    }
}

} // namespace pf

namespace {

// Archives under the class name of the real text while `write` decides which keys go in, so a test
// can produce archives that `AttributedString` itself would not write.
struct Forged : pf::Coding {
    explicit Forged(std::function<void(pf::KeyedArchiver&)> write) : write(std::move(write)) {}
    std::string_view archiveClassName() const override { return "AttributedString"; }
    void encodeWithCoder(pf::KeyedArchiver& coder) const override { write(coder); }
    // Called while the archive is being made, which is over before `forged` returns its bytes.
    // That is why callers may capture their locals by reference.
    std::function<void(pf::KeyedArchiver&)> write;
};

// Null when the archive is refused; the reason then goes to `error` if the caller passed one.
std::shared_ptr<pf::AttributedString> read(const QByteArray& data, QString* error = nullptr) {
    return pwtest::objectOrNull(
        pf::KeyedUnarchiver::unarchiveObjectOfClass<pf::AttributedString>(data), error);
}

// The archiver takes its root object as a shared pointer, so a copy of the text is archived and
// the caller's object stays its own.
QByteArray archived(const pf::AttributedString& text) {
    return pf::KeyedArchiver::archivedDataWithRootObject(
        std::make_shared<pf::AttributedString>(text));
}

QByteArray forged(std::function<void(pf::KeyedArchiver&)> write) {
    return pf::KeyedArchiver::archivedDataWithRootObject(
        std::make_shared<Forged>(std::move(write)));
}

// Two paragraphs in which every attribute differs from its default somewhere.
pf::AttributedString richSample() {
    pf::TextAttributes title;
    title.fontFamily = "DejaVu Serif";
    title.fontFace = "Bold";
    title.fontSize = 18.5;
    // Quarters are exact as floats but fall between the steps of an 8-bit channel (0.25 * 255 =
    // 63.75). Rounding the colour on the way through a document would therefore fail the exact
    // comparison.
    title.color = pf::Color(0.25f, 0.5f, 0.75f, 1.0f);
    title.alignment = pf::TextAlignment::Center;
    title.lineSpacing = 4.0;

    pf::TextAttributes body;
    body.fontFamily = "DejaVu Sans";
    body.alignment = pf::TextAlignment::Right;
    body.lineSpacing = 2.0;
    // `raised` and `linked` start as copies of `body` because a text document keeps alignment per
    // paragraph. Runs of one paragraph that disagreed about it could not come back equal.
    pf::TextAttributes raised = body;
    raised.baselineOffset = 3.0;
    raised.kern = -0.5;
    pf::TextAttributes linked = body;
    linked.underline = true;
    linked.link = "https://example.org/a?b=c";

    // The line break belongs to the title run, so the title's attributes cover the first paragraph
    // to its end and the body starts at index 10.
    pf::AttributedString text(QString::fromUtf8("Ébauche ✓\n"), title);
    text.append("Body ", body);
    text.append("x2", raised);
    text.append(" see ", body);
    text.append("here", linked);
    return text;
}

} // namespace

TEST(AttributedString, RunsCoverTheTextAndMergeEqualNeighbours) {
    pf::TextAttributes bold;
    bold.fontFace = "Bold";
    pf::AttributedString text("ab", {});
    // Nothing may be left of this run. An empty bold run here would stand between "ab" and "cd"
    // and keep them from merging.
    text.append("", bold); // nothing
    text.append("cd", {});
    text.append("ef", bold);
    ASSERT_EQ(text.runs().size(), 2u);
    EXPECT_EQ(text.runs()[0].length, 4);
    EXPECT_EQ(text.runs()[1].length, 2);
    // Indices 3 and 4 lie on either side of the run boundary: the first run covers 0 to 3, the
    // second 4 and 5.
    EXPECT_EQ(text.attributesAtIndex(3).fontFace, "");
    EXPECT_EQ(text.attributesAtIndex(4).fontFace, "Bold");

    // However it was built, equal text and attributes compare equal.
    pf::AttributedString other;
    // Here whole attributed texts are appended, and the bold part comes in two pieces. Equality
    // holds only if "e" and "f" merge into one run of two, as in `text`.
    other.append(pf::AttributedString("abcd"));
    other.append(pf::AttributedString("e", bold));
    other.append(pf::AttributedString("f", bold));
    EXPECT_EQ(other, text);
    const pf::AttributedString empty("");
    EXPECT_TRUE(empty.runs().empty());
}

TEST(AttributedString, ArchiveRoundTrip) {
    // The empty text has no runs at all, the sample has five, and the plain one has a single run
    // of defaults.
    const pf::AttributedString cases[] = {pf::AttributedString(), richSample(),
                                          pf::AttributedString("plain")};
    for (const pf::AttributedString& text : cases) {
        SCOPED_TRACE(text.string().toStdString());
        QString error;
        const auto back = read(archived(text), &error);
        ASSERT_NE(back, nullptr) << error.toStdString();
        EXPECT_EQ(*back, text);
    }
}

TEST(AttributedString, ArchivesWithoutRunsOrAttributesReadDefaults) {
    // With no "Runs" entry the whole text takes default attributes instead of being refused.
    const auto noRuns = read(forged([](auto& c) { c.encodeString("abc", "String"); }));
    ASSERT_NE(noRuns, nullptr);
    EXPECT_EQ(*noRuns, pf::AttributedString("abc"));

    // Out-of-range colour components are clamped, not refused: 2.0 becomes 1 and -1.0 becomes 0.
    // The font size is left out and reads as the default 12.
    pf::ArchiveValue::Dictionary run{
        {"Length", pf::ArchiveValue(int32_t(3))},
        {"Color", pf::ArchiveValue(pf::ArchiveValue::Array{2.0, -1.0, 0.5, 1.0})}};
    const auto clamped = read(forged([&](auto& c) {
        c.encodeString("abc", "String");
        c.encodeValue(pf::ArchiveValue(pf::ArchiveValue::Array{run}), "Runs");
    }));
    ASSERT_NE(clamped, nullptr);
    EXPECT_EQ(clamped->attributesAtIndex(0).color, pf::Color(1.0f, 0.0f, 0.5f, 1.0f));
    EXPECT_EQ(clamped->attributesAtIndex(0).fontSize, 12.0);
}

TEST(AttributedString, DamagedArchivesFailCleanly) {
    using Dictionary = pf::ArchiveValue::Dictionary;
    // The text itself is always well formed, so a refusal can only come from the runs.
    const auto withRuns = [](QString text, pf::ArchiveValue::Array runs) {
        return forged([=](auto& c) {
            c.encodeString(text, "String");
            c.encodeValue(pf::ArchiveValue(runs), "Runs");
        });
    };
    // Without a key the run holds just its length. With one, a single attribute is added, so each
    // attribute case has exactly one thing wrong.
    const auto run = [](int32_t length, const char* key = nullptr, pf::ArchiveValue value = {}) {
        Dictionary d{{"Length", pf::ArchiveValue(length)}};
        if (key)
            d[key] = value;
        return pf::ArchiveValue(d);
    };
    struct Case {
        const char* name;
        QByteArray data;
    };
    // Run lengths must be positive and add up to the length of the text. The zero and negative
    // cases do add up to 2 (0 + 2 and -1 + 3), so checking the sum alone would let them through.
    const Case cases[] = {
        {"runs longer than the text", withRuns("ab", {run(2), run(1)})},
        {"runs shorter than the text", withRuns("abc", {run(2)})},
        {"zero length", withRuns("ab", {run(0), run(2)})},
        {"negative length", withRuns("ab", {run(-1), run(3)})},
        {"run without length", withRuns("ab", {pf::ArchiveValue(Dictionary{})})},
        {"run is a string", withRuns("ab", {pf::ArchiveValue("run")})},
        {"runs is a string", forged([](auto& c) {
             c.encodeString("ab", "String");
             c.encodeString("runs", "Runs");
         })},
        {"size zero", withRuns("ab", {run(2, "FontSize", 0.0)})},
        {"size not finite", withRuns("ab", {run(2, "FontSize", double(NAN))})},
        {"size is text", withRuns("ab", {run(2, "FontSize", "12")})},
        {"unknown alignment", withRuns("ab", {run(2, "Alignment", int32_t(9))})},
        {"fractional alignment", withRuns("ab", {run(2, "Alignment", 1.5)})},
        {"negative line spacing", withRuns("ab", {run(2, "LineSpacing", -1.0)})},
        {"colour of three numbers",
         withRuns("ab", {run(2, "Color", pf::ArchiveValue::Array{0.0, 0.0, 0.0})})},
        {"link is a number", withRuns("ab", {run(2, "Link", int32_t(1))})},
        {"underline is text", withRuns("ab", {run(2, "Underline", "yes")})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        // A refusal has to yield no object and also say why; a partly read text is not acceptable.
        EXPECT_EQ(read(c.data, &error), nullptr);
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(AttributedString, TextDocumentRoundTrip) {
    const pf::AttributedString text = richSample();
    QTextDocument document;
    text.toTextDocument(document);
    // The line break becomes the boundary between two blocks, and `toPlainText` puts it back as a
    // newline.
    EXPECT_EQ(document.blockCount(), 2);
    EXPECT_EQ(document.toPlainText(), text.string());
    // The mask drops any vertical alignment flags, leaving just the horizontal part to compare.
    EXPECT_EQ(document.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    EXPECT_EQ(pf::AttributedString::fromTextDocument(document), text);

    // An edit in the document comes back with the attributes it was typed with.
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    // Only the style name and the size are set here. Alignment is not a character property in Qt,
    // so it has to be read from the block the cursor is in.
    QTextCharFormat italic;
    italic.setFontStyleName("Oblique");
    italic.setFontPointSize(9.0);
    cursor.insertText("!", italic);
    const pf::AttributedString edited = pf::AttributedString::fromTextDocument(document);
    ASSERT_EQ(edited.length(), text.length() + 1);
    const pf::TextAttributes& last = edited.attributesAtIndex(edited.length() - 1);
    EXPECT_EQ(last.fontFace, "Oblique");
    EXPECT_EQ(last.fontSize, 9.0);
    EXPECT_EQ(last.alignment, pf::TextAlignment::Right); // from its paragraph

    // Recolouring and lowering in the editor win over the exact values carried for round trips.
    cursor.setPosition(0);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    // Merging changes only the properties set here, so the title keeps its size of 18.5, on which
    // the expected offset depends.
    QTextCharFormat green;
    green.setForeground(QColor(0, 255, 0));
    // Qt takes this offset as a percentage of the font size, while the attribute is in points:
    // -50% of 18.5 is -9.25.
    green.setBaselineOffset(-50.0);
    cursor.mergeCharFormat(green);
    const pf::AttributedString recolouredText = pf::AttributedString::fromTextDocument(document);
    const pf::TextAttributes& recoloured = recolouredText.attributesAtIndex(0);
    EXPECT_EQ(recoloured.color, pf::Color(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_DOUBLE_EQ(recoloured.baselineOffset, -9.25); // half of 18.5 points

    // A font scale changes the sizes only.
    text.toTextDocument(document, 0.75);
    // The first fragment of the first block is the title, whose 18.5 points become 13.875.
    const QTextCharFormat scaled = document.begin().begin().fragment().charFormat();
    EXPECT_DOUBLE_EQ(scaled.fontPointSize(), text.attributesAtIndex(0).fontSize * 0.75);
    // Filling a document replaces what it held, so the "!" typed above is gone.
    EXPECT_EQ(document.toPlainText(), text.string());
}

TEST(AttributedString, RichTextFromQtReadsWhatItCarries) {
    QTextDocument document;
    // The text reads "Red under link", a newline and "two". Index 4 is therefore the "u" of
    // "under", index 10 the "l" of "link", and the last character lies in the second paragraph.
    document.setHtml("<p align=\"justify\"><span style=\"font-size:20pt; color:#ff0000\">Red</span>"
                     " <u>under</u> <a href=\"https://example.org\">link</a></p><p>two</p>");
    const pf::AttributedString text = pf::AttributedString::fromTextDocument(document);
    EXPECT_EQ(text.string(), "Red under link\ntwo");
    EXPECT_EQ(text.attributesAtIndex(0).fontSize, 20.0);
    EXPECT_EQ(text.attributesAtIndex(0).color, pf::Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(text.attributesAtIndex(0).alignment, pf::TextAlignment::Justified);
    EXPECT_TRUE(text.attributesAtIndex(4).underline);
    EXPECT_EQ(text.attributesAtIndex(10).link, "https://example.org");
    // A paragraph that names no alignment reads as Natural and does not inherit Justified from the
    // one before.
    EXPECT_EQ(text.attributesAtIndex(text.length() - 1).alignment, pf::TextAlignment::Natural);

    // Even an empty Qt document has one block. It must not turn into a line break or an empty run.
    QTextDocument empty;
    EXPECT_TRUE(pf::AttributedString::fromTextDocument(empty).isEmpty());
}
