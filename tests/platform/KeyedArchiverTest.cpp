// Keyed archives: round trips of every value kind, shared references, defaults and layout.
#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/CodingRegistry.h"
#include "platform/archives/EncodedArchive.h"
#include "platform/archives/KeyedUnarchiver.h"
#include "tests/support/ResultValue.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <thread>

using namespace pf;

namespace {

// One object holding a value of every kind the keyed coder carries.
struct Sample : Coding {
    // encodeWithCoder hands over all fifteen members whatever they hold, so a fresh Sample tests
    // the zero and empty values too.
    bool flag = false;
    int32_t i32 = 0;
    int64_t i64 = 0;
    uint32_t u32 = 0;
    uint64_t u64 = 0;
    float f = 0;
    double d = 0;
    Point point;
    Size size;
    Rect rect;
    QByteArray bytes;
    QString text;
    // The objects are held by shared pointers so that a test can compare addresses after reading
    // and see whether two places still share one object.
    std::shared_ptr<Sample> child;
    std::vector<std::shared_ptr<Sample>> children;
    std::map<QString, std::shared_ptr<Sample>> named;

    Sample() = default;
    // Values are found by key, so the order here need not follow encodeWithCoder's. The keys and
    // the kinds must agree with it, though: a key spelled differently would lose its value on the
    // way.
    explicit Sample(KeyedUnarchiver& coder)
        : flag(coder.decodeBoolForKey("flag")), i32(coder.decodeInt32ForKey("i32")),
          i64(coder.decodeInt64ForKey("i64")), u32(coder.decodeUInt32ForKey("u32")),
          u64(coder.decodeUInt64ForKey("u64")), f(coder.decodeFloatForKey("f")),
          d(coder.decodeDoubleForKey("d")), point(coder.decodePointForKey("point")),
          size(coder.decodeSizeForKey("size")), rect(coder.decodeRectForKey("rect")),
          bytes(coder.decodeBytesForKey("bytes")), text(coder.decodeStringForKey("text")),
          child(coder.decodeObjectOfClass<Sample>("child")),
          children(coder.decodeArrayOfClass<Sample>("children")),
          named(coder.decodeDictionaryOfClass<Sample>("named")) {}

    // The name is written to the archive as "$classname" and must be the one SetUp registers,
    // since the reader has only the name to find the class by.
    std::string_view archiveClassName() const override { return "Sample"; }

    void encodeWithCoder(KeyedArchiver& coder) const override {
        coder.encodeBool(flag, "flag");
        coder.encodeInt32(i32, "i32");
        coder.encodeInt64(i64, "i64");
        coder.encodeUInt32(u32, "u32");
        coder.encodeUInt64(u64, "u64");
        coder.encodeFloat(f, "f");
        coder.encodeDouble(d, "d");
        coder.encodePoint(point, "point");
        coder.encodeSize(size, "size");
        coder.encodeRect(rect, "rect");
        coder.encodeBytes(bytes, "bytes");
        coder.encodeString(text, "text");
        coder.encodeObject(child, "child");
        coder.encodeArray(children, "children");
        coder.encodeDictionary(named, "named");
    }
};

struct Other : Coding {
    // Other stores no keys; it serves as an object that is validly archived but of the wrong
    // class.
    Other() = default;
    explicit Other(KeyedUnarchiver&) {}
    std::string_view archiveClassName() const override { return "Other"; }
    void encodeWithCoder(KeyedArchiver&) const override {}
};

// Writes its "value" key twice, with a member object and `padding` other keys in between.
struct Repeats : Coding {
    // Only steers the writing and is not stored under a key of its own, so a decoded Repeats has a
    // padding of 0.
    int padding = 0;
    std::shared_ptr<Repeats> child;
    int32_t value = 0;

