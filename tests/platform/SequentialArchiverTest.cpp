// Sequential archives: values in order, objects with a form without keys, shared references.
#include "platform/archives/SequentialArchiver.h"
#include "platform/archives/CodingRegistry.h"
#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/SequentialUnarchiver.h"

#include <gtest/gtest.h>

#include <limits>

using namespace pf;

namespace {

// A path-like record: a count, then per item an int and a point, and an optional shared part.
struct Polyline : Coding {
    std::vector<std::pair<int32_t, Point>> items;
    // May be null, as it is for the part in the round trip test. The same object may also be
    // archived elsewhere, which is what that test relies on.
    std::shared_ptr<Polyline> shared;

    Polyline() = default;
    // Reads nothing, like the empty keyed encoder below: these tests send a Polyline only through
    // the sequential coders.
    explicit Polyline(KeyedUnarchiver&) {}
    // An archive without keys has only order to go by, so these reads must follow
    // encodeWithSequentialCoder step by step: the count, then an int and a point per item, then
    // the shared part.
    explicit Polyline(SequentialUnarchiver& coder) {
        const int32_t count = coder.decodeCount(2);
        for (int32_t i = 0; i < count; ++i) {
            // Read in a statement of its own because C++ does not fix the order in which function
            // arguments are evaluated. With both reads inside emplace_back, the point could be
            // read before the int.
            const int32_t type = coder.decodeInt32();
            items.emplace_back(type, coder.decodePoint());
        }
        shared = coder.decodeObjectOfClass<Polyline>();
    }

