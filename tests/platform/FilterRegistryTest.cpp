// The filter registry and the built-in filters: names, defaults, identities and results.
#include "FilterTestImages.h"

#include "platform/graphics/ColorEncoding.h"
#include "platform/filters/FilterContext.h"
#include "platform/filters/FilterRegistry.h"
#include "platform/filters/GaussianBlur.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace pf;

namespace {

// Drives the filters as a client would: look one up by name, load its defaults, set inputs by key,
// then take the output image and render a region of it. The helper here sets the defaults before
// handing the filter over, so a test sets just the inputs it is about; an unknown name passes
// through as null. Inputs stay set between steps, so a test that reuses one filter has to put back
// what it changed. The registry is reached through static calls and shared by the tests.
std::unique_ptr<Filter> makeFilter(const char* name) {
    std::unique_ptr<Filter> filter = FilterRegistry::filterWithName(name);
    if (filter)
        filter->setDefaults();
    return filter;
}

// Renders a region of one pixel and reads it back under the same coordinates: at() takes image
// coordinates, not an offset into the region.
FilterPixel pixelOf(const FilterImage& image, int x, int y) {
    return image.render({x, y, 1, 1}).at(x, y);
}

} // namespace

TEST(FilterRegistry, EveryBuiltinFilterWorksFromItsDefaults) {
    const FilterImage image = FilterImage::fromImage(pwtest::variedBitmap(8, 8));
    // Written out by hand, so a new built-in filter is covered once its name is added here.
    const char* names[] = {"CIAffineTransform",
                           "CIAffineTile",
                           "CIAffineClamp",
                           "CICrop",
                           "CIColorMonochrome",
                           "CIColorControls",
                           "CIExposureAdjust",
                           "CIGammaAdjust",
                           "CISepiaTone",
                           "CISharpenLuminance",
                           "CIColorCube",
                           "CIColorMap",
                           "CISourceOverCompositing",
                           "CILinearGradient",
                           "CIRadialGradient",
                           "CIGaussianGradient",
                           "CICheckerboardGenerator",
                           "CIGaussianBlur"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        std::unique_ptr<Filter> filter = makeFilter(name);
        // A failed ASSERT ends the whole test, so the names after a missing filter are not tried.
        ASSERT_TRUE(filter);
        EXPECT_EQ(filter->name(), QString::fromLatin1(name));
        EXPECT_FALSE(FilterRegistry::localizedNameForFilterName(name).isEmpty());
        // Image inputs are found by class because filters differ in them: compositing also takes
        // inputBackgroundImage, while the gradients work without an image.
        for (const FilterInputAttribute& input : filter->attributes().inputs)
            if (input.className == FilterAttributeClass::Image)
                filter->setValue(input.key, image);
        const FilterImage output = filter->outputImage();
        EXPECT_FALSE(output.isEmpty());
        // The region runs from -2 to 9 on both axes, so it also asks for pixels two beyond each
        // side of the 8 x 8 source.
        EXPECT_NO_THROW(output.render({-2, -2, 12, 12}));
    }
}

TEST(FilterRegistry, UnknownNamesKeysAndMissingInputs) {
    EXPECT_EQ(FilterRegistry::filterWithName("NoSuchFilter"), nullptr);
    EXPECT_EQ(FilterRegistry::localizedNameForFilterName("NoSuchFilter"), "NoSuchFilter");
    std::unique_ptr<Filter> filter = makeFilter("CIColorControls");
    // An unknown key is refused as soon as it is set; a value of the wrong type, as below, is
    // refused when the output is asked for.
    EXPECT_THROW(filter->setValue("inputNoSuchKey", 1.0), FilterError);
    EXPECT_THROW(filter->outputImage(), FilterError); // no input image
    // With the image in place, the last throw can come from the text given as a saturation and not
    // from the missing input.
    filter->setValue("inputImage", FilterImage::fromImage(pwtest::variedBitmap(2, 2)));
    filter->setValue("inputSaturation", QStringLiteral("much"));
    EXPECT_THROW(filter->outputImage(), FilterError);
}