    Repeats() = default;
    explicit Repeats(KeyedUnarchiver& coder)
        : child(coder.decodeObjectOfClass<Repeats>("child")),
          value(coder.decodeInt32ForKey("value")) {}
    std::string_view archiveClassName() const override { return "Repeats"; }
    void encodeWithCoder(KeyedArchiver& coder) const override {
        // The -1 must lose to the second write below. A reader that met it would show that the
        // first value had been kept.
        coder.encodeInt32(-1, "value");
        // Encoding the child here puts its own "value" writes between the two of its parent, so
        // the archiver has to keep the keys of the two objects apart.
        coder.encodeObject(child, "child");
        for (int i = 0; i < padding; ++i)
            coder.encodeInt32(i, "key" + std::to_string(i));
        coder.encodeInt32(value, "value");
    }
};

class KeyedArchiverTest : public ::testing::Test {
protected:
    // Runs before each test, so the same names are registered again and again in one process, and
    // registerClass has to accept that.
    void SetUp() override {
        CodingRegistry::registerClass<Sample>("Sample");
        CodingRegistry::registerClass<Other>("Other");
        CodingRegistry::registerClass<Repeats>("Repeats");
    }

    // Archives the sample and reads it back at once. A failed read records the reader's error and
    // returns null, so callers assert the result before they use it.
    static std::shared_ptr<Sample> roundTrip(const std::shared_ptr<Sample>& sample) {
        QString error;
        auto result = pwtest::objectOrNull(KeyedUnarchiver::unarchiveObjectOfClass<Sample>(
                                               KeyedArchiver::archivedDataWithRootObject(sample)),
                                           &error);
        EXPECT_TRUE(result) << error.toStdString();
        return result;
    }
};

// Compares bits where == would mislead: it tells -0.0f from 0.0f and finds a NaN equal to itself.
bool sameFloat(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_F(KeyedArchiverTest, EveryValueKindRoundTrips) {
    auto sample = std::make_shared<Sample>();
    sample->flag = true;
    sample->i32 = std::numeric_limits<int32_t>::min();
    sample->i64 = std::numeric_limits<int64_t>::min();
    sample->u32 = std::numeric_limits<uint32_t>::max();
    // This does not fit a signed 64-bit integer; stored as one it would come back as -1.
    sample->u64 = std::numeric_limits<uint64_t>::max();
    sample->f = 0.1f;
    sample->d = 1.0 / 3.0;
    sample->point = {1.0f / 3.0f, -2.5e-7f};
    sample->size = {std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min()};
    // 16777217 is 2^24 + 1, which a float cannot hold, so the literal is already 16777216 before
    // it is archived. The infinity and the negative zero have to survive the rectangle's text
    // form.
    sample->rect = {-0.0f, 16777217.0f, std::numeric_limits<float>::infinity(), 3.4028e38f};
    // The length is given because the bytes begin with a zero, at which a C string would end.
    sample->bytes = QByteArray("\0\1\2\xff", 4);
    // The last character takes four bytes in UTF-8 and lies outside the basic plane, so QString
    // holds it as a surrogate pair, which must not be split or replaced.
    sample->text = QString::fromUtf8("Calque 1 \xe2\x80\x94 \xf0\x9f\x96\x8c");
    sample->child = std::make_shared<Sample>();
    sample->child->i32 = 7;
    sample->children = {std::make_shared<Sample>(), std::make_shared<Sample>()};
    sample->children[1]->text = "second";
    sample->named = {{"a", std::make_shared<Sample>()}};
    sample->named["a"]->d = -4.0;

    const auto back = roundTrip(sample);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->flag);
    EXPECT_EQ(back->i32, sample->i32);
    EXPECT_EQ(back->i64, sample->i64);
    EXPECT_EQ(back->u32, sample->u32);
    EXPECT_EQ(back->u64, sample->u64);
    EXPECT_TRUE(sameFloat(back->f, sample->f));
    EXPECT_EQ(back->d, sample->d);
    EXPECT_EQ(back->point, sample->point);
    EXPECT_EQ(back->size, sample->size);
    // Rect's comparison alone would not settle this, since -0.0f == 0.0f for floats; the sign is
    // checked by its bits.
    EXPECT_TRUE(sameFloat(back->rect.origin.x, -0.0f));
    EXPECT_EQ(back->rect, sample->rect);
    EXPECT_EQ(back->bytes, sample->bytes);
    EXPECT_EQ(back->text, sample->text);
    ASSERT_TRUE(back->child);
    EXPECT_EQ(back->child->i32, 7);
    ASSERT_EQ(back->children.size(), 2u);
    EXPECT_EQ(back->children[1]->text, "second");
    ASSERT_EQ(back->named.count("a"), 1u);
    EXPECT_EQ(back->named["a"]->d, -4.0);
}

TEST_F(KeyedArchiverTest, FloatsRoundTripExactlyInTextForms) {
    // Points and rectangles are archived as text such as "{{0, 0}, {0, 0}}", so enough digits must
    // be written to find the same float again; nine significant ones do for any finite float. The
    // list takes in the smallest denormal, to which 1e-45f rounds, the largest float, the smallest
    // normal one negated, and a NaN.
    const float values[] = {0.1f,        1e-45f,       3.4028235e38f, -1.17549435e-38f,
                            123456.789f, std::nanf("")};
    for (float value : values) {
        SCOPED_TRACE(value);
        auto sample = std::make_shared<Sample>();
        sample->point = {value, -value};
        sample->rect = {value, value, value, value};
        const auto back = roundTrip(sample);
        ASSERT_TRUE(back);
        EXPECT_TRUE(sameFloat(back->point.x, value));
        // Negating a NaN flips its sign bit, so the text form has to keep the sign even there.
        EXPECT_TRUE(sameFloat(back->point.y, -value));
        EXPECT_TRUE(sameFloat(back->rect.size.height, value));
    }
}

TEST_F(KeyedArchiverTest, SharedObjectsStayShared) {
    auto shared = std::make_shared<Sample>();
    shared->i32 = 42;
    auto sample = std::make_shared<Sample>();
    sample->child = shared;
    // With child and named, one object is now referred to from four places, and a fresh one stands
    // between two of them.
    sample->children = {shared, std::make_shared<Sample>(), shared};
    sample->named = {{"x", shared}};

    const auto back = roundTrip(sample);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->child->i32, 42);
    // These compare pointers: a reader that made an equal copy for each reference would pass the
    // check of 42 above and fail here.
    EXPECT_EQ(back->children[0], back->child);
    EXPECT_EQ(back->children[2], back->child);
    EXPECT_NE(back->children[1], back->child);
    EXPECT_EQ(back->named["x"], back->child);
}