    std::string_view archiveClassName() const override { return "Polyline"; }
    void encodeWithCoder(KeyedArchiver&) const override {}
    // Any change to the order or the types here needs the same change in the constructor that
    // reads them.
    void encodeWithSequentialCoder(SequentialArchiver& coder) const override {
        coder.encodeInt32(int32_t(items.size()));
        for (const auto& [type, point] : items) {
            coder.encodeInt32(type);
            coder.encodePoint(point);
        }
        coder.encodeObject(shared);
    }
};

// A class with a keyed form only.
struct KeyedOnly : Coding {
    // Has neither a constructor from a SequentialUnarchiver nor an override of
    // encodeWithSequentialCoder, yet it is registered like Polyline.
    KeyedOnly() = default;
    explicit KeyedOnly(KeyedUnarchiver&) {}
    std::string_view archiveClassName() const override { return "KeyedOnly"; }
    void encodeWithCoder(KeyedArchiver&) const override {}
};

class SequentialArchiverTest : public ::testing::Test {
protected:
    // Runs before each test, so the same names are registered again whenever several tests share a
    // process.
    void SetUp() override {
        CodingRegistry::registerClass<Polyline>("Polyline");
        CodingRegistry::registerClass<KeyedOnly>("KeyedOnly");
    }
};

TEST_F(SequentialArchiverTest, ValuesComeBackInOrder) {
    SequentialArchiver archiver;
    archiver.encodeBool(true);
    archiver.encodeInt32(-7);
    archiver.encodeInt64(std::numeric_limits<int64_t>::max());
    // Above the largest int32_t, 2147483647, so a trip through a signed 32-bit value would show.
    archiver.encodeUInt32(4000000000u);
    archiver.encodeUInt64(std::numeric_limits<uint64_t>::max());
    // 0.1 has no exact binary form, and the checks below compare with plain equality, so float and
    // double must each come back without any rounding.
    archiver.encodeFloat(0.1f);
    archiver.encodeDouble(0.1);
    archiver.encodePoint({1.5f, -2});
    archiver.encodeSize({3, 4});
    archiver.encodeRect({1, 2, 3, 4});
    // The explicit length keeps both bytes, a zero and an "x"; read as a C string, the data would
    // end at once.
    archiver.encodeBytes(QByteArray("\0x", 2));
    archiver.encodeString("name");
    archiver.encodeString(QString());
    archiver.encodeValue(ArchiveValue::Dictionary{{"imageUrl", "http://127.0.0.1/a.jpg"}});

    SequentialUnarchiver coder(archiver.encodedData());
    EXPECT_TRUE(coder.decodeBool());
    EXPECT_EQ(coder.decodeInt32(), -7);
    EXPECT_EQ(coder.decodeInt64(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(coder.decodeUInt32(), 4000000000u);
    EXPECT_EQ(coder.decodeUInt64(), std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(coder.decodeFloat(), 0.1f);
    EXPECT_EQ(coder.decodeDouble(), 0.1);
    EXPECT_EQ(coder.decodePoint(), (Point{1.5f, -2}));
    EXPECT_EQ(coder.decodeSize(), (Size{3, 4}));
    EXPECT_EQ(coder.decodeRect(), (Rect{1, 2, 3, 4}));
    EXPECT_EQ(coder.decodeBytes(), QByteArray("\0x", 2));
    EXPECT_EQ(coder.decodeString(), "name");
    // isNull is stricter than isEmpty: a null string must not come back as an empty one.
    EXPECT_TRUE(coder.decodeString().isNull());
    EXPECT_EQ(coder.decodeValue(),
              ArchiveValue(ArchiveValue::Dictionary{{"imageUrl", "http://127.0.0.1/a.jpg"}}));
    EXPECT_TRUE(coder.atEnd());
    // Reading past the end throws instead of giving a default value.
    EXPECT_THROW(coder.decodeInt32(), ArchiveError);
}

TEST_F(SequentialArchiverTest, ObjectsAndSharedReferencesRoundTrip) {
    auto part = std::make_shared<Polyline>();
    part->items = {{0, {1, 2}}};
    auto line = std::make_shared<Polyline>();
    line->items = {{0, {0, 0}}, {1, {10, 0}}, {3, {0, 0}}};
    line->shared = part;

    SequentialArchiver archiver;
    archiver.encodeObject(line);
    // The part has already been written inside the line, so this is its second appearance in the
    // archive.
    archiver.encodeObject(part);
    SequentialUnarchiver coder(archiver.encodedData());
    const auto back = coder.decodeObjectOfClass<Polyline>();
    const auto backPart = coder.decodeObjectOfClass<Polyline>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->items, line->items);
    // Comparing shared pointers compares addresses, so this demands one object reached by two
    // routes; an equal copy would fail.
    EXPECT_EQ(back->shared, backPart);
    EXPECT_EQ(backPart->items, part->items);
}

TEST_F(SequentialArchiverTest, WrongKindsAndCountsAreErrors) {
    SequentialArchiver archiver;
    archiver.encodeString("text");
    archiver.encodeFloat(1.0f);
    archiver.encodeInt32(1000); // a count with nothing after it
    archiver.encodeObject(std::make_shared<Polyline>());
    // One coder serves all four reads, so it must still report errors after an earlier read has
    // thrown.
    SequentialUnarchiver coder(archiver.encodedData());
    EXPECT_THROW(coder.decodeInt32(), ArchiveError);
    EXPECT_THROW(coder.decodePoint(), ArchiveError);
    EXPECT_THROW(coder.decodeCount(1), ArchiveError);
    // The object written was a Polyline, not the class asked for.
    EXPECT_THROW(coder.decodeObjectOfClass<KeyedOnly>(), ArchiveError);
}

TEST_F(SequentialArchiverTest, ClassesWithoutASequentialFormCannotBeWrittenOrRead) {
    SequentialArchiver archiver;
    // A class that cannot be written is a logic_error, while unreadable data is reported below as
    // an ArchiveError.
    EXPECT_THROW(archiver.encodeObject(std::make_shared<KeyedOnly>()), std::logic_error);

    const QByteArray keyed =
        KeyedArchiver::archivedDataWithRootObject(std::make_shared<KeyedOnly>());
    // The braces matter: with parentheses this statement would declare a variable called keyed.
    EXPECT_THROW(SequentialUnarchiver{keyed}, ArchiveError);
    // The same bytes give a failed Result here, where the constructor throws.
    const pf::Result<pf::ArchiveValue> root = SequentialUnarchiver::unarchiveRootValue(keyed);
    ASSERT_FALSE(root);
    EXPECT_FALSE(root.error().isEmpty());
}

} // namespace
