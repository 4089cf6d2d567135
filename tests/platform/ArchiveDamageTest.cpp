// Damaged archives: every kind of damage is a clean ArchiveError, never a crash or a hang.
#include "platform/archives/CodingRegistry.h"
#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"
#include "tests/support/ResultValue.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <functional>
#include <string>

using namespace pf;

namespace {

// A node with an optional child, decoding every key a damaged archive might spoil.
struct Node : Coding {
    // Shared pointers, because one archived object may be referred to from several places and is
    // then decoded once.
    std::shared_ptr<Node> child;
    std::vector<std::shared_ptr<Node>> members;
    int32_t count = 0;
    Point point;
    Rect rect;

    Node() = default;
    // The initializers run in the order the fields are declared. All five are set before the body
    // starts, which matters for `count`, as the loop below depends on it.
    explicit Node(KeyedUnarchiver& coder)
        : child(coder.decodeObjectOfClass<Node>("child")),
          members(coder.decodeArrayOfClass<Node>("members")),
          count(coder.decodeCountForKey("count")), point(coder.decodePointForKey("point")),
          rect(coder.decodeRectForKey("rect")) {
        // The results are dropped; the calls are there so that a value of the wrong type under one
        // of these keys is noticed. The keys may be missing: encodeWithCoder() writes none of
        // these four, and its archives still read.
        coder.decodeInt32ForKey("int");
        coder.decodeStringForKey("name");
        coder.decodeBytesForKey("bytes");
        coder.decodeValueForKey("value");
        // Relies on decodeCountForKey refusing a count such as 2000000000, which the archive
        // cannot back with items.
        for (int32_t i = 0; i < count; ++i)
            coder.decodeFloatForKey("item." + std::to_string(i));
    }

    // Has to match the name registered in SetUp() and the class record that RawArchive writes.
    std::string_view archiveClassName() const override { return "Node"; }

    // Uses the keys that the constructor reads. The order may differ, since values are found by
    // key: the items are written before the point but read after the rectangle.
    void encodeWithCoder(KeyedArchiver& coder) const override {
        coder.encodeObject(child, "child");
        coder.encodeArray(members, "members");
        coder.encodeInt32(count, "count");
        for (int32_t i = 0; i < count; ++i)
            coder.encodeFloat(float(i), "item." + std::to_string(i));
        coder.encodePoint(point, "point");
        coder.encodeRect(rect, "rect");
    }
};

// Builds a keyed archive by hand, so that tests can write what no archiver would.
class RawArchive {
public:
    // The "$null" string has to be entry 0, which the unarchiver checks for. The two class records
    // then take entries 1 and 2, so the first object a test adds gets index 3.
    RawArchive() {
        _objects = plist_new_array();
        plist_array_append_item(_objects, plist_new_string("$null"));
        _top = plist_new_dict();
        _nodeClass = add(classRecord("Node"));
        _arrayClass = add(classRecord("NSArray"));
    }
    ~RawArchive() {
        plist_free(_objects);
        plist_free(_top);
    }

    // The caller owns the record until it hands it to add() or puts it into another plist.
    static plist_t classRecord(const char* name) {
        plist_t record = plist_new_dict();
        plist_dict_set_item(record, "$classname", plist_new_string(name));
        return record;
    }

    // Takes over the object and returns its index in the list, which is what a reference to it
    // must hold. Indexes stay valid because entries are only appended or replaced, not removed.
    uint64_t add(plist_t object) {
        plist_array_append_item(_objects, object);
        return plist_array_get_size(_objects) - 1;
    }

    // A Node object dictionary with its class reference and the given keys.
    plist_t node(std::initializer_list<std::pair<const char*, plist_t>> keys = {}) {
        // The reference to the Node class comes first; the dictionary then takes over the given
        // values, so the caller must not free them.
        plist_t dict = plist_new_dict();
        plist_dict_set_item(dict, "$class", plist_new_uid(_nodeClass));
        for (const auto& [key, value] : keys)
            plist_dict_set_item(dict, key, value);
        return dict;
    }

