// Filter images: colour round trips, orientation, resampling and the extents of crop and tile.
#include "FilterTestImages.h"

#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/ColorEncoding.h"
#include "platform/filters/FilterContext.h"
#include "platform/filters/FilterError.h"
#include "platform/filters/FilterImage.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace pf;

// Goes through each pair of alpha and colour with the colour no greater than alpha, as
// premultiplied values require: 32,896 pairs in all.
TEST(ColorEncoding, EveryPremultipliedByteSurvivesTheRoundTrip) {
    for (uint32_t a = 0; a < 256; ++a)
        for (uint32_t c = 0; c <= a; ++c) {
            // The three channels get different values, none above alpha. For alpha 200 and colour
            // 50 they are red 50, green 150 and blue 25, so swapped channels show up.
            const uint32_t argb = a << 24 | c << 16 | (a - c) << 8 | (c / 2);
            const uint32_t expected = a == 0 ? 0 : argb;
            ASSERT_EQ(toArgb32(fromArgb32(argb)), expected) << "alpha " << a << " colour " << c;
        }
}

TEST(FilterImage, BitmapTopRowLiesAtTheHighestY) {
    const Image bitmap = pwtest::variedBitmap(2, 3);
    const FilterImage image = FilterImage::fromImage(bitmap);
    EXPECT_EQ(image.extent(), (FilterRect{0, 0, 2, 3}));
    const FilterRaster raster = image.render({0, 0, 2, 3});
    // Bitmap rows count down from the top while y counts up, so in a bitmap 3 high row 0 lies at y
    // = 2 and row 2 at y = 0.
    EXPECT_EQ(toArgb32(raster.at(1, 2)), bitmap.pixelAt(1, 0));
    EXPECT_EQ(toArgb32(raster.at(1, 0)), bitmap.pixelAt(1, 2));

    const std::optional<Image> back = FilterContext::createImage(image, image.extent());
    ASSERT_TRUE(back);
    EXPECT_TRUE(pwtest::samePixels(*back, bitmap));
}

