// Colours: soft-proofing against a profile, the proofed-colour cache, and the fall-back to the
// user's colour when proofing fails.
#include "model/color/KVColor.h"

#include "model/core/ArchivedColor.h"
#include "model/database/plLayer.h"
#include "platform/archives/KeyedUnarchiver.h"
#include "platform/archives/SequentialArchiver.h"
#include "platform/archives/SequentialUnarchiver.h"
#include "tests/model/ForgedArchive.h"

#include "tests/model/ProfileFixture.h"
#include "tests/support/ResultValue.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Alpha is compared exactly while red, green and blue get a tolerance: proofing may shift the
// colour channels slightly, but it has to hand alpha through unchanged.
void expectColorNear(const pf::Color& actual, const pf::Color& expected, double tolerance) {
    EXPECT_NEAR_TOL(actual.red, expected.red, tolerance);
    EXPECT_NEAR_TOL(actual.green, expected.green, tolerance);
    EXPECT_NEAR_TOL(actual.blue, expected.blue, tolerance);
    EXPECT_EQ(actual.alpha, expected.alpha);
}

// A profile whose bytes cannot be opened.
std::shared_ptr<KVColorProfile> unopenableProfile() {
    KVColorProfile::IterateData data;
    // The location names a file that does not exist, so the object carries a name and a class but
    // fails once its data is needed.
    data.location.kind = KVColorProfile::Location::KindFile;
    data.location.path = "/nowhere/missing.icc";
    data.profileClass = KVColorProfile::ClassMonitor;
    data.space = KVColorProfile::SpaceRGB;
    // The appended terminator is a counted element of the string, so unicodeName holds eight
    // characters here, not seven.
    data.unicodeName = std::u16string(u"Missing") + u'\0';
    return KVColorProfile::profileWithIterateData(data);
}

// Null stands for a failed read. The message goes to error when the caller passes one, and the
// tests on damaged data require it to be filled.
std::shared_ptr<KVColor> readColor(const QByteArray& data, QString* error = nullptr) {
    return pwtest::objectOrNull(pf::KeyedUnarchiver::unarchiveObjectOfClass<KVColor>(data), error);
}

// The archiver takes its root object by shared pointer, so the colour is copied first. The copy
// shares the profile object with the original.
QByteArray archived(const KVColor& color) {
    return pf::KeyedArchiver::archivedDataWithRootObject(std::make_shared<KVColor>(color));
}

} // namespace

TEST(KVColor, ProofingAgainstEachKindOfProfile) {
    // The system CMYK profile is handed over here because this is the test that asks for
    // profileGenericCMYK further down.
    pwtest::useProfileFixture(pwtest::systemCMYKProfile());
    const KVColor black;
    EXPECT_EQ(black.originalColor(), pf::Color::black());
    EXPECT_EQ(black.softproofProfile(), KVColorProfile::profileGenericRGB());
    // 0.002 is about half of one 8-bit step (1/255 is roughly 0.0039), enough for conversion
    // rounding but not for a visible shift.
    expectColorNear(black.color(), pf::Color::black(), 0.002);

    const pf::Color teal(0.2f, 0.5f, 0.7f, 0.4f);
    expectColorNear(KVColor(teal, KVColorProfile::profileGenericRGB()).color(), teal, 0.002);

    // The check is that the three channels agree with one another, not that they reach a given
    // gray level, which depends on the profile.
    const pf::Color gray = KVColor(teal, KVColorProfile::profileGenericGray()).softproofColor();
    EXPECT_NEAR_TOL(gray.red, gray.green, 0.01);
    EXPECT_NEAR_TOL(gray.green, gray.blue, 0.01);
    EXPECT_EQ(gray.alpha, 0.4f);

    const auto cmyk = KVColorProfile::profileGenericCMYK();
    // GTEST_SKIP leaves the test at this point. The CMYK checks come last so that a machine
    // without the profile still runs the RGB and gray ones.
    if (!cmyk)
        GTEST_SKIP() << "ghostscript's CMYK profile is not installed";
    // Pure blue is out of a press's gamut: the proofed colour is duller.
    const pf::Color blue = KVColor(pf::Color(0, 0, 1), cmyk).color();
    // The fall-back for failed proofing would return (0, 0, 1) unchanged and break both limits, so
    // passing them also shows that proofing took place.
    EXPECT_LT(blue.blue, 0.9f);
    EXPECT_GT(blue.red + blue.green, 0.1f);
}

TEST(KVColor, FailedProofingShowsTheUsersColour) {
    pwtest::useProfileFixture();
    const pf::Color orange(1.0f, 0.5f, 0.0f, 0.75f);
    const std::pair<const char*, std::shared_ptr<KVColorProfile>> cases[] = {
        {"no profile", nullptr},
        {"profile that cannot be opened", unopenableProfile()},
        {"blank profile", std::make_shared<KVColorProfile>()},
    };
    for (const auto& [name, profile] : cases) {
        SCOPED_TRACE(name);
        const KVColor color(orange, profile);
        // The comparison is exact because the fall-back returns the user's colour itself, alpha
        // included, rather than a converted approximation.
        EXPECT_EQ(color.color(), orange);
        EXPECT_EQ(color.softproofColor(), orange);
    }
}