// The reader holds on to what may be asked for again, and to nothing else: an object read from
// one place lives only as long as its owner keeps it, while the archive is still being read.
TEST_F(KeyedArchiverTest, ReaderKeepsOnlyObjectsThatMayBeAskedForAgain) {
    auto shared = std::make_shared<Sample>();
    auto member = std::make_shared<Sample>();
    // The values go straight under keys of the archive root, without a root object, so the test
    // can ask for them one by one while the reader lives.
    KeyedArchiver archiver;
    archiver.encodeObject(std::make_shared<Sample>(), "once");
    archiver.encodeObject(shared, "first");
    archiver.encodeObject(shared, "second");
    archiver.encodeArray(std::vector<std::shared_ptr<Sample>>{member}, "list");
    KeyedUnarchiver coder(archiver.encodedData());

    // The returned pointer is a temporary that dies with this statement. If the weak pointer has
    // expired, the reader kept no reference of its own.
    std::weak_ptr<Sample> once = coder.decodeObjectOfClass<Sample>("once");
    EXPECT_TRUE(once.expired());

    // Nothing here owns this object either, yet it must live on: "second" refers to it as well,
    // and the reader has to give the same object for both.
    std::weak_ptr<Sample> first = coder.decodeObjectOfClass<Sample>("first");
    ASSERT_FALSE(first.expired());
    EXPECT_EQ(coder.decodeObjectOfClass<Sample>("second"), first.lock());

    // A collection may be read again: its members stay the same objects.
    const auto list = coder.decodeArrayOfClass<Sample>("list");
    ASSERT_EQ(list.size(), 1u);
    // Comparing the vectors compares the pointers in them, so members rebuilt on the second read
    // would fail even with equal contents.
    EXPECT_EQ(coder.decodeArrayOfClass<Sample>("list"), list);
}

