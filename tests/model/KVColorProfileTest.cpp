// Colour profiles: the list and its class and space rule, names and types, matching, the
// soft-proof cube and proofed images.
#include "model/color/KVColorProfile.h"

#include "platform/graphics/Image.h"
#include "platform/services/WorkerThreads.h"
#include "tests/model/ProfileFixture.h"
#include "tests/support/TestSupport.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// Keeps the order of the list and any repeated names, both of which the list test relies on.
QStringList names(const std::vector<std::shared_ptr<KVColorProfile>>& profiles) {
    QStringList out;
    for (const auto& p : profiles)
        out << p->name();
    return out;
}

// The cube entry at grid point (r, g, b).
std::array<float, 3> cubeAt(const std::vector<float>& cube, unsigned n, unsigned r, unsigned g,
                            unsigned b) {
    // Red runs fastest, then green, then blue, with four floats to an entry. In a cube of side 4,
    // red (3, 0, 0) starts at float 12; in one of side 32, blue (0, 0, 31) starts at 31 * 32 * 32
    // * 4 = 126976. The fourth float, alpha, is not returned.
    const std::size_t at = ((std::size_t(b) * n + g) * n + r) * 4;
    return {cube[at], cube[at + 1], cube[at + 2]};
}

} // namespace

TEST(KVColorProfile, ListHoldsTheGenericsThenTheUsableFolderProfiles) {
    // Called without an argument, the fixture supplies no CMYK profile, so just two generic
    // profiles lead the list.
    pwtest::useProfileFixture();
    const auto& list = KVColorProfile::colorProfiles();
    // "Generic RGB Profile" is expected twice, once as the generic profile and once from the
    // folder: equal names are not merged. The long name has been cut to 255 characters.
    const QStringList expected = {"Generic RGB Profile",
                                  "Generic Gray Profile",
                                  "Generic RGB Profile",
                                  "Office Gray",
                                  "Unnamed",
                                  QString(255, 'x'),
                                  "Printer Gray"};
    EXPECT_EQ(names(list), expected);
    EXPECT_FALSE(names(list).contains("Scanner RGB")) << "input class is excluded";
    EXPECT_FALSE(names(list).contains("Lab Monitor")) << "Lab data is excluded";

    struct Case {
        int position;
        int type;
        uint32_t profileClass;
        uint32_t space;
    };
    // Type, class and space are independent of one another: the printer profile at 6 is gray by
    // its space but ordinary by its type. Position 5, the one with the long name, is checked by
    // name only.
    const Case cases[] = {
        {0, KVColorProfile::TypeGenericRGB, KVColorProfile::ClassMonitor, KVColorProfile::SpaceRGB},
        {1, KVColorProfile::TypeGenericGray, KVColorProfile::ClassMonitor,
         KVColorProfile::SpaceGray},
        // The display name wins over the file name "Generic CMYK Profile.icc".
        {2, KVColorProfile::TypeGenericRGB, KVColorProfile::ClassMonitor, KVColorProfile::SpaceRGB},
        // Only the file name says gray.
        {3, KVColorProfile::TypeGenericGray, KVColorProfile::ClassMonitor,
         KVColorProfile::SpaceGray},
        {4, KVColorProfile::TypeOrdinary, KVColorProfile::ClassMonitor, KVColorProfile::SpaceRGB},
        {6, KVColorProfile::TypeOrdinary, KVColorProfile::ClassPrinter, KVColorProfile::SpaceGray},
    };
    // Every listed profile tried here must also have opened, so that a user of the list gets a
    // reference that can be used for matching.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        const KVColorProfile& p = *list.at(std::size_t(c.position));
        EXPECT_EQ(p.type(), c.type);
        EXPECT_EQ(p.profileClass(), c.profileClass);
        EXPECT_EQ(p.space(), c.space);
        EXPECT_NE(p.profileRef(), nullptr);
    }
}

