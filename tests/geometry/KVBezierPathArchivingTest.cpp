// KVBezierPath archives: round trips, the stored keys and kinds, and damaged archives.
#include "geometry/KVBezierPath.h"

#include "platform/archives/CodingRegistry.h"
#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"
#include "platform/archives/SequentialArchiver.h"
#include "platform/archives/SequentialUnarchiver.h"
#include "tests/support/ResultValue.h"
#include "tests/support/TestSupport.h"

#include <functional>
#include <limits>
#include <random>
#include <string>

namespace {

using pf::ArchiveValue;
using pf::Point;

// Writes whatever keys a test gives it under the class name of KVBezierPath, to forge archives.
class ForgedPath : public pf::Coding {
public:
    // The writer is kept by value and runs when the archiver calls encodeWithCoder. It must hold a
    // callable, since calling an empty std::function throws std::bad_function_call.
    explicit ForgedPath(std::function<void(pf::KeyedArchiver&)> write) : _write(std::move(write)) {}
    // Sharing the real class's name makes the unarchiver hand these forged keys to the reader
    // registered under that name, which is normally KVBezierPath itself.
    std::string_view archiveClassName() const override { return "KVBezierPath"; }
    void encodeWithCoder(pf::KeyedArchiver& coder) const override { _write(coder); }

private:
    std::function<void(pf::KeyedArchiver&)> _write;
};

// Reads every value of an archived path by key, to check what the writer stored.
class PathKeys : public pf::Coding {
public:
    // Each listed key gets an entry in values, even one the archive lacks, whose value is then
    // null. Tests look keys up with at(), which throws for a key not in this list, so a new check
    // needs its key added here first.
    explicit PathKeys(pf::KeyedUnarchiver& coder) {
        for (const char* key : {"count", "windingRule", "type.0", "type.0.0", "type.0.1",
                                "type.0.2", "type.1", "type.1.2", "type.2"})
            values[key] = coder.decodeValueForKey(key);
    }
    std::string_view archiveClassName() const override { return "KVBezierPath"; }
    // Nothing is written because this class is only ever used for reading.
    void encodeWithCoder(pf::KeyedArchiver&) const override {}

    std::map<std::string, ArchiveValue> values;
};

class KVBezierPathArchiving : public ::testing::Test {
protected:
    // Archives a copy of the path and reads it back. A failed read is reported here with the
    // decoder's message, and an empty path is returned so that the caller can go on comparing
    // without a null pointer.
    static KVBezierPath keyedRoundTrip(const KVBezierPath& path) {
        const QByteArray data =
            pf::KeyedArchiver::archivedDataWithRootObject(std::make_shared<KVBezierPath>(path));
        QString error;
        auto back = pwtest::objectOrNull(
            pf::KeyedUnarchiver::unarchiveObjectOfClass<KVBezierPath>(data), &error);
        EXPECT_TRUE(back) << error.toStdString();
        return back ? *back : KVBezierPath();
    }