// An encoding finished on one thread is written out on another while its objects change: the
// bytes are those of the objects as they were encoded, the same as encodedData() gives.
TEST_F(KeyedArchiverTest, AFinishedEncodingIsWrittenAsEncodedWhileItsObjectsChange) {
    auto sample = std::make_shared<Sample>();
    sample->text = QStringLiteral("before");
    sample->bytes = QByteArray(1 << 16, 'a');
    sample->child = std::make_shared<Sample>();
    // Both archivers get the same calls in the same order, which the comparison byte for byte
    // below depends on.
    const auto encode = [&](KeyedArchiver& archiver) { archiver.encodeObject(sample, "root"); };
    KeyedArchiver expected;
    encode(expected);
    KeyedArchiver finishing;
    encode(finishing);
    // From here on the encoding must stand by itself. The changes that follow touch the text, the
    // bytes and the child, and writing must not go back to any of them.
    const EncodedArchive encoded = finishing.finishEncoding();
    sample->text = QStringLiteral("after");
    sample->bytes.fill('b');
    sample->child.reset();
    QByteArray written;
    // The join comes before the result is read, so the two threads never use `written` at the same
    // time.
    std::thread([&] { written = encoded.data(); }).join();
    // The expected bytes are also produced only now, after the changes, so encodedData() is held
    // to the same rule as the finished encoding.
    EXPECT_EQ(written, expected.encodedData());
    KeyedUnarchiver coder(written);
    const auto back = coder.decodeObjectOfClass<Sample>("root");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->text, "before");
    EXPECT_EQ(back->bytes, QByteArray(1 << 16, 'a'));
    EXPECT_TRUE(back->child);
}

TEST_F(KeyedArchiverTest, MissingKeysGiveTheCallersDefault) {
    KeyedArchiver archiver;
    archiver.encodeObject(std::make_shared<Other>(), "root");
    archiver.encodeInt32(5, "count");
    KeyedUnarchiver coder(archiver.encodedData());
    EXPECT_TRUE(coder.containsValueForKey("count"));
    EXPECT_FALSE(coder.containsValueForKey("StrokeWidth"));
    EXPECT_EQ(coder.decodeFloatForKey("StrokeWidth", 1.0f), 1.0f);
    // A stored value wins over the caller's default: 5, not 9.
    EXPECT_EQ(coder.decodeInt32ForKey("count", 9), 5);
    EXPECT_EQ(coder.decodeInt32ForKey("other", 9), 9);
    EXPECT_EQ(coder.decodeStringForKey("Name", "none"), "none");
    EXPECT_EQ(coder.decodePointForKey("p", Point{1, 2}), (Point{1, 2}));
    // Without a default to give, a missing key is still no error: an object comes back null, an
    // array empty and a generic value null.
    EXPECT_EQ(coder.decodeObjectForKey("absent"), nullptr);
    EXPECT_TRUE(coder.decodeArrayOfClass<Sample>("absent").empty());
    EXPECT_TRUE(coder.decodeValueForKey("absent").isNull());
}

TEST_F(KeyedArchiverTest, NumbersConvertBetweenKindsWithinRange) {
    KeyedArchiver archiver;
    archiver.encodeInt64(3, "int");
    archiver.encodeDouble(2.75, "real");
    archiver.encodeBool(true, "bool");
    archiver.encodeInt64(-1, "negative");
    // 2^40 is far above the int32 maximum of 2147483647 but fits an int64, so the same key must
    // fail for one width and read well for the other.
    archiver.encodeInt64(int64_t(1) << 40, "large");
    archiver.encodeValue(ArchiveValue(uint32_t(7)), "number object");
    KeyedUnarchiver coder(archiver.encodedData());
    EXPECT_EQ(coder.decodeFloatForKey("int"), 3.0f);
    // The fraction is cut off, not rounded: 2.75 gives 2, where rounding would give 3.
    EXPECT_EQ(coder.decodeInt32ForKey("real"), 2);
    EXPECT_EQ(coder.decodeInt32ForKey("bool"), 1);
    EXPECT_TRUE(coder.decodeBoolForKey("int"));
    EXPECT_EQ(coder.decodeInt32ForKey("negative"), -1);
    EXPECT_EQ(coder.decodeUInt32ForKey("number object"), 7u);
    // Out of range is an error and never wraps: -1 would otherwise turn into 4294967295, and the
    // low 32 bits of 2^40 into 0.
    EXPECT_THROW(coder.decodeUInt32ForKey("negative"), ArchiveError);
    EXPECT_THROW(coder.decodeInt32ForKey("large"), ArchiveError);
    EXPECT_EQ(coder.decodeInt64ForKey("large"), int64_t(1) << 40);
}