TEST(KVColorProfile, LookUpByNameAndByType) {
    pwtest::useProfileFixture();
    const auto& list = KVColorProfile::colorProfiles();
    // Two profiles carry this name, at positions 0 and 2. The first one wins, so the generic
    // profile is found before the one from the folder.
    EXPECT_EQ(KVColorProfile::profileWithProfileName(u"Generic RGB Profile"), list[0]);
    EXPECT_EQ(KVColorProfile::profileWithProfileName(u"Office Gray"), list[3]);
    // Names are looked up among the listed profiles, so one excluded for its class is not found,
    // and neither is an empty name.
    EXPECT_EQ(KVColorProfile::profileWithProfileName(u"Scanner RGB"), nullptr);
    EXPECT_EQ(KVColorProfile::profileWithProfileName(u""), nullptr);
    EXPECT_EQ(KVColorProfile::profileGenericRGB(), list[0]);
    EXPECT_EQ(KVColorProfile::profileGenericGray(), list[1]);
    EXPECT_EQ(KVColorProfile::profileGenericCMYK(), nullptr) << "no CMYK profile was given";

    const QString cmyk = pwtest::systemCMYKProfile();
    // The checks above have run by now; only those that need a real CMYK profile are skipped.
    if (cmyk.isEmpty())
        GTEST_SKIP() << "ghostscript's CMYK profile is not installed";
    // Sets the profiles up a second time, now with CMYK, so everything below asks for the list and
    // the generic profile afresh.
    pwtest::useProfileFixture(cmyk);
    const auto generic = KVColorProfile::profileGenericCMYK();
    ASSERT_NE(generic, nullptr);
    EXPECT_EQ(generic->name(), "Generic CMYK Profile");
    EXPECT_EQ(generic->space(), KVColorProfile::SpaceCMYK);
    // The CMYK profile takes position 1, which the gray one had without it. Code must not count on
    // fixed positions for the generics.
    EXPECT_EQ(KVColorProfile::colorProfiles()[1], generic);
}