TEST(FilterImage, TransformedExtents) {
    const FilterImage image = FilterImage::fromImage(pwtest::variedBitmap(4, 2));
    struct Case {
        const char* name;
        AffineTransform transform;
        FilterRect extent;
    };
    // The expected extents follow from the corners of the 4 by 2 image. A quarter turn takes x, y
    // to -y, x, so x runs from -2 to 0 and y from 0 to 4.
    const Case cases[] = {
        {"translate", AffineTransform::translation(3, -2), {3, -2, 4, 2}},
        {"scale", AffineTransform::scaling(2, 0.5), {0, 0, 8, 1}},
        {"mirror", AffineTransform::scaling(-1, 1), {-4, 0, 4, 2}},
        {"quarter turn", AffineTransform::rotationByDegrees(90), {-2, 0, 2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FilterRect e = image.transformed(c.transform).extent();
        // A tolerance is needed because the cosine of 90 degrees does not come out as exactly zero
        // in floating point.
        EXPECT_NEAR(e.x, c.extent.x, 1e-9);
        EXPECT_NEAR(e.y, c.extent.y, 1e-9);
        EXPECT_NEAR(e.width, c.extent.width, 1e-9);
        EXPECT_NEAR(e.height, c.extent.height, 1e-9);
    }
    // The identity must hand back the same image, not an equal one wrapped in another step.
    EXPECT_TRUE(image.transformed(AffineTransform{}).isSameAs(image));
    // A scale of 0 flattens the image to no width, which counts as empty.
    EXPECT_TRUE(image.transformed(AffineTransform::scaling(0, 1)).isEmpty());
}

TEST(FilterImage, WholePixelTranslationMovesPixelsExactly) {
    const Image bitmap = pwtest::variedBitmap(5, 4);
    const FilterImage moved =
        FilterImage::fromImage(bitmap).transformed(AffineTransform::translation(-7, 3));
    // Rendering exactly the moved extent must return the original bytes, so a shift by whole
    // pixels may not blend neighbours.
    const std::optional<Image> back = FilterContext::createImage(moved, {-7, 3, 5, 4});
    ASSERT_TRUE(back);
    EXPECT_TRUE(pwtest::samePixels(*back, bitmap));
}

TEST(FilterImage, ShrinkingAveragesEverySourcePixel) {
    // One-pixel stripes: sampling alone would pick all-black or all-white rows.
    FilterRaster stripes(PixelRegion{0, 0, 64, 64});
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            stripes.at(x, y) = y % 2 ? FilterPixel{1, 1, 1, 1} : FilterPixel{0, 0, 0, 1};
    const FilterImage small = FilterImage::fromRaster(std::move(stripes))
                                  .transformed(AffineTransform::scaling(1.0 / 8, 1.0 / 8));
    // Each output pixel covers 8 source rows, 4 white and 4 black, so its colour must come out
    // near 0.5.
    const FilterRaster raster = small.render({0, 0, 8, 8});
    // The outermost pixels are left out, since averaging there can take in the transparent area
    // outside the image.
    for (int y = 1; y < 7; ++y)
        for (int x = 1; x < 7; ++x) {
            EXPECT_NEAR(raster.at(x, y).r, 0.5, 0.02) << x << ", " << y;
            EXPECT_NEAR(raster.at(x, y).a, 1.0, 1e-5) << x << ", " << y;
        }
}

TEST(FilterImage, CropTileAndClampExtents) {
    const FilterImage image = FilterImage::fromImage(pwtest::variedBitmap(4, 4));
    const AffineTransform shift = AffineTransform::translation(4, 4);
    struct Case {
        const char* name;
        FilterImage image;
        FilterRect extent;
    };
    // The image covers 0 to 4 both ways. The overlapping crop spans x from -5 to 2 and y from 2 to
    // 12, so what remains is x 0 to 2 and y 2 to 4. Rectangles that are disjoint, infinite or not
    // a number all end as the empty extent.
    const Case cases[] = {
        {"crop inside", image.cropped({1, 1, 2, 2}), {1, 1, 2, 2}},
        {"crop overlapping", image.cropped({-5, 2, 7, 10}), {0, 2, 2, 2}},
        {"crop disjoint", image.cropped({10, 10, 2, 2}), {}},
        {"crop not a number", image.cropped({std::nan(""), 0, 2, 2}), {}},
        {"crop infinite", image.cropped({0, 0, INFINITY, 2}), {}},
        {"tile", image.tiled(shift), FilterRect::infinite()},
        {"tile cropped", image.tiled(shift).cropped({-10, -10, 30, 25}), {-10, -10, 30, 25}},
        {"clamp", image.clamped(AffineTransform{}), FilterRect::infinite()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.image.extent(), c.extent);
    }
    // A crop that contains the whole image must return that image itself.
    EXPECT_TRUE(image.cropped({-1, -1, 6, 6}).isSameAs(image));
}

TEST(FilterImage, TilingRepeatsAndClampingExtendsTheEdges) {
    const Image bitmap = pwtest::variedBitmap(3, 2);
    const FilterImage source = FilterImage::fromImage(bitmap);
    // The step equals the image's size, 3 by 2, so the tiles meet without gaps. The region starts
    // below zero to cover tiles on the negative side too.
    const FilterRaster tiles =
        source.tiled(AffineTransform::translation(3, 2)).render({-6, -4, 15, 10});
    const FilterRaster original = source.render({0, 0, 3, 2});
    const FilterRaster edges = source.clamped(AffineTransform{}).render({-5, -5, 13, 12});
    for (int y = -4; y < 6; ++y)
        for (int x = -6; x < 9; ++x) {
            // C++ gives a negative remainder for a negative x, so 3 is added before a second
            // remainder: -4 % 3 is -1, and -1 + 3 gives column 2.
            const int sx = ((x % 3) + 3) % 3, sy = ((y % 2) + 2) % 2;
            ASSERT_EQ(toArgb32(tiles.at(x, y)), toArgb32(original.at(sx, sy))) << x << ", " << y;
        }
    // Two points lie diagonally outside and take the nearest corner's colour. The third lies
    // straight above column 1, so only its y is pulled back, to row 1.
    EXPECT_EQ(toArgb32(edges.at(-5, -5)), toArgb32(original.at(0, 0)));
    EXPECT_EQ(toArgb32(edges.at(7, 6)), toArgb32(original.at(2, 1)));
    EXPECT_EQ(toArgb32(edges.at(1, 6)), toArgb32(original.at(1, 1)));
}

TEST(FilterImage, RegionsOfHugeAndInfiniteRectanglesStayRepresentable) {
    const struct {
        const char* name;
        FilterRect rect;
    } cases[] = {
        {"infinite", FilterRect::infinite()},
        {"huge", {-1e12, -1e12, 2e12, 2e12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PixelRegion region = coveringRegion(c.rect);
        EXPECT_FALSE(region.isEmpty());
        // maxX() must lie beyond x; had the sum overflowed, the end would come before the start.
        EXPECT_GT(region.maxX(), region.x);
        EXPECT_GT(region.maxY(), region.y);
        // The region has to leave room for growing by a filter's margin without overflowing.
        EXPECT_FALSE(outset(region, 100).isEmpty());
    }
    // A plane renders wherever it is asked, even at the edge of the representable region.
    const FilterImage plane = FilterImage::constant({0.25f, 0.25f, 0.25f, 0.5f});
    // The last two pixels below 2^29: x is 536,870,910 and the region ends at 536,870,912.
    const PixelRegion edge{(1 << 29) - 2, 0, 2, 1};
    EXPECT_EQ(plane.render(edge).at(edge.x, 0).a, 0.5f);
}

TEST(FilterImage, OversizedRenderingFailsCleanly) {
    const FilterImage plane = FilterImage::constant({0.5f, 0.5f, 0.5f, 1});
    // The request is for 10 billion pixels. render() reports the refusal by throwing, while
    // createImage() turns it into an empty result.
    EXPECT_THROW(plane.render({0, 0, 100000, 100000}), FilterError);
    EXPECT_FALSE(FilterContext::createImage(plane, {0, 0, 100000, 100000}));
    // Shrinking a plane by a thousand needs a thousand times more source than output.
    const FilterImage tiny = plane.transformed(AffineTransform::scaling(0.001, 0.001));
    // The output is only 100 by 100, but at a scale of 0.001 it draws on 100,000 by 100,000 source
    // pixels, so the limit must also hold for intermediate images.
    EXPECT_FALSE(FilterContext::createImage(tiny, {0, 0, 100, 100}));
}

TEST(FilterContext, DrawsUprightIntoAContextAtItsResolution) {
    // 2 x 2 working pixels drawn into 2 x 2 points of a bitmap at 144 dpi: 4 x 4 pixels, the
    // image's top row (highest y) at the top of the bitmap.
    FilterRaster raster(PixelRegion{0, 0, 2, 2});
    raster.at(0, 1) = {1, 0, 0, 1}; // top left red
    raster.at(1, 0) = {0, 0, 1, 1}; // bottom right blue
    // At 144 dpi 4 pixels span 2 points, so each working pixel covers a 2 by 2 block of the
    // bitmap.
    BitmapSurface surface(4, 4, 144);
    ASSERT_TRUE(FilterContext::drawImage(surface.context(), FilterImage::fromRaster(raster),
                                         Rect(0, 0, 2, 2), FilterRect{0, 0, 2, 2}));
    EXPECT_EQ(surface.pixelAt(0, 0), 0xffff0000u);
    EXPECT_EQ(surface.pixelAt(3, 3), 0xff0000ffu);
    // The top right working pixel was never set, so the bitmap stays transparent there.
    EXPECT_EQ(surface.pixelAt(3, 0), 0u);
    // An empty image drawn from a rectangle of no width must report false.
    EXPECT_FALSE(FilterContext::drawImage(surface.context(), FilterImage(), Rect(0, 0, 2, 2),
                                          FilterRect{0, 0, 0, 2}));
}