TEST_F(KeyedArchiverTest, ObjectOfAnotherClassIsAnError) {
    KeyedArchiver archiver;
    archiver.encodeObject(std::make_shared<Other>(), "root");
    archiver.encodeArray(
        std::vector<std::shared_ptr<Coding>>{std::make_shared<Sample>(), std::make_shared<Other>()},
        "mixed");
    const QByteArray data = archiver.encodedData();
    QString error;
    // The static function hands its failure back as a result, while the coder's own methods below
    // throw ArchiveError for the same mistake.
    EXPECT_FALSE(
        pwtest::objectOrNull(KeyedUnarchiver::unarchiveObjectOfClass<Sample>(data), &error));
    EXPECT_TRUE(error.contains("Other")) << error.toStdString();
    KeyedUnarchiver coder(data);
    EXPECT_THROW(coder.decodeObjectOfClass<Sample>("root"), ArchiveError);
    // One member of the wrong class fails the whole array; it is not dropped and not replaced by
    // null.
    EXPECT_THROW(coder.decodeArrayOfClass<Sample>("mixed"), ArchiveError);
    // Both classes derive from Coding, so asking for the base takes the same array. The failed
    // reads before it have left the coder usable.
    EXPECT_EQ(coder.decodeArrayOfClass<Coding>("mixed").size(), 2u);
    try {
        // failWithError has to throw; FAIL is reached only if it returns. The message puts the key
        // and the object being read before the caller's own words.
        coder.failWithError("Id3", "missing element");
        FAIL();
    } catch (const ArchiveError& e) {
        EXPECT_STREQ(e.what(), "key \"Id3\" of the archive root: missing element");
    }
}

TEST_F(KeyedArchiverTest, GenericValuesRoundTrip) {
    // The values hold their kinds as well as their contents: "123" must stay a string and 4 a
    // number, and the array keeps its null member in place.
    ArchiveValue::Dictionary photo{{"id", "123"},
                                   {"farm", int32_t(4)},
                                   {"ratio", 1.5},
                                   {"tags", ArchiveValue::Array{"a", "b", ArchiveValue()}},
                                   {"thumb", QByteArray("png")},
                                   {"ok", true}};
    KeyedArchiver archiver;
    archiver.encodeValue(photo, "photo");
    KeyedUnarchiver coder(archiver.encodedData());
    EXPECT_EQ(coder.decodeValueForKey("photo"), ArchiveValue(photo));
}

// The key is stored once with the last value, in objects small enough to be searched and in
// objects with enough keys to be indexed.
TEST_F(KeyedArchiverTest, BytesAreArchivedAsTheyWereWhenEncoded) {
    // The archive shares the caller's bytes until it is written: a change made after encoding,
    // or bytes let go, must not reach it.
    KeyedArchiver coder;
    QByteArray bytes(100000, 'a');
    coder.encodeBytes(bytes, "kept");
    // QByteArray shares its data until someone writes, so this write gives the caller a copy of
    // its own and leaves the archive's bytes alone.
    bytes[0] = 'b';
    bytes.append("more");
    // The temporary is gone when the statement ends, long before encodedData() runs, so the
    // archive needs its own hold on the bytes.
    coder.encodeBytes(QByteArray(3, 'c'), "gone");
    coder.encodeString(QStringLiteral("after"), "text");
    const QByteArray data = coder.encodedData();

    KeyedUnarchiver reader(data);
    EXPECT_EQ(reader.decodeBytesForKey("kept"), QByteArray(100000, 'a'));
    EXPECT_EQ(reader.decodeBytesForKey("gone"), QByteArray("ccc"));
    EXPECT_EQ(reader.decodeStringForKey("text"), QStringLiteral("after"));
}