TEST(KVColorProfile, NamesFromTheWalkRecord) {
    struct Case {
        const char* name;
        // The text as read from the profile, with its terminating zero still attached. The zero
        // must not become part of the name.
        std::u16string unicodeName;
        QString fileName;
        QString expectedName;
        int expectedType;
    };
    // The limit counts UTF-16 units. 254 letters and an emoji make 256 units, and a cut at 255
    // would leave half of the emoji's surrogate pair, so the name ends at 254. A type of 0 is
    // ordinary, 1 is generic RGB and 2 is generic CMYK.
    const Case cases[] = {
        {"terminator only", std::u16string(1, u'\0'), "a.icc", "Unnamed", 0},
        {"nothing at all", std::u16string(), "a.icc", "Unnamed", 0},
        {"one letter", std::u16string(u"A") + u'\0', "a.icc", "A", 0},
        {"file name gives the type", std::u16string(u"Mine") + u'\0', "Generic CMYK Profile.icc",
         "Mine", 2},
        {"cut at 255 units", std::u16string(300, u'n') + u'\0', "a.icc", QString(255, 'n'), 0},
        {"cut before a split pair", std::u16string(254, u'n') + u"\U0001F600" + u'\0', "a.icc",
         QString(254, 'n'), 0},
        {"display name wins", std::u16string(u"Generic RGB Profile") + u'\0',
         "Generic Gray Profile.icc", "Generic RGB Profile", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record is filled by hand, so the naming rules are tried without any profile list or
        // folder.
        KVColorProfile::IterateData data;
        data.location.kind = KVColorProfile::Location::KindFile;
        // No file exists at this path. Name and type must therefore come from the record alone,
        // and only the reference stays null.
        data.location.path = "/nowhere/" + c.fileName;
        data.unicodeName = c.unicodeName;
        const KVColorProfile profile(data);
        EXPECT_EQ(profile.name(), c.expectedName);
        EXPECT_EQ(profile.type(), c.expectedType);
        EXPECT_EQ(profile.profileRef(), nullptr) << "a missing file opens nothing";
    }
}

TEST(KVColorProfile, CopiesAndDescription) {
    // This profile is held as data in memory and not found in a folder, so the test needs no
    // fixture.
    const auto linear = KVColorProfile::profileWithLinearRGB();
    // Class and space are printed as four-character codes, which is why 'RGB ' has a space inside
    // its quotes.
    EXPECT_EQ(linear->description(), "KVColorProfile :'linearRGB' 'mntr' 'RGB ' ");
    EXPECT_NE(linear->profileRef(), nullptr);
    const KVColorProfile copy(*linear);
    EXPECT_EQ(copy.name(), linear->name());
    EXPECT_EQ(copy.type(), linear->type());
    // The copy takes over where the profile is to be found, and that is enough for it to open a
    // reference separately.
    EXPECT_EQ(copy.location().data, linear->location().data);
    EXPECT_NE(copy.profileRef(), nullptr);
    EXPECT_NE(copy.profileRef(), linear->profileRef()) << "a copy opens its own reference";
    // A profile made from nothing is a valid object with zero class and space, but it has no
    // reference and cannot match colours.
    const KVColorProfile blank;
    EXPECT_TRUE(blank.name().isEmpty());
    EXPECT_EQ(blank.profileClass(), 0u);
    EXPECT_EQ(blank.space(), 0u);
    EXPECT_EQ(blank.type(), KVColorProfile::TypeOrdinary);
    EXPECT_EQ(blank.profileRef(), nullptr);
}

TEST(KVColorProfile, ComponentConversion) {
    struct Case {
        const char* name;
        uint32_t space;
        std::array<float, 4> components;
        std::array<uint16_t, 4> expected;
    };
    // A marker that none of the conversions below produces, so a component that was left alone can
    // be told from one that was written.
    const uint16_t unset = 7;
    // Components are scaled by 65535 and the fraction is dropped, not rounded: 0.5 gives 32767.5
    // and so 32767, and 0.25 gives 16383.75 and so 16383. Values outside 0 to 1 are clamped first,
    // which keeps them from wrapping in 16 bits.
    const Case cases[] = {
        {"gray uses one", KVColorProfile::SpaceGray, {0.5f, 1, 1, 1}, {32767, unset, unset, unset}},
        {"rgb uses three", KVColorProfile::SpaceRGB, {0, 1, 0.25f, 1}, {0, 65535, 16383, unset}},
        {"cmyk uses four",
         KVColorProfile::SpaceCMYK,
         {0.1f, 0.2f, 0.3f, 0.4f},
         {6553, 13107, 19660, 26214}},
        {"out of range clamps", KVColorProfile::SpaceRGB, {-1, 2, 0, 0}, {0, 65535, 0, unset}},
        {"lab is not supported", pf::fourCharCode("Lab "), {1, 1, 1, 1}, {unset, unset, unset, unset}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled anew for each case, so that a value from the case before cannot pass for a fresh
        // one.
        std::array<uint16_t, 4> color{unset, unset, unset, unset};
        KVColorProfile::colorFromComponents(c.components.data(), c.space, color);
        EXPECT_EQ(color, c.expected);
    }
    // The way back divides by 65535 and writes as many components as the space has. The 9 in
    // fourth place is ignored and the last -1 stays. Since 0.5 went in as 32767, it comes back
    // slightly below 0.5.
    std::array<float, 4> back{-1, -1, -1, -1};
    KVColorProfile::colorToComponents({65535, 0, 32767, 9}, back.data(), KVColorProfile::SpaceRGB);
    EXPECT_EQ(back, (std::array<float, 4>{1, 0, 32767.0f / 65535.0f, -1}));
}

TEST(KVColorProfile, MatchingBetweenProfiles) {
    pwtest::useProfileFixture();
    // These references are borrowed. The profile list keeps the two profiles alive while the test
    // uses them.
    void* rgb = KVColorProfile::profileGenericRGB()->profileRef();
    void* gray = KVColorProfile::profileGenericGray()->profileRef();

    float out[4] = {-1, -1, -1, -1};
    ASSERT_TRUE(KVColorProfile::matchColorFromInputProfile(rgb, std::array{1.f, 0.f, 0.f}.data(),
                                                           gray, out));
    // The bounds are wide on purpose: they rule out red turning black or white without fixing the
    // exact gray that the conversion arrives at.
    EXPECT_GT(out[0], 0.2f);
    EXPECT_LT(out[0], 0.7f);
    EXPECT_EQ(out[1], -1) << "a gray colour has one component";

    // The opposite direction, from one component to three: full gray has to become white in all of
    // them.
    float white[3] = {};
    ASSERT_TRUE(
        KVColorProfile::matchColorFromInputProfile(gray, std::array{1.f}.data(), rgb, white));
    for (float c : white)
        EXPECT_NEAR_TOL(c, 1.0, 0.01);

    const auto lab = KVColorProfile::profileWithProfileName(u"Lab Monitor"); // excluded: null
    EXPECT_EQ(lab, nullptr);
    // A failed match must leave the destination as it was, so a caller can put a fallback colour
    // there beforehand.
    float untouched[3] = {5, 5, 5};
    EXPECT_FALSE(KVColorProfile::matchColorFromInputProfile(nullptr, white, rgb, untouched));
    EXPECT_FALSE(KVColorProfile::matchColorFromInputProfile(rgb, white, nullptr, untouched));
    EXPECT_EQ(untouched[0], 5);
}

TEST(KVColorProfile, SoftproofCube) {
    // The CMYK path may be empty. The RGB and gray checks run all the same, and only the last part
    // is skipped.
    pwtest::useProfileFixture(pwtest::systemCMYKProfile());
    const auto rgb = KVColorProfile::profileGenericRGB();
    const std::vector<float>& cube = rgb->filterToColorProofImages();
    // 32 steps along each of three axes with four floats an entry: 32 * 32 * 32 * 4 = 131072
    // floats, or 524288 bytes.
    ASSERT_EQ(cube.size(), 131072u);
    EXPECT_EQ(cube.size() * sizeof(float), 524288u);
    // Addresses are compared, not contents: a second call has to hand out the same vector, so a
    // reference taken earlier remains usable.
    EXPECT_EQ(&rgb->filterToColorProofImages(), &cube) << "built once and kept";

    // An RGB profile leaves the cube's corners where they are.
    const unsigned n = KVColorProfile::SoftproofCubeSize;
    const std::array<float, 3> blue = cubeAt(cube, n, 0, 0, n - 1);
    EXPECT_NEAR_TOL(blue[0], 0.0, 0.02);
    EXPECT_NEAR_TOL(blue[2], 1.0, 0.02);
    // Float 3 is the alpha of the first entry, which is opaque even though the entry is black.
    EXPECT_EQ(cube[3], 1.0f);

    // A gray profile takes every colour to a neutral.
    const auto gray =
        KVColorProfile::profileGenericGray()->dataForCISoftproofTextureWithGridSize(4);
    ASSERT_EQ(gray.size(), 4u * 4 * 4 * 4);
    // Grid point 3 is the last of four, so this is pure red. Its three components must come out
    // nearly equal to each other.
    const std::array<float, 3> redAsGray = cubeAt(gray, 4, 3, 0, 0);
    EXPECT_NEAR_TOL(redAsGray[0], redAsGray[1], 0.01);
    EXPECT_NEAR_TOL(redAsGray[1], redAsGray[2], 0.01);

    // A side of 0 has nothing to fill, and one of 100000 would need 4 * 10^15 floats. Both give an
    // empty vector in place of an attempt to allocate.
    EXPECT_TRUE(rgb->dataForCISoftproofTextureWithGridSize(0).empty());
    EXPECT_TRUE(rgb->dataForCISoftproofTextureWithGridSize(100000).empty());
    // A profile without a reference still gets a block of the full size, 2 * 2 * 2 * 4 = 32
    // floats, so a caller cannot tell this failure by the size.
    const auto unopened = KVColorProfile().dataForCISoftproofTextureWithGridSize(2);
    EXPECT_EQ(unopened, std::vector<float>(32, 0.0f)) << "no transform leaves the block zero";

    const auto cmyk = KVColorProfile::profileGenericCMYK();
    if (!cmyk)
        GTEST_SKIP() << "ghostscript's CMYK profile is not installed";
    // Pure blue lies outside a press's gamut: proofing pulls it in.
    const std::array<float, 3> pressBlue = cubeAt(cmyk->filterToColorProofImages(), n, 0, 0, n - 1);
    EXPECT_LT(pressBlue[2], 0.9f);
    // The other two components rise above zero, so blue has moved towards a printable colour and
    // has not merely been darkened.
    EXPECT_GT(pressBlue[0] + pressBlue[1], 0.002f);
}

TEST(KVColorProfile, ACubeBuiltAheadIsTheCubeBuiltInPlace) {
    pwtest::useProfileFixture(pwtest::systemCMYKProfile());
    // The CMYK entry is null when no such profile is installed. It is passed over, and the other
    // two are still checked.
    for (const auto& profile :
         {KVColorProfile::profileGenericRGB(), KVColorProfile::profileGenericGray(),
          KVColorProfile::profileGenericCMYK()}) {
        if (!profile)
            continue;
        SCOPED_TRACE(profile->name().toStdString());
        // A copy starts without a cube, so the build started below is the first for this object.
        const KVColorProfile ahead(*profile);
        ahead.buildColorProofCubeAhead();
        // Asking twice in a row, perhaps while the first build is still running, must be harmless.
        ahead.buildColorProofCubeAhead();
        const std::vector<float>& cube = ahead.filterToColorProofImages();
        // The comparison is exact, with no tolerance: both ways have to do the same arithmetic, or
        // a proof would depend on which of them came first.
        EXPECT_EQ(cube, profile->dataForCISoftproofTextureWithGridSize(
                            KVColorProfile::SoftproofCubeSize));
        // A request after the cube exists must not start another build. That would replace the
        // vector to which `cube` refers.
        ahead.buildColorProofCubeAhead();
        EXPECT_EQ(&ahead.filterToColorProofImages(), &cube) << "built once and kept";
        // A profile dropped while its cube is being built waits for the build, which reads it.
        KVColorProfile(*profile).buildColorProofCubeAhead();
    }
}

// A picture proofed on several threads at once against one profile, whose cube none of them has
// yet (made by the first, or taken from the build started ahead), comes out of each as it does
// proofed on one thread.
TEST(KVColorProfile, APictureProofedOnSeveralThreadsAtOnceIsProofedAsOnOne) {
    pwtest::useProfileFixture(pwtest::systemCMYKProfile());
    pf::Image image(32, 8);
    for (int y = 0; y < image.pixelsHigh(); ++y)
        for (int x = 0; x < image.pixelsWide(); ++x) {
            // Alpha falls by 32 a row, from 255 in the first to 31 in the eighth, so opaque and
            // nearly clear pixels are both proofed.
            const uint32_t alpha = 255 - uint32_t(y) * 32;
            // The level is scaled by alpha and never exceeds it. The other components, alpha -
            // level and level / 2, stay within alpha too, so each pixel is validly premultiplied.
            const uint32_t level = uint32_t(x) * 8 * alpha / 255;
            reinterpret_cast<uint32_t*>(image.bits() + y * image.bytesPerRow())[x] =
                alpha << 24 | level << 16 | (alpha - level) << 8 | level / 2;
        }
    constexpr int Threads = 4;
    pf::WorkerThreads workers(Threads);
    for (const auto& profile :
         {KVColorProfile::profileGenericRGB(), KVColorProfile::profileGenericCMYK()}) {
        if (!profile)
            continue;
        // Proofed through a separate copy, so that the profile shared by the threads below has not
        // had its cube made by this call.
        const QImage alone = KVColorProfile(*profile).colorProofedImage(image).qImage();
        // Without the head start the threads compete to make the cube; with it they may arrive
        // while it is still being built.
        for (const bool ahead : {false, true}) {
            SCOPED_TRACE(profile->name().toStdString() + (ahead ? ", built ahead" : ""));
            // A new copy for each round, as a cube kept from the first would leave nothing to
            // compete for in the second.
            const KVColorProfile shared(*profile);
            if (ahead)
                shared.buildColorProofCubeAhead();
            std::array<pf::Image, Threads> proofed;
            // Each thread writes to its own element of an array that does not change size, so the
            // results need no lock. The profile and the source image are only read.
            for (pf::Image& out : proofed)
                workers.start([&shared, &image, &out] { out = shared.colorProofedImage(image); });
            // The tasks hold references to locals of this loop, so they must finish before the
            // results are read and before those locals go away.
            workers.waitForAll();
            for (const pf::Image& out : proofed)
                EXPECT_EQ(out.qImage(), alone);
        }
    }
}

TEST(KVColorProfile, ProofedImagesKeepAlphaAndTakeTheProfilesGamut) {
    pwtest::useProfileFixture();
    pf::Image image(3, 1);
    auto* pixels = reinterpret_cast<uint32_t*>(image.bits());
    pixels[0] = 0xffff0000; // opaque red
    pixels[1] = 0x80800000; // half-covered red, premultiplied
    pixels[2] = 0x00000000; // clear
    const auto gray = KVColorProfile::profileGenericGray();
    const pf::Image proofed = gray->colorProofedImage(image);
    ASSERT_EQ(proofed.pixelsWide(), 3);
    // The clear pixel is left out of the loop, since it could not pass the check for a red above
    // zero. It is compared as a whole further down.
    for (int x = 0; x < 2; ++x) {
        SCOPED_TRACE(x);
        const uint32_t p = proofed.pixelAt(x, 0);
        EXPECT_EQ(p >> 24, pixels[x] >> 24);
        // Neutral means that neighbouring components differ by at most 2 of 255, which leaves room
        // for interpolation in the cube and for rounding to bytes.
        const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
        EXPECT_LE(std::abs(r - g), 2);
        EXPECT_LE(std::abs(g - b), 2);
        EXPECT_GT(r, 0);
    }
    EXPECT_EQ(proofed.pixelAt(2, 0), 0u);
    // A null image is answered with a null one, so callers need not test for it first.
    EXPECT_TRUE(gray->colorProofedImage(pf::Image()).isNull());

    // The RGB profile is the counterpart to gray: red has to survive the trip through the cube to
    // within 5 levels.
    const pf::Image same = KVColorProfile::profileGenericRGB()->colorProofedImage(image);
    const uint32_t red = same.pixelAt(0, 0);
    EXPECT_GE((red >> 16) & 0xff, 250u);
    EXPECT_LE((red >> 8) & 0xff, 5u);
}

// A large picture is proofed in bands of rows side by side: every row comes out as the same row
// proofed alone, whether the picture is copied or proofed in its own pixels, and a picture
// proofed in its own pixels leaves another holder of them as it was.
TEST(KVColorProfile, LargePicturesAreProofedRowByRowAsSmallOnes) {
    pwtest::useProfileFixture();
    const auto gray = KVColorProfile::profileGenericGray();
    ASSERT_NE(gray, nullptr);
    // 257 is prime, so bands of more than one row cannot all have the same height, and the last
    // rows are put to the test as well.
    constexpr int Wide = 300, High = 257;
    pf::Image image(Wide, High);
    for (int y = 0; y < High; ++y)
        for (int x = 0; x < Wide; ++x) {
            // Alpha goes through 255, 195, 135 and 75 and then starts again, so neighbouring rows
            // differ and a row proofed in the wrong place would show.
            const uint32_t alpha = 255 - uint32_t(y % 4) * 60;
            // Scatters the colours so that nearby pixels are unlike each other. The products wrap
            // around, which is well defined for unsigned numbers, and the mask keeps 24 bits of
            // colour.
            const uint32_t rgb = (uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u) & 0xffffffu;
            const auto premultiplied = [alpha](uint32_t c) { return (c & 0xff) * alpha / 255; };
            reinterpret_cast<uint32_t*>(image.bits() + size_t(y) * image.bytesPerRow())[x] =
                alpha << 24 | premultiplied(rgb >> 16) << 16 | premultiplied(rgb >> 8) << 8 |
                premultiplied(rgb);
        }
    const pf::Image original = image;
    const pf::Image copied = gray->colorProofedImage(image);
    // The temporary picks the form that takes the image over and may work in its pixels, while the
    // named image above has to be copied.
    const pf::Image inPlace = gray->colorProofedImage(pf::Image(image));
    for (int y = 0; y < High; ++y) {
        pf::Image row(Wide, 1);
        // Rows are found by bytesPerRow, which may be more than the 300 * 4 bytes of pixels copied
        // here.
        std::memcpy(row.bits(), image.constBits() + size_t(y) * image.bytesPerRow(), Wide * 4);
        // A single row cannot be divided into bands, so this is the plain result with which both
        // large ones are compared.
        const pf::Image alone = gray->colorProofedImage(row);
        for (int x = 0; x < Wide; ++x) {
            // An assertion stops at the first wrong pixel and reports its place, where an
            // expectation could report up to 77100 of them.
            ASSERT_EQ(copied.pixelAt(x, y), alone.pixelAt(x, 0)) << x << ", " << y;
            ASSERT_EQ(inPlace.pixelAt(x, y), alone.pixelAt(x, 0)) << x << ", " << y;
            ASSERT_EQ(image.pixelAt(x, y), original.pixelAt(x, y)) << x << ", " << y;
        }
    }
}