    // The indexes are not checked, which lets a test refer to an entry that is missing or to the
    // array itself.
    plist_t array(std::initializer_list<uint64_t> members) {
        plist_t dict = plist_new_dict();
        plist_dict_set_item(dict, "$class", plist_new_uid(_arrayClass));
        plist_t list = plist_new_array();
        for (uint64_t member : members)
            plist_array_append_item(list, plist_new_uid(member));
        plist_dict_set_item(dict, "NS.objects", list);
        return dict;
    }

    void setTop(const char* key, plist_t value) { plist_dict_set_item(_top, key, value); }
    // Still owned by the archive. Tests use it to replace an entry, or to learn the index that the
    // next add() will return.
    plist_t objects() { return _objects; }

    QByteArray data(const char* archiver = "NSKeyedArchiver") {
        plist_t root = plist_new_dict();
        plist_dict_set_item(root, "$archiver", plist_new_string(archiver));
        plist_dict_set_item(root, "$version", plist_new_uint(100000));
        // Copies, because the root owns what is put into it: freeing it below would otherwise free
        // the two lists that the destructor frees as well.
        plist_dict_set_item(root, "$top", plist_copy(_top));
        plist_dict_set_item(root, "$objects", plist_copy(_objects));
        char* bytes = nullptr;
        uint32_t length = 0;
        plist_to_bin(root, &bytes, &length);
        // Copies the bytes, so that the buffer libplist allocated can be released right after.
        QByteArray result(bytes, length);
        plist_to_bin_free(bytes);
        plist_free(root);
        return result;
    }

private:
    plist_t _objects;
    plist_t _top;
    uint64_t _nodeClass;
    uint64_t _arrayClass;
};

class ArchiveDamageTest : public ::testing::Test {
protected:
    // The unarchiver finds a class by its registered name, so this has to happen before anything
    // is decoded.
    void SetUp() override { CodingRegistry::registerClass<Node>("Node"); }