TEST(FilterRegistry, CategoriesAndRegistration) {
    const QStringList geometry =
        FilterRegistry::filterNamesInCategory(FilterCategory::GeometryAdjustment);
    EXPECT_TRUE(geometry.contains("CIAffineTransform"));
    EXPECT_TRUE(geometry.contains("CICrop"));
    EXPECT_FALSE(geometry.contains("CIGaussianBlur"));

    // The factory captures this shared pointer by value, so the description outlives the test for
    // as long as the registry keeps the factory.
    auto description = std::make_shared<FilterDescription>();
    description->name = "TestPassThrough";
    description->inputs = {FilterInputs::image()};
    struct PassThrough final : Filter {
        using Filter::Filter;
        FilterImage makeOutputImage() const override { return imageInput("inputImage"); }
    };
    FilterRegistry::registerFilterName(
        "TestPassThrough", [description] { return std::make_unique<PassThrough>(description); },
        {"Pass Through", {FilterCategory::Stylize}});
    // Expects the names of a category in order of registration, the newest last.
    EXPECT_EQ(FilterRegistry::filterNamesInCategory(FilterCategory::Stylize).last(),
              "TestPassThrough");
    EXPECT_EQ(FilterRegistry::localizedNameForFilterName("TestPassThrough"), "Pass Through");
    std::unique_ptr<Filter> filter = FilterRegistry::filterWithName("TestPassThrough");
    ASSERT_TRUE(filter);
    const FilterImage image = FilterImage::fromImage(pwtest::variedBitmap(2, 2));
    filter->setValue("inputImage", image);
    // The copy gets no input of its own, so this holds only if copy() carries over the values
    // already set.
    EXPECT_TRUE(filter->copy()->outputImage().isSameAs(image));
}

TEST(FilterRegistry, ObserversHearEverySetInput) {
    std::unique_ptr<Filter> filter = makeFilter("CIGaussianBlur");
    QStringList heard;
    // The observer runs twice for a change, and reading the value inside it shows the default 10
    // on the first call and the new 3 on the second.
    const int token = filter->addObserver([&](const QString& key, bool before) {
        heard.append(key + (before ? " before " : " after ") +
                     describeFilterValue(filter->value(key)));
    });
    filter->setValue("inputRadius", 3.0);
    filter->removeObserver(token);
    // Set after the observer is removed, so the list must still end at 3.
    filter->setValue("inputRadius", 4.0);
    EXPECT_EQ(heard, (QStringList{"inputRadius before 10", "inputRadius after 3"}));
}

TEST(BuiltinFilters, IdentitySettingsLeaveAnImageUnchanged) {
    // Width and height differ, so swapped axes would show.
    const Image bitmap = pwtest::variedBitmap(9, 7);
    const FilterImage image = FilterImage::fromImage(bitmap);
    struct Case {
        const char* filter;
        const char* key;
        FilterValue identity;
    };
    // Each case sets one key and leaves the others at their defaults, so those must be neutral
    // too: saturation 1 changes nothing only if the default brightness and contrast don't either.
    const Case cases[] = {
        {"CIColorControls", "inputSaturation", 1.0},
        {"CIExposureAdjust", "inputEV", 0.0},
        {"CIGammaAdjust", "inputPower", 1.0},
        {"CISepiaTone", "inputIntensity", 0.0},
        {"CIColorMonochrome", "inputIntensity", 0.0},
        {"CISharpenLuminance", "inputSharpness", 0.0},
        {"CIGaussianBlur", "inputRadius", 0.0},
        {"CIAffineTransform", "inputTransform", AffineTransform{}},
        {"CICrop", "inputRectangle", FilterVector{0, 0, 9, 7}},
        {"CIColorCube", "inputCubeDimension", 2.0}, // the default cube is the identity
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        std::unique_ptr<Filter> filter = makeFilter(c.filter);
        filter->setValue("inputImage", image);
        filter->setValue(c.key, c.identity);
        const FilterImage output = filter->outputImage();
        const std::optional<Image> back = FilterContext::createImage(output, {0, 0, 9, 7});
        ASSERT_TRUE(back);
        // An exact comparison: the way from bitmap to filter pixels and back may not lose a single
        // step in any channel.
        EXPECT_TRUE(pwtest::samePixels(*back, bitmap));
        // Catches a filter that keeps the pixels but grows the image, such as a blur adding a
        // margin at radius 0.
        EXPECT_EQ(output.extent(), image.extent());
    }
}

