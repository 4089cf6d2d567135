// The photo dictionary: every attribute kept as sent, completed, and checked before use.
#include "photobrowser/PhotoDictionary.h"

#include "tests/support/TestSupport.h"

#include <QXmlStreamReader>

namespace {

// The attributes of the one element of `xml`.
QXmlStreamAttributes attributesOf(const QByteArray& xml) {
    // Returns at the first start tag and reads no further. Malformed XML puts the reader at its
    // end with an error, so the result is then an empty set of attributes.
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement)
            return reader.attributes();
    return {};
}

// The text is pasted into the tag unchanged, so callers must pass valid, escaped XML, for example
// &amp; for an ampersand.
std::optional<pw::PhotoDictionary> photoFrom(const QByteArray& attributes) {
    return pw::photoDictionary(attributesOf("<photo " + attributes + "/>"));
}

// The trailing space matters: tests append further attributes directly to this text.
const QByteArray kRequired =
    R"(id="5306285542" owner="47616704@N02" secret="a1b2c3d4e5" server="5288" )";

} // namespace

TEST(PhotoDictionary, KeepsEveryAttributeAsSent) {
    const auto photo = photoFrom(kRequired + R"(title="Lake &amp; &quot;hills&quot;" )"
                                             R"(ownername="Ann B." tags="lake hills" )"
                                             R"(license="4" ispublic="1" farm="6" )"
                                             R"(originalsecret="f00d" originalformat="png")");
    ASSERT_TRUE(photo);
    // Four required attributes and eight more make 12, so nothing was dropped and nothing added,
    // not even for attributes that no other line here checks, such as ispublic.
    EXPECT_EQ(photo->size(), 12);
    // The XML reader has already resolved the entities, so the dictionary holds the plain
    // characters.
    EXPECT_EQ(photo->value("title"), "Lake & \"hills\"");
    EXPECT_EQ(photo->value("ownername"), "Ann B.");
    EXPECT_EQ(photo->value("tags"), "lake hills");
    EXPECT_EQ(photo->value("license"), "4");
    EXPECT_EQ(photo->value("farm"), "6");
    // The one value that differs from what was sent: an original secret gets "_o" appended.
    EXPECT_EQ(photo->value("originalsecret"), "f00d_o");
    EXPECT_EQ(photo->value("originalformat"), "png");
}

// The required attributes contain neither original secret, original format nor licence, so each
// row's `extra` alone decides what gets completed. A format counts only together with an original
// secret: the first row sends gif and still expects jpg, while the test above sends both and keeps
// png. The plain secret, when it stands in, gets no "_o". Licences must match as written, so "04"
// becomes 0 although it reads as the number 4.
TEST(PhotoDictionary, CompletedWhereTheServiceLeftOut) {
    const struct {
        const char* name;
        QByteArray extra;
        const char* originalSecret;
        const char* originalFormat;
        const char* license;
    } cases[] = {
        {"no original secret: the secret, as jpg", R"(originalformat="gif")", "a1b2c3d4e5", "jpg",
         "0"},
        {"original secret without format", R"(originalsecret="beef")", "beef_o", "jpg", "0"},
        {"known licence kept", R"(license="10")", "a1b2c3d4e5", "jpg", "10"},
        {"unknown licence counts as 0", R"(license="11")", "a1b2c3d4e5", "jpg", "0"},
        {"licence not a number", R"(license="by-sa")", "a1b2c3d4e5", "jpg", "0"},
        {"licence with a leading zero", R"(license="04")", "a1b2c3d4e5", "jpg", "0"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const auto photo = photoFrom(kRequired + test.extra);
        ASSERT_TRUE(photo);
        EXPECT_EQ(photo->value("originalsecret"), test.originalSecret);
        EXPECT_EQ(photo->value("originalformat"), test.originalFormat);
        EXPECT_EQ(photo->value("license"), test.license);
    }
}

TEST(PhotoDictionary, FieldsThatBuildUrlsAreChecked) {
    // The other attributes of the row using this title are valid, so its length alone must cause
    // the refusal.
    const QByteArray longTitle(8193, 'x');
    // A refused row breaks one rule and is otherwise valid, so a failure points to that rule. The
    // plain values "o", "s" and "1" are shown to be acceptable by the row with the largest 64-bit
    // id, 9223372036854775807; one more, ending in 808, is refused. The non-ASCII secret is a
    // letter in Unicode, so a check that accepts any letter would wrongly pass it.
    const struct {
        const char* name;
        QByteArray attributes;
        bool accepted;
    } cases[] = {
        {"id with a path", R"(id="../../x" owner="o" secret="s" server="1")", false},
        {"id of 25 digits", R"(id="1234567890123456789012345" owner="o" secret="s" server="1")",
         false},
        {"largest 64-bit id", R"(id="9223372036854775807" owner="o" secret="s" server="1")", true},
        {"id past 64 bits", R"(id="9223372036854775808" owner="o" secret="s" server="1")", false},
        {"negative id", R"(id="-5" owner="o" secret="s" server="1")", false},
        {"server with a slash", R"(id="1" owner="o" secret="s" server="12/34")", false},
        {"secret with a dot", R"(id="1" owner="o" secret="a.b" server="1")", false},
        {"original format with a slash",
         R"(id="1" owner="o" secret="s" server="1" originalsecret="x" originalformat="jpg/../a")",
         false},
        {"non-ASCII secret", "id=\"1\" owner=\"o\" secret=\"\xc3\xa9\" server=\"1\"", false},
        {"owner with @, _ and -", R"(id="1" owner="a_b-c@N01" secret="s" server="1")", true},
        {"owner with a slash", R"(id="1" owner="a/b" secret="s" server="1")", false},
        {"empty server", R"(id="1" owner="o" secret="s" server="")", false},
        {"secret of 65 characters",
         "id=\"1\" owner=\"o\" server=\"1\" secret=\"" + QByteArray(65, 'a') + "\"", false},
        {"no owner", R"(id="1" secret="s" server="1")", false},
        {"no id", R"(owner="o" secret="s" server="1")", false},
        {"title too long", R"(id="1" owner="o" secret="s" server="1" title=")" + longTitle + "\"",
         false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // A refusal is an empty optional for the whole photo: one bad field discards it, unlike an
        // unknown licence, which is merely replaced.
        EXPECT_EQ(photoFrom(test.attributes).has_value(), test.accepted);
    }
}