// The steps build on one another: a check that the cache was dropped means something only if the
// step before it left the cache filled.
TEST(KVColor, TheProofedColourIsCachedUntilColourOrProfileObjectChanges) {
    pwtest::useProfileFixture();
    const auto gray = KVColorProfile::profileGenericGray();
    KVColor color(pf::Color(1, 0, 0), gray);
    // Construction does not proof anything; the first call to color() does the work and fills the
    // cache.
    EXPECT_FALSE(color.hasSoftproofColor());
    const pf::Color first = color.color();
    EXPECT_TRUE(color.hasSoftproofColor());

    color.setSoftproofProfile(gray);
    EXPECT_TRUE(color.hasSoftproofColor()) << "the same object keeps the cache";

    // The twin has the same contents at another address. With the names asserted equal, the
    // dropped cache can only come from comparing objects rather than names.
    const auto twin = std::make_shared<KVColorProfile>(*gray);
    ASSERT_EQ(twin->name(), gray->name());
    color.setSoftproofProfile(twin);
    EXPECT_FALSE(color.hasSoftproofColor()) << "another object of the same name drops it";
    // Besides comparing the result, this call fills the cache again. Without it the check after
    // setColor would find an empty cache whatever setColor did.
    EXPECT_EQ(color.color(), first);

    color.setColor(pf::Color(0, 1, 0));
    EXPECT_FALSE(color.hasSoftproofColor());
    // Red and green have different gray values, so an equal result would mean that the old proofed
    // colour was still being returned.
    EXPECT_NE(color.color(), first);

    const KVColor copy = color;
    EXPECT_EQ(copy.softproofProfile(), twin) << "copies share the profile object";
    EXPECT_EQ(copy, color);
    EXPECT_TRUE(copy.description().startsWith("KVColor :Original Color="));
    EXPECT_TRUE(copy.description().contains("Profile=KVColorProfile :'Generic Gray Profile'"));
}

TEST(KVColor, ArchivedWithItsProfilesName) {
    pwtest::useProfileFixture();
    const auto office = KVColorProfile::profileWithProfileName(u"Office Gray");
    ASSERT_NE(office, nullptr);
    // These components are exact in binary floating point, so the comparisons after a round trip
    // can ask for equality.
    const pf::Color violet(0.5f, 0.25f, 1.0f, 0.5f);
    struct Case {
        const char* name;
        std::shared_ptr<KVColorProfile> profile;
        // The profile expected after reading. It differs from the stored one when the name cannot
        // be resolved: generic RGB takes its place and the read still succeeds.
        std::shared_ptr<KVColorProfile> expected;
    };
    const Case cases[] = {
        {"installed profile", office, office},
        {"profile not installed", unopenableProfile(), KVColorProfile::profileGenericRGB()},
        {"no profile", nullptr, KVColorProfile::profileGenericRGB()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KVColor color(violet, c.profile);
        const QByteArray data = archived(color);
        // A null profile has no name to search for in the data.
        if (c.profile) {
            EXPECT_TRUE(data.contains(c.profile->name().toUtf8())) << "stored by name";
        }
        QString error;
        const auto read = readColor(data, &error);
        ASSERT_NE(read, nullptr) << error.toStdString();
        EXPECT_EQ(read->originalColor(), violet);
        // Shared pointers compare by address, so reading must yield the very object that a lookup
        // by name returns, not an equal copy.
        EXPECT_EQ(read->softproofProfile(), c.expected);

        // The same round trip through the sequential format, which has to restore the same colour
        // and apply the same replacement of the profile.
        const QByteArray sequential =
            pf::SequentialArchiver::archivedDataWithRootObject(std::make_shared<KVColor>(color));
        pf::SequentialUnarchiver coder(sequential);
        const auto back = coder.decodeObjectOfClass<KVColor>();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->originalColor(), violet);
        EXPECT_EQ(back->softproofProfile(), c.expected);
    }
}

TEST(KVColor, ArchivesWithMissingOrOddValues) {
    pwtest::useProfileFixture();
    // The archive has a profile name but no colour. A missing colour is read as black and is not
    // an error.
    const auto noColour = readColor(pwtest::forgedArchive(
        "KVColor", [](auto& c) { c.encodeString("Office Gray", "colorProfile"); }));
    ASSERT_NE(noColour, nullptr);
    EXPECT_EQ(noColour->originalColor(), pf::Color::black());
    EXPECT_EQ(noColour->softproofProfile()->name(), "Office Gray");

    // Components are clamped to 0..1 on reading: 2 becomes 1, -1 becomes 0 and NaN becomes 0,
    // while the valid alpha of 0.5 stays. The profile key is left out as well, which gives generic
    // RGB.
    const auto outOfRange = readColor(pwtest::forgedArchive("KVColor", [](auto& c) {
        ArchivedColor::encode(c, pf::Color(2.0f, -1.0f, std::nanf(""), 0.5f), "color");
    }));
    ASSERT_NE(outOfRange, nullptr);
    EXPECT_EQ(outOfRange->originalColor(), pf::Color(1, 0, 0, 0.5f));
    EXPECT_EQ(outOfRange->softproofProfile(), KVColorProfile::profileGenericRGB());
}

// A missing key gets a default, but a key that is present with the wrong type makes the whole read
// fail, as does truncated data.
TEST(KVColor, DamagedArchivesFailCleanly) {
    pwtest::useProfileFixture();
    struct Case {
        const char* name;
        QByteArray data;
    };
    const QByteArray good = archived(KVColor(pf::Color(1, 0, 0), nullptr));
    const Case cases[] = {
        {"colour of another class",
         pwtest::forgedArchive(
             "KVColor", [](auto& c) { c.encodeObject(std::make_shared<plLayer>(), "color"); })},
        {"colour as a string",
         pwtest::forgedArchive("KVColor", [](auto& c) { c.encodeString("red", "color"); })},
        {"profile name as a number",
         pwtest::forgedArchive("KVColor", [](auto& c) { c.encodeInt32(1, "colorProfile"); })},
        {"cut short", good.left(good.size() - 9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_EQ(readColor(c.data, &error), nullptr);
        EXPECT_FALSE(error.isEmpty());
    }
}