    // The path read back from a forged archive, or the decoder's message.
    static std::shared_ptr<KVBezierPath> readForged(std::function<void(pf::KeyedArchiver&)> write,
                                                    QString* error) {
        // The archive is produced by the ordinary archiver, so its framing is well formed and only
        // the keys and values inside it are forged.
        const QByteArray data = pf::KeyedArchiver::archivedDataWithRootObject(
            std::make_shared<ForgedPath>(std::move(write)));
        return pwtest::objectOrNull(pf::KeyedUnarchiver::unarchiveObjectOfClass<KVBezierPath>(data),
                                    error);
    }
};

// Five elements that cover all four kinds, with two moves in a row and a rule other than the
// default, so that a reader which merged moves or dropped the rule would fail the comparison.
// CorruptedBytesNeverCrash also takes its upper limit from this count.
KVBezierPath samplePath() {
    KVBezierPath path;
    path.appendElement({KVMoveToElement, {Point(1, 2), Point(), Point()}});
    path.appendElement({KVMoveToElement, {Point(3, 4), Point(), Point()}}); // kept separate
    // Neither 0.1f nor -1e-7f is a short binary fraction, and points are stored as text, so
    // equality after a round trip needs enough digits and a readable form for very small numbers.
    path.appendElement({KVLineToElement, {Point(0.1f, -1e-7f), Point(), Point()}});
    path.appendElement({KVCurveToElement, {Point(5, 6), Point(7, 8), Point(9, 10)}});
    path.appendElement({KVClosePathElement, {}});
    path.setWindingRule(KVEvenOddWindingRule);
    return path;
}

TEST_F(KVBezierPathArchiving, KeyedRoundTripKeepsEveryElementAndTheRule) {
    const KVBezierPath cases[] = {
        KVBezierPath(),
        samplePath(),
        KVBezierPath::bezierPathWithOvalInRect({0.5f, 0.25f, 33.3f, 1e6f}),
        KVBezierPath::bezierPathWithRoundedRect({-10, -10, 20, 5}, 2),
    };
    for (const KVBezierPath& path : cases) {
        SCOPED_TRACE(path.stringPathDescription());
        const KVBezierPath back = keyedRoundTrip(path);
        EXPECT_EQ(back, path);
        // The count is compared on its own as well, so a lost or added element is reported as a
        // number and not just as unequal paths.
        EXPECT_EQ(back.elementCount(), path.elementCount());
    }
}

TEST_F(KVBezierPathArchiving, SequentialRoundTrip) {
    const KVBezierPath path = samplePath();
    // This archive has no keys: values are read back purely in the order they were written, so
    // this checks that the path's writer and reader agree on that order.
    const QByteArray data =
        pf::SequentialArchiver::archivedDataWithRootObject(std::make_shared<KVBezierPath>(path));
    pf::SequentialUnarchiver coder(data);
    // The cast gives null if the archive held nothing or an object of another class, and the
    // assertion then stops the test before the pointer is dereferenced.
    auto back = std::dynamic_pointer_cast<KVBezierPath>(coder.decodeObject());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, path);
}

TEST_F(KVBezierPathArchiving, StoredKeysAndKinds) {
    const QByteArray data =
        pf::KeyedArchiver::archivedDataWithRootObject(std::make_shared<KVBezierPath>(
            KVBezierPath::bezierPathFromStringPathDescrition("M 1 2 C 3 4 5 6 7.5 8")));
    // The registry is shared by the whole process, so for one read the name KVBezierPath leads to
    // PathKeys, which exposes the raw values that the real class would have interpreted.
    pf::CodingRegistry::registerClass<PathKeys>("KVBezierPath");
    const auto keys = pf::KeyedUnarchiver::unarchiveObjectOfClass<PathKeys>(data).valueOr(nullptr);
    // The real class is registered again before the assertion, because a failing ASSERT returns at
    // once and later tests would otherwise decode their paths as PathKeys.
    KVBezierPath::registerArchiveClass();
    ASSERT_TRUE(keys);

    // get returns null when the stored value is of another kind. The fallback of -1 matches none
    // of the numbers expected below, so a wrong kind fails the check instead of crashing.
    auto integer = [&](const char* key) -> int64_t {
        const int64_t* value = keys->values.at(key).get<int64_t>();
        return value ? *value : -1;
    };
    auto text = [&](const char* key) -> std::string {
        const QString* value = keys->values.at(key).get<QString>();
        return value ? value->toStdString() : "(not a string)";
    };
    EXPECT_EQ(integer("count"), 2);
    EXPECT_EQ(integer("windingRule"), 0);
    EXPECT_EQ(integer("type.0"), KVMoveToElement);
    EXPECT_EQ(text("type.0.0"), "{1, 2}");
    EXPECT_EQ(text("type.0.1"), "{0, 0}"); // spare points are written too
    EXPECT_EQ(text("type.0.2"), "{0, 0}");
    EXPECT_EQ(integer("type.1"), KVCurveToElement);
    EXPECT_EQ(text("type.1.2"), "{7.5, 8}"); // the end point is stored last
    // With a count of 2 the elements use the indices 0 and 1, so a value under index 2 would mean
    // that the writer ran one too far.
    EXPECT_TRUE(keys->values.at("type.2").isNull());
}

