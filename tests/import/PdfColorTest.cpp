// PDF colour spaces and colours: device spaces, ICC profiles through lcms2, alpha and sRGB.
#include "import/pdfresources/PdfColor.h"

#include "tests/support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>
#include <lcms2.h>

namespace {

QByteArray savedProfile(cmsHPROFILE profile) {
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    QByteArray bytes(static_cast<qsizetype>(size), '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

QByteArray srgbProfile() {
    return savedProfile(cmsCreate_sRGBProfile());
}

QByteArray labProfile() {
    return savedProfile(cmsCreateLab4Profile(nullptr));
}

QByteArray ghostscriptCMYKProfile() {
    QFile file(QStringLiteral("/usr/share/color/icc/ghostscript/default_cmyk.icc"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void expectRGBNear(const pf::Color& actual, float red, float green, float blue, double tolerance) {
    EXPECT_NEAR_TOL(actual.red, red, tolerance);
    EXPECT_NEAR_TOL(actual.green, green, tolerance);
    EXPECT_NEAR_TOL(actual.blue, blue, tolerance);
}

} // namespace

TEST(PdfColorSpace, DeviceSpacesAndTheirComponents) {
    struct Case {
        const char* name;
        pw::PdfColorSpace space;
        int components;
        std::array<float, 4> input;
        std::array<float, 3> rgb;
    };
    const Case cases[] = {
        {"grey",
         pw::PdfColorSpace::deviceGray(),
         1,
         {0.25f, 0.9f, 0.9f, 0.9f},
         {0.25f, 0.25f, 0.25f}},
        {"rgb", pw::PdfColorSpace::deviceRGB(), 3, {1.0f, 0.5f, 0.0f, 0.9f}, {1.0f, 0.5f, 0.0f}},
        {"clamped",
         pw::PdfColorSpace::deviceRGB(),
         3,
         {2.0f, -1.0f, NAN, 0.0f},
         {1.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.space.numberOfComponents(), c.components);
        EXPECT_TRUE(c.space.iccProfileData().isEmpty());
        const std::array<float, 3> rgb = c.space.rgbFromComponents(c.input);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(rgb[i], c.rgb[i]);
    }
    EXPECT_EQ(pw::PdfColorSpace(), pw::PdfColorSpace::deviceGray());
    EXPECT_NE(pw::PdfColorSpace::deviceRGB(), pw::PdfColorSpace::deviceCMYK());
    EXPECT_EQ(pw::PdfColorSpace::deviceCMYK().numberOfComponents(), 4);
}

// Device CMYK goes through ghostscript's default CMYK profile: colours come in as ghostscript
// draws them, where (1 - c)(1 - k) made an orange far too saturated.
TEST(PdfColorSpace, DeviceCmykLooksAsGhostscriptDrawsIt) {
    if (ghostscriptCMYKProfile().isEmpty())
        GTEST_SKIP() << "ghostscript's CMYK profile is not installed";
    const struct {
        std::array<float, 4> cmyk;
        std::array<int, 3> ghostscript; // gs -sDEVICE=ppmraw of a rectfill in that colour
    } cases[] = {
        {{0, 0.79f, 0.91f, 0}, {241, 93, 47}},
        {{1, 0, 0, 0}, {0, 174, 239}},
        {{0, 0, 0, 1}, {35, 31, 32}},
        {{0, 0, 0, 0}, {255, 255, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ghostscript[1]);
        const std::array<float, 3> rgb = pw::PdfColorSpace::deviceCMYK().rgbFromComponents(c.cmyk);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(rgb[i] * 255.0f, c.ghostscript[i], 1.0);
        // A row of colours is converted alike.
        std::array<float, 3> row{};
        pw::PdfColorSpace::deviceCMYK().rgbFromComponentRow(c.cmyk, row);
        EXPECT_EQ(row, rgb);
    }
}

TEST(PdfColorSpace, IccProfilesAreReadThroughLcms) {
    // Made once: lcms stamps a new profile with the time, so two made a second apart differ.
    const QByteArray profile = srgbProfile();
    const std::optional<pw::PdfColorSpace> srgb = pw::PdfColorSpace::iccBased(profile);
    ASSERT_TRUE(srgb);
    EXPECT_EQ(srgb->kind(), pw::PdfColorSpace::Kind::ICCBased);
    EXPECT_EQ(srgb->model(), pw::PdfColorSpace::Model::RGB);
    EXPECT_EQ(srgb->numberOfComponents(), 3);
    EXPECT_EQ(srgb->iccProfileData(), profile);
    EXPECT_EQ(*srgb, *pw::PdfColorSpace::iccBased(profile));
    EXPECT_NE(*srgb, pw::PdfColorSpace::deviceRGB());
    expectRGBNear(pw::PdfColor(*srgb, {0.2f, 0.4f, 0.6f, 0}).toRGB(), 0.2f, 0.4f, 0.6f, 0.01);

    // Lab data is not modelled; bytes that are no profile are refused.
    EXPECT_FALSE(pw::PdfColorSpace::iccBased(labProfile()));
    EXPECT_FALSE(pw::PdfColorSpace::iccBased(QByteArray("not a profile at all")));
    EXPECT_FALSE(pw::PdfColorSpace::iccBased(srgbProfile().left(100)));
    EXPECT_FALSE(pw::PdfColorSpace::iccBased(QByteArray()));
}

TEST(PdfColorSpace, CmykProfileTakesPercentagesInsideLcms) {
    const QByteArray bytes = ghostscriptCMYKProfile();
    if (bytes.isEmpty())
        GTEST_SKIP() << "ghostscript's CMYK profile is not installed";
    const std::optional<pw::PdfColorSpace> cmyk = pw::PdfColorSpace::iccBased(bytes);
    ASSERT_TRUE(cmyk);
    EXPECT_EQ(cmyk->numberOfComponents(), 4);
    // Paper white stays near white and full black near black: components reach lcms2 as the
    // percentages it expects, not as fractions of one.
    const pf::Color paper = pw::PdfColor(*cmyk, {0, 0, 0, 0}).toRGB();
    const pf::Color ink = pw::PdfColor(*cmyk, {0, 0, 0, 1}).toRGB();
    EXPECT_GT(paper.red + paper.green + paper.blue, 2.7f);
    EXPECT_LT(ink.red + ink.green + ink.blue, 0.8f);
    const pf::Color cyan = pw::PdfColor(*cmyk, {1, 0, 0, 0}).toRGB();
    EXPECT_LT(cyan.red, cyan.blue);
}

TEST(PdfColor, ComponentsAndAlpha) {
    const pw::PdfColor black;
    EXPECT_EQ(black.colorSpace(), pw::PdfColorSpace::deviceGray());
    EXPECT_EQ(black.toRGB(), pf::Color::black());

    const pw::PdfColor red = pw::PdfColor::rgb(1, 0, 0);
    EXPECT_EQ(red.toRGB(), pf::Color(1, 0, 0, 1));
    EXPECT_EQ(red.withAlpha(0.5f).toRGB(), pf::Color(1, 0, 0, 0.5f));
    EXPECT_EQ(red.withAlpha(0.5f).components(), red.components());

    struct Case {
        float given;
        float stored;
    };
    for (const Case c :
         {Case{2.0f, 1.0f}, Case{-1.0f, 0.0f}, Case{NAN, 1.0f}, Case{INFINITY, 1.0f}}) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(red.withAlpha(c.given).alpha(), c.stored);
    }
    // Components the space does not use, and those that are not finite, are 0.
    const pw::PdfColor grey(pw::PdfColorSpace::deviceGray(), {NAN, 0.7f, 0.7f, 0.7f});
    EXPECT_EQ(grey.components(), (std::array<float, 4>{0, 0, 0, 0}));
    expectRGBNear(pw::PdfColor::cmyk(0, 0, 0, 0).toRGB(), 1, 1, 1, 0.01);
}