TEST(BuiltinFilters, ColorControlsSaturationBrightnessAndContrast) {
    const FilterImage orange = FilterImage::constant(fromColor(Color(1.0f, 0.5f, 0.0f, 0.5f)));
    std::unique_ptr<Filter> filter = makeFilter("CIColorControls");
    filter->setValue("inputImage", orange);
    filter->setValue("inputSaturation", 0.0);
    FilterPixel p = pixelOf(filter->outputImage(), 0, 0);
    EXPECT_FLOAT_EQ(p.r, p.g);
    EXPECT_FLOAT_EQ(p.g, p.b);
    EXPECT_FLOAT_EQ(p.a, 0.5f);

    // Saturation goes back to 1 first, so that brightness is the only control at work.
    filter->setValue("inputSaturation", 1.0);
    filter->setValue("inputBrightness", 1.0);
    p = pixelOf(filter->outputImage(), 0, 0);
    EXPECT_EQ(toColor(p), Color(1, 1, 1, 0.5f)); // clamped to white, alpha kept

    filter->setValue("inputBrightness", 0.0);
    filter->setValue("inputContrast", 0.25);
    p = pixelOf(filter->outputImage(), 0, 0);
    // Divided by alpha because the pixel is premultiplied: at alpha 0.5 an untouched red of 1 is
    // stored as 0.5 and would pass without the division.
    EXPECT_LT(p.r / p.a, 1.0f); // pulled towards the middle grey from both ends
    EXPECT_GT(p.b / p.a, 0.0f);
}

TEST(BuiltinFilters, SourceOverCompositesOverTheUnionOfExtents) {
    // Premultiplied, so this is full red at about half alpha, not dark red.
    const FilterImage red = FilterImage::fromImage(pwtest::solidBitmap(2, 2, 0x80800000));
    const FilterImage blue = FilterImage::fromImage(pwtest::solidBitmap(4, 1, 0xff0000ff));
    std::unique_ptr<Filter> filter = makeFilter("CISourceOverCompositing");
    filter->setValue("inputImage", red);
    filter->setValue("inputBackgroundImage", blue);
    const FilterImage out = filter->outputImage();
    EXPECT_EQ(out.extent(), (FilterRect{0, 0, 4, 2}));
    const FilterPixel both = pixelOf(out, 0, 0);
    // Red covers about 0.5 and lets 1 - 0.5 of the opaque blue through: alpha adds up to 1, red
    // and blue come to about 0.5 each.
    EXPECT_NEAR(both.a, 1.0, 1e-6);
    EXPECT_GT(both.r, 0.2f);
    EXPECT_GT(both.b, 0.4f);
    // Only the blue image reaches column 3 and only the red one reaches row 1, so both must come
    // through unchanged.
    EXPECT_EQ(toArgb32(pixelOf(out, 3, 0)), 0xff0000ffu);
    EXPECT_EQ(toArgb32(pixelOf(out, 1, 1)), 0x80800000u);
}

TEST(BuiltinFilters, GeneratorsPlaceTheirColours) {
    const Color red(1, 0, 0, 1), blue(0, 0, 1, 1);
    auto generator = [&](const char* name) {
        std::unique_ptr<Filter> f = makeFilter(name);
        f->setValue("inputColor0", red);
        f->setValue("inputColor1", blue);
        return f;
    };
    std::unique_ptr<Filter> linear = generator("CILinearGradient");
    linear->setValue("inputPoint0", FilterVector{0, 0});
    linear->setValue("inputPoint1", FilterVector{100, 0});
    // Both samples lie outside the span from 0 to 100, where the end colours carry on.
    EXPECT_EQ(toColor(pixelOf(linear->outputImage(), -10, 5)), red);
    EXPECT_EQ(toColor(pixelOf(linear->outputImage(), 120, 5)), blue);

    std::unique_ptr<Filter> radial = generator("CIRadialGradient");
    // The middle of pixel (50, 50), which is thus at distance 0; pixel (80, 50) is 30 away, beyond
    // the outer radius of 20.
    radial->setValue("inputCenter", FilterVector{50.5, 50.5});
    radial->setValue("inputRadius0", 0.0);
    radial->setValue("inputRadius1", 20.0);
    EXPECT_EQ(toColor(pixelOf(radial->outputImage(), 50, 50)), red);
    EXPECT_EQ(toColor(pixelOf(radial->outputImage(), 80, 50)), blue);
    radial->setValue("inputRadius1", 0.0); // both radii 0: the colour beyond the edge
    EXPECT_EQ(toColor(pixelOf(radial->outputImage(), 51, 50)), blue);

    std::unique_ptr<Filter> gaussian = generator("CIGaussianGradient");
    gaussian->setValue("inputCenter", FilterVector{0.5, 0.5});
    gaussian->setValue("inputRadius", 10.0);
    EXPECT_EQ(toColor(pixelOf(gaussian->outputImage(), 0, 0)), red);
    // Ten pixels from the centre, exactly the radius, where the second colour has all but taken
    // over.
    const FilterPixel rim = pixelOf(gaussian->outputImage(), 10, 0);
    EXPECT_GT(rim.b, 0.95f);

    std::unique_ptr<Filter> checker = generator("CICheckerboardGenerator");
    checker->setValue("inputCenter", FilterVector{0, 0});
    checker->setValue("inputWidth", 10.0);
    EXPECT_EQ(toColor(pixelOf(checker->outputImage(), 5, 5)), red);
    EXPECT_EQ(toColor(pixelOf(checker->outputImage(), 15, 5)), blue);
    // Squares left of the centre need rounding down: -5 / 10 cut towards zero would give square 0
    // and the wrong colour.
    EXPECT_EQ(toColor(pixelOf(checker->outputImage(), -5, 5)), blue);
}