TEST_F(KVBezierPathArchiving, MissingKeysReadAsDefaults) {
    QString error;
    // With no keys at all, the count reads as 0 and the rule as non-zero winding, so the result is
    // a valid empty path and not an error.
    auto empty = readForged([](pf::KeyedArchiver&) {}, &error);
    ASSERT_TRUE(empty) << error.toStdString();
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_EQ(empty->windingRule(), KVNonZeroWindingRule);

    // A missing point reads as the zero point; the rule is stored as it stands.
    auto partial = readForged(
        [](pf::KeyedArchiver& coder) {
            coder.encodeInt32(1, "count");
            coder.encodeInt32(5, "windingRule");
            coder.encodeInt32(KVLineToElement, "type.0");
        },
        &error);
    ASSERT_TRUE(partial) << error.toStdString();
    // The count must be asserted first, since the next line indexes the first element.
    ASSERT_EQ(partial->elementCount(), 1);
    EXPECT_EQ(partial->elements()[0].points[0], Point(0, 0));
    EXPECT_EQ(static_cast<uint32_t>(partial->windingRule()), 5u);
}

TEST_F(KVBezierPathArchiving, DamagedCountsStopAtTheFirstMissingElement) {
    struct Case {
        const char* name;
        int32_t count;
        int present; // elements written
        int gapAt;   // element left out, or -1
        int expected;
    };
    // Elements are read from index 0 until the count is reached or a type key is missing. In the
    // gap case the count is 3 but only type.0 and type.2 exist, so reading stops at index 1 and
    // keeps one element. A count of 2147483647 likewise ends after the three that are present, and
    // -5 reads none.
    const Case cases[] = {
        {"huge count", std::numeric_limits<int32_t>::max(), 3, -1, 3},
        {"count larger by one", 4, 3, -1, 3},
        {"negative count", -5, 3, -1, 0},
        {"gap in the middle", 3, 3, 1, 1},
        {"count smaller than the elements", 2, 3, -1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        // Capturing c by reference is fine because readForged runs the writer before it returns,
        // while the loop variable is still alive.
        auto path = readForged(
            [&c](pf::KeyedArchiver& coder) {
                coder.encodeInt32(c.count, "count");
                for (int i = 0; i < c.present; ++i) {
                    if (i == c.gapAt)
                        continue;
                    const std::string key = "type." + std::to_string(i);
                    coder.encodeInt32(i == 0 ? KVMoveToElement : KVLineToElement, key);
                    // Only the first of the three points is written; the other two are absent and
                    // read as zero points, which is no error.
                    coder.encodePoint({float(i), float(i)}, key + ".0");
                }
            },
            &error);
        ASSERT_TRUE(path) << error.toStdString();
        EXPECT_EQ(path->elementCount(), c.expected);
    }
}

TEST_F(KVBezierPathArchiving, WrongTypesAreErrors) {
    struct Case {
        const char* name;
        std::function<void(pf::KeyedArchiver&)> write;
        const char* messagePart;
    };
    // A key that is absent takes a default, but one that is present with an unusable value makes
    // the whole read fail. Each case names a fragment of the message, mostly the key at fault, so
    // a refusal for some other reason does not pass.
    const Case cases[] = {
        {"element type 4",
         [](pf::KeyedArchiver& coder) {
             coder.encodeInt32(1, "count");
             coder.encodeInt32(4, "type.0");
         },
         "not 0 to 3"},
        {"negative element type",
         [](pf::KeyedArchiver& coder) {
             coder.encodeInt32(2, "count");
             // The first element is valid, so this also shows that a bad type refuses the whole
             // path, unlike a missing type, which keeps the elements before it.
             coder.encodeInt32(0, "type.0");
             coder.encodeInt32(-1, "type.1");
         },
         "not 0 to 3"},
        {"count as a string", [](pf::KeyedArchiver& coder) { coder.encodeString("12", "count"); },
         "count"},
        {"type as a NaN",
         [](pf::KeyedArchiver& coder) {
             coder.encodeInt32(1, "count");
             coder.encodeDouble(std::numeric_limits<double>::quiet_NaN(), "type.0");
         },
         "type.0"},
        {"point as a number",
         [](pf::KeyedArchiver& coder) {
             coder.encodeInt32(1, "count");
             coder.encodeInt32(0, "type.0");
             coder.encodeInt32(3, "type.0.0");
         },
         "type.0.0"},
        {"point text malformed",
         [](pf::KeyedArchiver& coder) {
             coder.encodeInt32(1, "count");
             coder.encodeInt32(0, "type.0");
             coder.encodeString("{1, two}", "type.0.0");
         },
         "type.0.0"},
        {"rule too large for an int",
         [](pf::KeyedArchiver& coder) { coder.encodeInt64(int64_t{1} << 40, "windingRule"); },
         "windingRule"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(readForged(c.write, &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.messagePart))) << error.toStdString();
    }
}

TEST_F(KVBezierPathArchiving, SequentialDamageIsRefused) {
    // The decoding constructor is called directly, without an object wrapper, so the values below
    // must follow its order: count, rule, then for each element its type and three points.
    auto read = [](const QByteArray& data) {
        pf::SequentialUnarchiver coder(data);
        return KVBezierPath(coder);
    };
    pf::SequentialArchiver huge;
    huge.encodeInt32(std::numeric_limits<int32_t>::max());
    huge.encodeInt32(0);
    // The count promises over two thousand million elements but the data ends after the rule.
    // Without keys there is no default to fall back on, so running out of data throws.
    EXPECT_THROW(read(huge.encodedData()), pf::ArchiveError);

    pf::SequentialArchiver badType;
    badType.encodeInt32(1);
    badType.encodeInt32(0);
    badType.encodeInt32(9);
    // All three points are supplied so that the data is complete and the type 9 is the only thing
    // left to refuse.
    for (int i = 0; i < 3; ++i)
        badType.encodePoint({});
    EXPECT_THROW(read(badType.encodedData()), pf::ArchiveError);

    pf::SequentialArchiver truncated;
    truncated.encodeInt32(1);
    truncated.encodeInt32(0);
    truncated.encodeInt32(0);
    // One point is written where an element has three, so the data ends in the middle of an
    // element.
    truncated.encodePoint({});
    EXPECT_THROW(read(truncated.encodedData()), pf::ArchiveError);
}

// Flipped bytes in a real archive: every outcome is a path or a message, never a crash.
TEST_F(KVBezierPathArchiving, CorruptedBytesNeverCrash) {
    const QByteArray good =
        pf::KeyedArchiver::archivedDataWithRootObject(std::make_shared<KVBezierPath>(samplePath()));
    // The fixed seed gives the same sequence on every run, and the raw generator output is reduced
    // with % because the standard distributions may differ between libraries. A failing round can
    // thus be repeated.
    std::mt19937 random(5);
    for (int round = 0; round < 2000; ++round) {
        QByteArray data = good;
        // One to four bytes are overwritten. Positions may repeat and a new byte may equal the old
        // one, so a round can leave the archive unchanged and a good path is a valid outcome.
        const int flips = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < flips; ++i)
            data[static_cast<qsizetype>(random() % data.size())] = static_cast<char>(random());
        // Every seventh round, starting with round 0, also cuts the data to between 0 and size - 1
        // bytes, so at least one byte is lost and the archive may be empty.
        if (round % 7 == 0)
            data.truncate(static_cast<qsizetype>(random() % data.size()));
        QString error;
        auto path = pwtest::objectOrNull(
            pf::KeyedUnarchiver::unarchiveObjectOfClass<KVBezierPath>(data), &error);
        if (path) {
            // Damage may lose elements but must not add any to the original five. Building the
            // description then walks whatever was decoded.
            EXPECT_LE(path->elementCount(), samplePath().elementCount());
            (void)path->stringPathDescription();
        } else {
            EXPECT_FALSE(error.isEmpty());
        }
    }
}

} // namespace