TEST_F(KeyedArchiverTest, AKeyEncodedTwiceIsStoredOnceWithTheLastValue) {
    for (const int padding : {0, 3, 100}) {
        SCOPED_TRACE(padding);
        auto root = std::make_shared<Repeats>();
        root->padding = padding;
        root->value = 7;
        root->child = std::make_shared<Repeats>();
        root->child->padding = padding;
        // The child's value differs from its parent's 7, so a write that landed in the wrong
        // object would show.
        root->child->value = 8;
        const QByteArray data = KeyedArchiver::archivedDataWithRootObject(root);

        QString error;
        const auto decoded =
            pwtest::objectOrNull(KeyedUnarchiver::unarchiveObjectOfClass<Repeats>(data), &error);
        ASSERT_TRUE(decoded && decoded->child) << error.toStdString();
        EXPECT_EQ(decoded->value, 7);
        EXPECT_EQ(decoded->child->value, 8);

        // Decoding shows only which value won. Whether the key was stored once can be seen only by
        // counting the entries in the container.
        plist_t plist = nullptr;
        plist_from_bin(data.constData(), uint32_t(data.size()), &plist);
        ASSERT_TRUE(plist);
        uint64_t uid = 0;
        // "$top" gives a UID, which is an index into "$objects". With a padding of 100 the object
        // found there has 103 entries; a "value" stored twice would make it 104.
        plist_get_uid_val(plist_dict_get_item(plist_dict_get_item(plist, "$top"), "root"), &uid);
        plist_t object = plist_array_get_item(plist_dict_get_item(plist, "$objects"), uint32_t(uid));
        // "$class", "value", "child" and the padding.
        EXPECT_EQ(plist_dict_get_size(object), uint32_t(padding + 3));
        // Frees the whole tree. The items fetched from it belong to it and must not be freed or
        // used afterwards.
        plist_free(plist);
    }
}

// Reads the archive back with libplist, an independent reader of the container.
TEST_F(KeyedArchiverTest, LayoutIsTheKeyedArchiveLayoutInAStandardBinaryPlist) {
    auto sample = std::make_shared<Sample>();
    sample->text = QString::fromUtf8("Ebene \xc3\xa9");
    sample->u64 = std::numeric_limits<uint64_t>::max();
    // The inner assignment sets child first and then puts the same object into children, so the
    // archive holds a shared reference.
    sample->children = {sample->child = std::make_shared<Sample>()};
    const QByteArray data = KeyedArchiver::archivedDataWithRootObject(sample);

    plist_t root = nullptr;
    plist_from_bin(data.constData(), uint32_t(data.size()), &root);
    ASSERT_TRUE(root);
    char* text = nullptr;
    // libplist hands out a copy of the string that the caller owns, so each text is freed before
    // the variable is used again.
    plist_get_string_val(plist_dict_get_item(root, "$archiver"), &text);
    EXPECT_STREQ(text, "NSKeyedArchiver");
    free(text);
    uint64_t number = 0;
    plist_get_uint_val(plist_dict_get_item(root, "$version"), &number);
    EXPECT_EQ(number, 100000u);
    plist_t objects = plist_dict_get_item(root, "$objects");
    // Slot 0 is kept for "$null", the entry that references to no object point to, so real objects
    // start at index 1.
    plist_get_string_val(plist_array_get_item(objects, 0), &text);
    EXPECT_STREQ(text, "$null");
    free(text);

    uint64_t uid = 0;
    plist_get_uid_val(plist_dict_get_item(plist_dict_get_item(root, "$top"), "root"), &uid);
    plist_t object = plist_array_get_item(objects, uint32_t(uid));
    // `uid` is used again for each step: from "$top" to the object, from its "$class" to the class
    // record, and later to its text.
    plist_get_uid_val(plist_dict_get_item(object, "$class"), &uid);
    plist_t record = plist_array_get_item(objects, uint32_t(uid));
    plist_get_string_val(plist_dict_get_item(record, "$classname"), &text);
    EXPECT_STREQ(text, "Sample");
    free(text);
    // "$classes" lists the class itself and then its ancestors, two names here.
    EXPECT_EQ(plist_array_get_size(plist_dict_get_item(record, "$classes")), 2u);

    // A rectangle is a plain string inside the object, while the text below is an object of its
    // own, reached through a UID. Numbers such as u64 stand in the object directly.
    plist_get_string_val(plist_dict_get_item(object, "rect"), &text);
    EXPECT_STREQ(text, "{{0, 0}, {0, 0}}");
    free(text);
    plist_get_uid_val(plist_dict_get_item(object, "text"), &uid);
    plist_get_string_val(plist_array_get_item(objects, uint32_t(uid)), &text);
    EXPECT_STREQ(text, "Ebene \xc3\xa9");
    free(text);
    plist_get_uint_val(plist_dict_get_item(object, "u64"), &number);
    EXPECT_EQ(number, std::numeric_limits<uint64_t>::max());
    plist_free(root);
}

} // namespace