    // Decoding the root must fail with an ArchiveError whose message contains `expected`.
    static void expectFailure(const QByteArray& data, const std::string& expected) {
        // objectOrNull() turns a failure into a null pointer and leaves its message here, so both
        // can be checked.
        QString error;
        EXPECT_EQ(pwtest::objectOrNull(KeyedUnarchiver::unarchiveObjectOfClass<Node>(data), &error),
                  nullptr);
        EXPECT_NE(error.toStdString().find(expected), std::string::npos) << error.toStdString();
    }
};

// The hand-built archives below come from libplist's writer; a sound one must read.
TEST_F(ArchiveDamageTest, SoundArchiveFromAnotherWriterReads) {
    RawArchive raw;
    // These two are added one by one because the root needs their indexes: 3 for the child, 4 for
    // the array.
    const uint64_t child = raw.add(raw.node({{"point", plist_new_string("{1, 2}")}}));
    const uint64_t members = raw.add(raw.array({child, child}));
    raw.setTop("root", plist_new_uid(raw.add(raw.node({{"child", plist_new_uid(child)},
                                                       {"members", plist_new_uid(members)},
                                                       {"count", plist_new_uint(1)},
                                                       {"item.0", plist_new_real(0.5)},
                                                       {"int", plist_new_uint(70000)}}))));
    QString error;
    const auto root =
        pwtest::objectOrNull(KeyedUnarchiver::unarchiveObjectOfClass<Node>(raw.data()), &error);
    ASSERT_TRUE(root) << error.toStdString();
    EXPECT_EQ(root->child->point, (Point{1, 2}));
    ASSERT_EQ(root->members.size(), 2u);
    // Compares pointers, not contents: the array and the "child" key name the same entry and must
    // yield one object.
    EXPECT_EQ(root->members[1], root->child);
    EXPECT_EQ(root->count, 1);
}

TEST_F(ArchiveDamageTest, EveryTruncationFailsCleanly) {
    auto root = std::make_shared<Node>();
    root->child = std::make_shared<Node>();
    // The child appears twice, so the archive that gets cut also holds a shared reference.
    root->members = {root->child, std::make_shared<Node>()};
    root->count = 3;
    const QByteArray data = KeyedArchiver::archivedDataWithRootObject(root);
    // The whole archive has to read, or the failures below would prove nothing about the cuts.
    ASSERT_TRUE(KeyedUnarchiver::unarchiveObjectOfClass<Node>(data).valueOr(nullptr));
    // Stops one byte short of the full size. A binary property list ends with a trailer that
    // locates everything else, so even the smallest cut damages it.
    for (qsizetype length = 0; length < data.size(); ++length) {
        SCOPED_TRACE(length);
        QString error;
        EXPECT_FALSE(
            pwtest::objectOrNull(KeyedUnarchiver::unarchiveObject(data.left(length)), &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST_F(ArchiveDamageTest, DamagedContainersAreRejected) {
    struct Case {
        const char* name;
        // A function rather than the bytes, so that each archive is built when its own case runs.
        std::function<QByteArray()> data;
        const char* message;
    };
    const Case cases[] = {
        {"empty", [] { return QByteArray(); }, "not an archive"},
        {"text", [] { return QByteArray("<plist>hello</plist>"); }, "not an archive"},
        {"other archiver", [] { return RawArchive().data("SequentialArchiver"); }, "$archiver"},
        {"no null first",
         [] {
             RawArchive raw;
             // Replaces entry 0 and leaves the other indexes as they were, so the missing "$null"
             // is the only damage.
             plist_array_set_item(raw.objects(), plist_new_string("x"), 0);
             return raw.data();
         },
         "$null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectFailure(c.data(), c.message);
    }
}

TEST_F(ArchiveDamageTest, DamagedObjectsAreRejected) {
    struct Case {
        const char* name;
        std::function<void(RawArchive&)> build;
        const char* message;
    };
    const Case cases[] = {
        {"root out of range", [](RawArchive& raw) { raw.setTop("root", plist_new_uid(999)); },
         "out of range"},
        {"root not a reference", [](RawArchive& raw) { raw.setTop("root", plist_new_string("x")); },
         "expected an object"},
        {"unknown class",
         [](RawArchive& raw) {
             // Put together by hand, because node() would set a reference to the Node class.
             plist_t dict = plist_new_dict();
             plist_dict_set_item(dict, "$class",
                                 plist_new_uid(raw.add(RawArchive::classRecord("Nope"))));
             raw.setTop("root", plist_new_uid(raw.add(dict)));
         },
         "unknown class \"Nope\""},
        {"class reference dangling",
         [](RawArchive& raw) {
             plist_t dict = plist_new_dict();
             plist_dict_set_item(dict, "$class", plist_new_uid(12345));
             raw.setTop("root", plist_new_uid(raw.add(dict)));
         },
         "out of range"},
        {"class record without name",
         [](RawArchive& raw) {
             plist_t dict = plist_new_dict();
             // The reference itself is good, but the record it leads to is an empty dictionary.
             plist_dict_set_item(dict, "$class", plist_new_uid(raw.add(plist_new_dict())));
             raw.setTop("root", plist_new_uid(raw.add(dict)));
         },
         "class record"},
        {"string where an int belongs",
         [](RawArchive& raw) {
             // The text "7" must not be converted, though it looks like a number.
             raw.setTop("root", plist_new_uid(raw.add(raw.node({{"int", plist_new_string("7")}}))));
         },
         "key \"int\" of Node: expected an integer"},
        {"int where a string belongs",
         [](RawArchive& raw) {
             raw.setTop("root", plist_new_uid(raw.add(raw.node({{"name", plist_new_uint(7)}}))));
         },
         "expected a string"},
        {"malformed point",
         [](RawArchive& raw) {
             raw.setTop("root",
                        plist_new_uid(raw.add(raw.node({{"point", plist_new_string("{1, }")}}))));
         },
         "not a point"},
        {"rect with trailing text",
         [](RawArchive& raw) {
             raw.setTop("root", plist_new_uid(raw.add(
                                    raw.node({{"rect", plist_new_string("{{1, 2}, {3, 4}}x")}}))));
         },
         "not a rectangle"},
        {"child reference dangling",
         [](RawArchive& raw) {
             raw.setTop("root", plist_new_uid(raw.add(raw.node({{"child", plist_new_uid(77)}}))));
         },
         "out of range"},
        {"array member dangling",
         [](RawArchive& raw) {
             // The first member is sound and the second dangles, so checking only the first would
             // miss the damage.
             const uint64_t member = raw.add(raw.node());
             const uint64_t array = raw.add(raw.array({member, 500}));
             raw.setTop("root",
                        plist_new_uid(raw.add(raw.node({{"members", plist_new_uid(array)}}))));
         },
         "out of range"},
        {"child of another type",
         [](RawArchive& raw) {
             // The reference is valid but leads to a plain string, which has no class at all.
             const uint64_t text = raw.add(plist_new_string("text"));
             raw.setTop("root", plist_new_uid(raw.add(raw.node({{"child", plist_new_uid(text)}}))));
         },
         "expected an object"},
        {"huge count",
         [](RawArchive& raw) {
             raw.setTop("root",
                        plist_new_uid(raw.add(raw.node({{"count", plist_new_uint(2000000000)}}))));
         },
         "does not fit"},
        {"negative count",
         [](RawArchive& raw) {
             // The cast wraps -5 to 18446744073709551611, which has the same 64 bits.
             raw.setTop("root", plist_new_uid(
                                    raw.add(raw.node({{"count", plist_new_uint(uint64_t(-5))}}))));
         },
         "does not fit"},
        {"object that contains itself",
         [](RawArchive& raw) {
             // The size before adding is the index the node is about to get, so it can name itself
             // as its child.
             const uint64_t self = plist_array_get_size(raw.objects());
             raw.add(raw.node({{"child", plist_new_uid(self)}}));
             raw.setTop("root", plist_new_uid(self));
         },
         "cycle"},
        {"array that contains itself",
         [](RawArchive& raw) {
             // The same trick for an array, reached through "value", the key that is decoded
             // without naming a class.
             const uint64_t self = plist_array_get_size(raw.objects());
             raw.add(raw.array({self}));
             raw.setTop("root", plist_new_uid(raw.add(raw.node({{"value", plist_new_uid(self)}}))));
         },
         "cycle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new archive for each case, so that damage from one does not carry over to the next.
        RawArchive raw;
        c.build(raw);
        expectFailure(raw.data(), c.message);
    }
}

TEST_F(ArchiveDamageTest, DeepNestingIsRefused) {
    RawArchive raw;
    // Each node's child is the one added before it: a chain far deeper than the limit.
    uint64_t previous = 0;
    // The first node refers to entry 0, the null object, so the chain has an end and is not a
    // cycle. Depth alone must cause the failure.
    for (int i = 0; i < 5000; ++i)
        previous = raw.add(raw.node({{"child", plist_new_uid(previous)}}));
    raw.setTop("root", plist_new_uid(previous));
    expectFailure(raw.data(), "nested too deeply");

    RawArchive arrays;
    previous = 0;
    // Repeats the chain with arrays under "value", so that the limit is shown to hold for nested
    // containers as well as for objects.
    for (int i = 0; i < 5000; ++i)
        previous = arrays.add(arrays.array({previous}));
    arrays.setTop("root",
                  plist_new_uid(arrays.add(arrays.node({{"value", plist_new_uid(previous)}}))));
    expectFailure(arrays.data(), "nested too deeply");
}

TEST_F(ArchiveDamageTest, SharedArraysCannotExpandWithoutBound) {
    // 60 levels of arrays each holding the level below twice: 2^60 members if expanded.
    RawArchive raw;
    uint64_t previous = 0;
    // Only 60 small entries are stored, and 60 levels must pass the depth limit, since the
    // expected message is about expansion. The doubling does the harm: 10 levels already stand for
    // 1024 members, and 60 for about 10^18.
    for (int i = 0; i < 60; ++i)
        previous = raw.add(raw.array({previous, previous}));
    raw.setTop("root", plist_new_uid(raw.add(raw.node({{"value", plist_new_uid(previous)}}))));
    expectFailure(raw.data(), "expands beyond");
}

} // namespace
