// The program's own filters: geometry identities and extents, mask to transparency, registration.
#include "tests/platform/FilterTestImages.h"

#include "model/images/KvAffineRotationFilter.h"
#include "model/images/KvAffineScaleFilter.h"
#include "model/images/KvAffineTranslationFilter.h"
#include "model/images/KvMaskToImageTransparency.h"

#include "platform/graphics/ColorEncoding.h"
#include "platform/filters/FilterContext.h"
#include "platform/filters/FilterRegistry.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

// Each test builds a filter by its registered name through own(), which applies the defaults first
// so that the inputs a test sets afterwards by key are not overwritten. A bitmap or raster is
// wrapped as a FilterImage, goes in as "inputImage", and comes back from outputImage(), whose
// extent is compared before any pixels are rendered. The last test checks the registry's listing
// and the attributes that the filter classes publish. The tests share no state, as own() hands its
// caller a new owning pointer.
std::unique_ptr<pf::Filter> own(const char* name) {
    std::unique_ptr<pf::Filter> filter = pf::FilterRegistry::filterWithName(name);
    filter->setDefaults();
    return filter;
}

} // namespace

TEST(OwnImageFilters, GeometryFiltersAtIdentityAndElsewhere) {
    const pf::Image bitmap = pwtest::variedBitmap(6, 4);
    const pf::FilterImage image = pf::FilterImage::fromImage(bitmap);
    struct Case {
        const char* filter;
        const char* key;
        pf::FilterValue value;
        pf::FilterRect extent;
    };
    // The first three rows are identities, the others move the extent. A quarter turn sends (x, y)
    // to (-y, x), so the 6 x 4 image covers x from -4 to 0 and y from 0 to 6, which is {-4, 0, 4,
    // 6}. The unequal sides make a swapped width and height show.
    const Case cases[] = {
        {"KvAffineRotationFilter", "inputAngle", 0.0, {0, 0, 6, 4}},
        {"KvAffineScaleFilter", "inputScale", 1.0, {0, 0, 6, 4}},
        {"KvAffineTranslationFilter", "inputPoint", pf::FilterVector{0, 0}, {0, 0, 6, 4}},
        {"KvAffineRotationFilter", "inputAngle", std::numbers::pi / 2, {-4, 0, 4, 6}},
        {"KvAffineScaleFilter", "inputScale", 2.0, {0, 0, 12, 8}},
        {"KvAffineTranslationFilter", "inputPoint", pf::FilterVector{3, -5}, {3, -5, 6, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.filter << " " << pf::describeFilterValue(c.value).toStdString());
        std::unique_ptr<pf::Filter> filter = own(c.filter);
        filter->setValue("inputImage", image);
        filter->setValue(c.key, c.value);
        const pf::FilterImage out = filter->outputImage();
        const pf::FilterRect e = out.extent();
        // The extents are compared with a tolerance because the cosine of a floating-point pi / 2
        // is not exactly 0.
        EXPECT_NEAR(e.x, c.extent.x, 1e-5);
        EXPECT_NEAR(e.y, c.extent.y, 1e-5);
        EXPECT_NEAR(e.width, c.extent.width, 1e-5);
        EXPECT_NEAR(e.height, c.extent.height, 1e-5);
        // Only the identity rows expect the image's own extent, so only they can be compared pixel
        // by pixel with the source bitmap.
        if (c.extent == image.extent()) {
            const auto back = pf::FilterContext::createImage(out, e);
            ASSERT_TRUE(back);
            EXPECT_TRUE(pwtest::samePixels(*back, bitmap));
        }
    }
}

TEST(OwnImageFilters, MaskScalesAlphaAndKeepsColour) {
    const pf::Color orange(1.0f, 0.5f, 0.25f, 0.8f);
    const pf::FilterImage image = pf::FilterImage::fromRaster([&] {
        pf::FilterRaster r(pf::PixelRegion{0, 0, 4, 4});
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                r.at(x, y) = pf::fromColor(orange);
        return r;
    }());
    struct Case {
        const char* name;
        float maskAlpha;
        float expectedAlpha;
    };
    // The expected alpha is the product of the image's 0.8 and the mask's alpha: 0.8 x 0.5 = 0.4
    // for the half mask.
    const Case cases[] = {
        {"opaque mask", 1.0f, 0.8f}, {"clear mask", 0.0f, 0.0f}, {"half mask", 0.5f, 0.4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<pf::Filter> mask = own("KvMaskToImageTransparency");
        mask->setValue("inputImage", image);
        // The mask's colour plays no part: a green mask acts like any other.
        mask->setValue("inputMaskImage",
                       pf::FilterImage::constant(pf::fromColor(pf::Color(0, 1, 0, c.maskAlpha))));
        const pf::FilterImage out = mask->outputImage();
        // A constant mask leaves the extent alone, even the clear one: the extent does not shrink
        // to the pixels that remain visible.
        EXPECT_EQ(out.extent(), image.extent());
        // The rendered region is the single pixel at (1, 1), and at() takes image coordinates, so
        // it is read as (1, 1) and not as (0, 0).
        const pf::Color result = pf::toColor(out.render({1, 1, 1, 1}).at(1, 1));
        EXPECT_NEAR(result.alpha, c.expectedAlpha, 1e-6);
        // A fully transparent pixel shows no colour, so the channels are compared only where some
        // alpha is left.
        if (c.expectedAlpha > 0) {
            EXPECT_NEAR(result.red, orange.red, 1e-4);
            EXPECT_NEAR(result.green, orange.green, 1e-4);
            EXPECT_NEAR(result.blue, orange.blue, 1e-4);
        }
    }
    // Outside the mask the image is transparent: the result covers only the overlap.
    std::unique_ptr<pf::Filter> mask = own("KvMaskToImageTransparency");
    mask->setValue("inputImage", image);
    // The crop reaches from x 2 to 7 and y 0 to 5, the image only to 4 on both axes, so they share
    // {2, 0, 2, 4}.
    mask->setValue("inputMaskImage", image.cropped({2, 0, 5, 5}));
    // The parentheses keep the macro from splitting the braced rectangle at its commas.
    EXPECT_EQ(mask->outputImage().extent(), (pf::FilterRect{2, 0, 2, 4}));
}

TEST(OwnImageFilters, RegisteredByClassNameAndMadeWhateverTheName) {
    const QStringList geometry =
        pf::FilterRegistry::filterNamesInCategory(pf::FilterCategory::GeometryAdjustment);
    for (const char* name : {"KvAffineRotationFilter", "KvAffineScaleFilter",
                             "KvAffineTranslationFilter", "KvMaskToImageTransparency"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(geometry.contains(name));
        EXPECT_EQ(own(name)->name(), name);
    }
    // Called on the class itself, filterWithName makes that class's filter and does not look the
    // name up, unlike the registry's function of the same name.
    EXPECT_EQ(KvAffineScaleFilter::filterWithName("anything")->name(), "KvAffineScaleFilter");
    EXPECT_EQ(KvMaskToImageTransparency::filterWithName("")->name(), "KvMaskToImageTransparency");
    const pf::FilterInputAttribute* angle =
        KvAffineRotationFilter::customAttributes()->input("inputAngle");
    ASSERT_TRUE(angle);
    EXPECT_EQ(angle->type, pf::FilterAttributeType::Angle);
    // The slider ends at pi because the angle is in radians, as in the quarter turn of pi / 2
    // above.
    EXPECT_DOUBLE_EQ(*angle->sliderMaximum, std::numbers::pi);
    EXPECT_DOUBLE_EQ(*KvAffineScaleFilter::customAttributes()->input("inputScale")->sliderMinimum,
                     0.001);
}
