// Shape parameters: defaults, the archive round trip, missing keys and damaged archives.
#include "model/elements/plElementExtra.h"

#include "platform/archives/KeyedUnarchiver.h"
#include "tests/model/ForgedArchive.h"
#include "tests/support/ResultValue.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// In the same order as values() below, so that an index means the same parameter in both.
// AMissingKeyReadsAsZero depends on that.
const char* const ArchiveKeys[] = {"RoundRectRadius", "RoundRectMaxRadius", "PolygonSides",
                                   "StarSides", "StarInnerRadius"};

// A failed read gives null, with the reason in error if the caller passed one.
std::shared_ptr<plElementExtra> readExtra(const QByteArray& data, QString* error = nullptr) {
    return pwtest::objectOrNull(pf::KeyedUnarchiver::unarchiveObjectOfClass<plElementExtra>(data),
                                error);
}

// Puts the parameters in one list, so that a test compares them in a single check.
std::vector<float> values(const plElementExtra& e) {
    return {e.roundRectRadius(), e.roundRectMaxRadius(), e.polygonSides(), e.starSides(),
            e.starInnerRadius()};
}

} // namespace

TEST(plElementExtra, DefaultsAndRoundTrip) {
    plElementExtra extra;
    EXPECT_EQ(values(extra), (std::vector<float>{25, 20, 5, 5, 0.3f}));

    extra.setRoundRectRadius(3.5f);
    extra.setRoundRectMaxRadius(40);
    // Side counts are floats and keep their fraction: 7.9 must come back as 7.9, not as 7.
    extra.setPolygonSides(7.9f);
    extra.setStarSides(12);
    extra.setStarInnerRadius(0.125f);
    QString error;
    const auto read = readExtra(extra.packed(), &error);
    ASSERT_NE(read, nullptr) << error.toStdString();
    EXPECT_EQ(values(*read), values(extra));
}

TEST(plElementExtra, AMissingKeyReadsAsZero) {
    for (int missing = 0; missing < 5; ++missing) {
        SCOPED_TRACE(ArchiveKeys[missing]);
        const auto read = readExtra(pwtest::forgedArchive("plElementExtra", [&](auto& c) {
            // The written values run from 1 to 5, so a 0 in the result can come from nothing but
            // the key left out, whatever the parameter's default.
            for (int k = 0; k < 5; ++k)
                if (k != missing)
                    c.encodeFloat(float(k + 1), ArchiveKeys[k]);
        }));
        ASSERT_NE(read, nullptr);
        std::vector<float> expected{1, 2, 3, 4, 5};
        expected[std::size_t(missing)] = 0;
        EXPECT_EQ(values(*read), expected);
    }
}

TEST(plElementExtra, DamagedArchivesFailCleanly) {
    struct Case {
        const char* name;
        std::function<void(pf::KeyedArchiver&)> write;
    };
    // 1e300 is finite as a double but too large for a float, so it becomes infinite when narrowed
    // to the radius.
    const Case cases[] = {
        {"a string for a number", [](auto& c) { c.encodeString("5", "PolygonSides"); }},
        {"not a number", [](auto& c) { c.encodeFloat(std::nanf(""), "StarSides"); }},
        {"infinite", [](auto& c) { c.encodeDouble(1e300, "RoundRectRadius"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        // One bad value rejects the whole object: the result is null, not an object with defaults
        // filled in.
        EXPECT_EQ(readExtra(pwtest::forgedArchive("plElementExtra", c.write), &error), nullptr);
        EXPECT_FALSE(error.isEmpty());
    }
}
