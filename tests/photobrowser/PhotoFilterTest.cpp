// The search text and colour filters.
#include "photobrowser/PhotoFilter.h"

#include "photobrowser/PhotoColorDb.h"
#include "tests/photobrowser/PhotoServiceFixture.h"

using namespace pwtest;

namespace {

// Replaces the title, tags and owner name that photo() fills in, so a search meets only the text
// given by the test. The default owner contains none of the words searched for below.
pw::PhotoDictionary withText(qint64 id, const QString& title, const QString& tags = {},
                             const QString& owner = QStringLiteral("Tester")) {
    pw::PhotoDictionary p = photo(id);
    p["title"] = title;
    p["tags"] = tags;
    p["ownername"] = owner;
    return p;
}

// Keeps the order of the photos, so comparing the ids also checks that filtering doesn't rearrange
// them.
QStringList ids(const std::vector<pw::PhotoDictionary>& photos) {
    QStringList list;
    for (const auto& p : photos)
        list.append(p.value("id"));
    return list;
}

} // namespace

TEST(PhotoFilter, SearchTextIsCapitalisedWordByWord) {
    EXPECT_EQ(pw::capitalizedSearchText("a car"), "A Car");
    // The rest of each word is made lower case, and the double space stays. Only searchTerms,
    // below, ignores extra spaces.
    EXPECT_EQ(pw::capitalizedSearchText("RED  door"), "Red  Door");
    EXPECT_EQ(pw::capitalizedSearchText(""), "");

    const std::vector<pw::SearchTerm> terms = pw::searchTerms("A Car");
    ASSERT_EQ(terms.size(), 2u);
    EXPECT_EQ(terms[0].word, "A");
    // A one-letter word is marked to match a whole field, since as a part it would be found in
    // nearly every text.
    EXPECT_TRUE(terms[0].wholeField);
    EXPECT_EQ(terms[1].word, "Car");
    EXPECT_FALSE(terms[1].wholeField);
    EXPECT_EQ(pw::searchTerms("  Red   Door ").size(), 2u);
}

// Each row tests one field. All words must match that same field, so "A Car" fails on "a car":
// "Car" is found, but "A" would have to be the whole field. An empty search has no terms and
// matches nothing here; it is filteredPhotos that treats it as no filter.
TEST(PhotoFilter, WordsMatchAsPlainTextCaseInsensitively) {
    const struct {
        const char* search;
        const char* field;
        bool matches;
    } cases[] = {
        {"Car", "my red CAR", true},
        {"Car Red", "my red car", true}, // every word, in any order
        {"Car Blue", "my red car", false},
        {"A", "a", true}, // a one-letter word must be the whole field
        {"A", "a car", false},
        {"A Car", "a car", false},
        {"'", "it's", false}, // one letter: the whole field
        {"It's", "IT'S RAINING", true},
        {"\"quoted\"", "a \"quoted\" title", true},
        {"%@", "100%@home", true},
        {"%@", "anything", false},
        {"Back\\slash", "back\\slash", true},
        {"Back\\slash", "backslash", false},
        {"*", "*", true},
        {"Ca*", "car", false}, // no wildcards
        {"", "anything", false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.search) + " in " + test.field);
        EXPECT_EQ(pw::matchesSearch(QString::fromUtf8(test.field),
                                    pw::searchTerms(QString::fromUtf8(test.search))),
                  test.matches);
    }
}

TEST(PhotoFilter, TagsTitleOrOwnerAndColourCombineAsOr) {
    PhotoColorDb colors;
    colors.setPhoto("1", 0.5f, 0.5f, 0.5f);
    // Red and green are both 0.15 from the grey searched for, a straight-line distance of about
    // 0.21. The photo is still expected, so components are judged one by one and the limit itself
    // counts as near enough.
    colors.setPhoto("2", 0.65f, 0.35f, 0.5f); // every component 0.15 away
    colors.setPhoto("3", 0.66f, 0.5f, 0.5f);  // red 0.16 away
    colors.setPhoto("4", 0.9f, 0.9f, 0.9f);
    // "Sea" is found in a tag of 1, the owner of 4 and the title of 5. Photo 5 has no entry in the
    // colour index, so a colour search can't find it.
    const std::vector<pw::PhotoDictionary> list = {
        withText(1, "Harbour", "sea boats"), withText(2, "Street", "city"),
        withText(3, "Red Door", "door"),     withText(4, "Moss", "forest", "Sea Lover"),
        withText(5, "Sea", "", "x"), // no colour known
    };
    const pw::RgbColor grey{0.5f, 0.5f, 0.5f};
    // With both filters, either is enough: "Door" gives 3 and grey gives 1 and 2, returned in list
    // order. An empty text next to a colour must add nothing, or that row would return all five.
    // Spaces alone yield no terms and count as no filter.
    const struct {
        const char* name;
        const char* search;
        std::optional<pw::RgbColor> color;
        QStringList expected;
    } cases[] = {
        {"no filter", "", std::nullopt, {"1", "2", "3", "4", "5"}},
        {"text in tags, title or owner", "Sea", std::nullopt, {"1", "4", "5"}},
        {"colour within 0.15", "", grey, {"1", "2"}},
        {"text or colour", "Door", grey, {"1", "2", "3"}},
        {"spaces only", "   ", std::nullopt, {"1", "2", "3", "4", "5"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(ids(pw::filteredPhotos(list, test.search, test.color, &colors)), test.expected);
    }
}
