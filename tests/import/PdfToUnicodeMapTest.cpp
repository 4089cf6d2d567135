// ToUnicode CMaps: every character and range section, UTF-16 destinations, and the bounds.
#include "import/pdfresources/PdfToUnicodeMap.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string entryText(const pw::PdfToUnicodeMap& map, uint32_t code) {
    const auto found = map.find(code);
    return found == map.end() ? "<none>" : found->second.toStdString();
}

// `count` character entries <code> <0041 + code> in sections of 100, as cairo writes them.
std::string chunkedCharacters(int count) {
    std::string text = "/CIDInit /ProcSet findresource begin\n";
    for (int first = 0; first < count; first += 100) {
        const int size = std::min(100, count - first);
        text += std::to_string(size) + " beginbfchar\n";
        for (int code = first; code < first + size; ++code) {
            char line[32];
            std::snprintf(line, sizeof line, "<%04x> <%04X>\n", code, 0x4E00 + code);
            text += line;
        }
        text += "endbfchar\n";
    }
    return text + "endcmap\n";
}

} // namespace

TEST(PdfToUnicodeMap, EverySectionIsRead) {
    const std::optional<pw::PdfToUnicodeMap> map = pw::parseToUnicodeCMap(chunkedCharacters(250));
    ASSERT_TRUE(map);
    EXPECT_EQ(map->size(), 250u);
    EXPECT_EQ(map->at(0), QString(QChar(0x4E00)));
    // Past the first section of 100, the entries are still there.
    EXPECT_EQ(map->at(100), QString(QChar(0x4E00 + 100)));
    EXPECT_EQ(map->at(249), QString(QChar(0x4E00 + 249)));
}

TEST(PdfToUnicodeMap, EntriesOfEachForm) {
    const std::string text = "% a comment <0009> <0058>\n"
                             "2 beginbfchar\n"
                             "<0003> <0041>\n"
                             "<41> <0042>\n"
                             "endbfchar\n"
                             "3 beginbfchar <FFFD> <FFFD> <0004> <00660069> <0005> <D835DC00>\n"
                             "endbfchar\n"
                             "2 beginbfrange\n"
                             "<0010> <0012> <0061>\n"
                             "<0020> <0022> [<0066006C> <0078> <D83DDE00>]\n"
                             "<0030> <0031> <00660068>\n"
                             "endbfrange\n";
    const std::optional<pw::PdfToUnicodeMap> map = pw::parseToUnicodeCMap(text);
    ASSERT_TRUE(map);
    const struct {
        uint32_t code;
        std::string text;
    } cases[] = {
        {0x0003, "A"},
        {0x41, "B"},                                // a 1-byte code
        {0xFFFD, "\xEF\xBF\xBD"},                   // hexadecimal that starts with a letter
        {0x0004, "fi"},                             // several characters
        {0x0005, "\xF0\x9D\x90\x80"},               // a surrogate pair: U+1D400
        {0x0010, "a"},                              // a range counts up from its destination
        {0x0012, "c"},
        {0x0020, "fl"},                             // an array gives one entry per code
        {0x0021, "x"},
        {0x0022, "\xF0\x9F\x98\x80"},
        {0x0031, "fi"},                             // the last unit counts up
        {0x0009, "<none>"},                         // inside a comment
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.code);
        EXPECT_EQ(entryText(*map, entry.code), entry.text);
    }
}

TEST(PdfToUnicodeMap, DamagedAndHostileText) {
    EXPECT_FALSE(pw::parseToUnicodeCMap(""));
    EXPECT_FALSE(pw::parseToUnicodeCMap("begincmap endcmap"));
    // An unfinished section keeps what it read.
    EXPECT_EQ(pw::parseToUnicodeCMap("1 beginbfchar <01> <0041> <02>")->size(), 1u);

    // A code over 4 bytes and an overlong destination are passed over; the next pair is read.
    const std::string overlong = "3 beginbfchar <0102030405> <0041> <0001> <" +
                                 std::string(100000, '0') + "> <0002> <0043> endbfchar";
    const std::optional<pw::PdfToUnicodeMap> map = pw::parseToUnicodeCMap(overlong);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->size(), 1u);
    EXPECT_EQ(entryText(*map, 2), "C");
    // A range backwards or with broken ends gives nothing; an array after it is stepped over.
    const std::optional<pw::PdfToUnicodeMap> ranges = pw::parseToUnicodeCMap(
        "beginbfrange <0005> <0001> <0041> <xx> <0002> [<0041>] <0007> <0007> <0047> endbfrange");
    ASSERT_TRUE(ranges);
    EXPECT_EQ(ranges->size(), 1u);
    EXPECT_EQ(entryText(*ranges, 7), "G");
}

TEST(PdfToUnicodeMap, StopsAtItsBound) {
    // A range over every 4-byte code, and a million single entries: each stops at the bound.
    const std::optional<pw::PdfToUnicodeMap> range =
        pw::parseToUnicodeCMap("beginbfrange <00000000> <FFFFFFFF> <0041> endbfrange");
    ASSERT_TRUE(range);
    EXPECT_EQ(range->size(), size_t(pw::MaxToUnicodeEntries));

    std::string million = "beginbfchar\n";
    million.reserve(16 * 1000000);
    char line[32];
    for (int code = 0; code < 1000000; ++code) {
        std::snprintf(line, sizeof line, "<%06x> <0041>\n", code);
        million += line;
    }
    million += "endbfchar\n";
    const std::optional<pw::PdfToUnicodeMap> entries = pw::parseToUnicodeCMap(million);
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->size(), size_t(pw::MaxToUnicodeEntries));
    EXPECT_FALSE(entries->contains(pw::MaxToUnicodeEntries));
}