TEST(BuiltinFilters, ColorCubeRejectsDamagedTables) {
    std::unique_ptr<Filter> cube = makeFilter("CIColorCube");
    cube->setValue("inputImage", FilterImage::fromImage(pwtest::variedBitmap(2, 2)));
    // Dimension 3 needs 27 entries and the default table has 8.
    cube->setValue("inputCubeDimension", 3.0); // the default data holds 2^3 entries
    EXPECT_THROW(cube->outputImage(), FilterError);
    cube->setValue("inputCubeDimension", 2.5);
    EXPECT_THROW(cube->outputImage(), FilterError);
    // A valid dimension again, so the throw below is due to the data: 7 bytes can't hold 8
    // entries.
    cube->setValue("inputCubeDimension", 2.0);
    cube->setValue("inputCubeData", QByteArray(7, '\0'));
    EXPECT_THROW(cube->outputImage(), FilterError);
}

TEST(GaussianBlur, ImpulseSpreadsWithTheRequestedVariance) {
    for (double sigma : {0.8, 1.5, 2.5, 8.0, 30.0}) {
        SCOPED_TRACE(sigma);
        FilterRaster impulse(PixelRegion{0, 0, 1, 1});
        // The blur of a single pixel of value 1 is the blur's own kernel, so its sum and spread
        // can be measured directly.
        impulse.at(0, 0) = {1, 1, 1, 1};
        std::unique_ptr<Filter> blur = makeFilter("CIGaussianBlur");
        blur->setValue("inputImage", FilterImage::fromRaster(std::move(impulse)));
        blur->setValue("inputRadius", sigma);
        const FilterImage out = blur->outputImage();
        const int margin = gaussianBlurMargin(sigma);
        // The extent grows by the margin on each side of the one source pixel, hence 2 * margin +
        // 1.
        EXPECT_EQ(out.extent(), (FilterRect{-double(margin), -double(margin), 2.0 * margin + 1,
                                            2.0 * margin + 1}));
        const FilterRaster raster = out.render(coveringRegion(out.extent()));
        double mass = 0, varianceX = 0, varianceY = 0;
        for (int y = -margin; y <= margin; ++y)
            for (int x = -margin; x <= margin; ++x) {
                const double a = raster.at(x, y).a;
                // Squared distances are taken from pixel 0 and not from the measured mean, so a
                // kernel shifted by d adds d * d to the variance and is caught as well.
                mass += a, varianceX += a * x * x, varianceY += a * y * y;
            }
        EXPECT_NEAR(mass, 1.0, 1e-4);
        // The tolerance grows with sigma: 0.09 at 0.8 and 1.55 at 30.
        EXPECT_NEAR(std::sqrt(varianceX / mass), sigma, 0.05 * sigma + 0.05);
        EXPECT_NEAR(std::sqrt(varianceY / mass), sigma, 0.05 * sigma + 0.05);
    }
}
