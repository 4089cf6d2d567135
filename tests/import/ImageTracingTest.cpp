// Sorting an image's pixels into grey and colour layers: ranges, borders, coverage, row mapping.
#include "import/tracing/ImageTracing.h"
#include "import/tracing/KVColorQuant.h"

#include "tests/import/TracingImages.h"

#include <gtest/gtest.h>

#include <cmath>

using pwtest::imageFromRows;

namespace {

// The values keep the layers' order, so comparing them with a list checks the number and order of
// the layers too.
std::vector<unsigned> pixelValuesOf(const std::vector<KVImageVectRep>& layers) {
    std::vector<unsigned> values;
    for (const KVImageVectRep& layer : layers)
        values.push_back(layer.pixelValue());
    return values;
}

// A layer without a bitmap counts as zero pixels, so an empty layer and one left untraced read
// alike here; tests that must tell a bitmap's absence check bitmap() themselves.
int64_t pixelsOf(const KVImageVectRep& layer) {
    return layer.bitmap() ? layer.bitmap()->pixelCount() : 0;
}

// Eight blocks of 4 x 4 pixels, one per corner of the colour cube.
pf::Image cubeCorners() {
    pf::Image image(32, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 32; ++x) {
            const int corner = x / 4;
            // The three bits of the block's number switch the channels: pixels 20 to 23 are corner
            // 5, binary 101, so red and blue are on and green is off.
            const uint32_t red = corner & 4 ? 0xff : 0, green = corner & 2 ? 0xff : 0,
                           blue = corner & 1 ? 0xff : 0;
            // The row is reached in bytes, as bytesPerRow may exceed the pixels' own width, and
            // only then indexed as 32-bit pixels. Full alpha makes each value the same
            // premultiplied or not.
            reinterpret_cast<uint32_t*>(image.bits() + y * image.bytesPerRow())[x] =
                0xff000000 | red << 16 | green << 8 | blue;
        }
    return image;
}

} // namespace

// Both ends of each range are tried from inside and outside: 2 to 256 levels and a precision of 3
// to 8 give a result, their neighbours none.
TEST(ImageTracing, LevelsAndPrecisionOutsideTheirRangesGiveNothing) {
    const pf::Image image = imageFromRows({"kw"});
    for (const int levels : {-1, 0, 1, 257})
        EXPECT_FALSE(vectorizeToGrayscale(image, levels)) << levels << " levels";
    for (const int levels : {2, 256})
        EXPECT_TRUE(vectorizeToGrayscale(image, levels)) << levels << " levels";
    for (const int precision : {0, 2, 9})
        EXPECT_FALSE(vectorizeToColourWithPrecision(image, precision, 3, 2)) << precision;
    for (const int precision : {3, 8})
        EXPECT_TRUE(vectorizeToColourWithPrecision(image, precision, 3, 2)) << precision;
}

TEST(ImageTracing, BorderedBitmapsAreFilledWholeAroundTheImage) {
    const pf::Image image = imageFromRows({"kh.", "rrr"});
    const pw::SampleBitmap grey = eightBitImageRep(image);
    const pw::SampleBitmap rgba = twentyFourBitImageRep(image);
    // The border is two pixels on every side, so a 3 x 2 image becomes (3 + 4) x (2 + 4) = 7 x 6
    // and its pixel (0, 0) lies at (2, 2).
    ASSERT_EQ(grey.pixelsWide, 7);
    ASSERT_EQ(grey.pixelsHigh, 6);
    ASSERT_EQ(rgba.pixelsWide, 7);
    ASSERT_EQ(rgba.samplesPerPixel, 4);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 7; ++x) {
            if (x >= 2 && x < 5 && y >= 2 && y < 4)
                continue;
            SCOPED_TRACE(testing::Message() << "border pixel " << x << ", " << y);
            // The two borders differ: white in the grey bitmap, but wholly transparent in the
            // colour one. That is why only the grey layers gain pixels from the border.
            EXPECT_EQ(*grey.pixel(x, y), 255);
            EXPECT_EQ(std::vector<uint8_t>(rgba.pixel(x, y), rgba.pixel(x, y) + 4),
                      std::vector<uint8_t>(4, 0));
        }
    EXPECT_EQ(*grey.pixel(2, 2), 0) << "black";
    EXPECT_EQ(*grey.pixel(4, 2), 255) << "transparent shows the white beneath";
    // Image pixel (1, 0), the half-transparent red. Premultiplied, its red would be about 128
    // instead of 255.
    const uint8_t* half = rgba.pixel(3, 2);
    EXPECT_EQ(std::vector<uint8_t>(half, half + 4), (std::vector<uint8_t>{255, 0, 0, 128}))
        << "samples are not premultiplied";
}

TEST(ImageTracing, TransparentPixelsReachNoLayer) {
    const auto opaque = vectorizeToColourWithPrecision(imageFromRows({"..bb", "..bb"}), 6, 3, 0);
    ASSERT_TRUE(opaque);
    // The pixels are added up over the layers instead of counting layers, because coverage 0 also
    // keeps layers that hold none. Only the four blue pixels may appear, neither the transparent
    // half nor the border.
    int64_t total = 0;
    for (const KVImageVectRep& layer : *opaque)
        total += pixelsOf(layer);
    EXPECT_EQ(total, 4);

    const auto clear = vectorizeToColourWithPrecision(imageFromRows({"...", "..."}), 6, 3, 2);
    // An image with nothing to trace still succeeds, with an empty list; no result at all is what
    // settings out of range give.
    ASSERT_TRUE(clear);
    EXPECT_TRUE(clear->empty());
}

TEST(ImageTracing, UniformPrecisionThreeBuildsSixteenLayersAndKeepsThoseWithPixels) {
    const auto all = vectorizeToColourWithPrecision(cubeCorners(), 3, 0, 0);
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 16u) << "coverage 0 keeps every layer";
    for (size_t i = 0; i < 16; ++i) {
        SCOPED_TRACE(testing::Message() << "layer " << i);
        const KVImageVectRep& layer = (*all)[i];
        EXPECT_EQ(layer.pixelValue(), i);
        EXPECT_EQ(layer.levels(), 16u);
        // Each corner of the cube fills a 4 x 4 block, so layers 0 to 7 hold 16 pixels each, and
        // the upper eight of the sixteen stay empty.
        EXPECT_EQ(pixelsOf(layer), i < 8 ? 16 : 0);
        EXPECT_EQ(layer.bitmap() != nullptr, i < 8) << "only layers with pixels get a bitmap";
    }
    // The quantiser gets no pixels here, so its colour for an index comes from its settings alone
    // and can serve as the expected colour of the layer.
    KVColorQuant palette(pw::SampleBitmap(), 8, 3);
    EXPECT_EQ((*all)[5].colour(), palette.colourForIndex(5));

    // Bordered, the image is 36 x 8 = 288 pixels, so 1 % is just under 3: the blocks of 16 pass,
    // and the eight empty layers go.
    const auto kept = vectorizeToColourWithPrecision(cubeCorners(), 3, 0, 1);
    ASSERT_TRUE(kept);
    EXPECT_EQ(pixelValuesOf(*kept), (std::vector<unsigned>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ((*kept)[7].colour(), pf::Color::white());
}

TEST(ImageTracing, CoverageCountsTheBorderedBitmapAndKeepsACountEqualToIt) {
    // Bordered 20 x 20 = 400 pixels, so 1 % is 4 pixels; red holds 12, blue 244. Coverage 0
    // also keeps the empty layer of the transparent border's colour. Red under the coverage is
    // still kept, as no kept layer is near its colour (the drawing on a plain ground); of the
    // two under it, the larger.
    std::string first(12, 'r');
    // The first row is 12 red and 4 blue pixels, and the 15 rows below are blue: 4 + 15 * 16 =
    // 244.
    first += std::string(4, 'b');
    const std::string blue(16, 'b');
    const pf::Image image = imageFromRows({first, blue, blue, blue, blue, blue, blue, blue, blue,
                                           blue, blue, blue, blue, blue, blue, blue});
    struct Case {
        int coverage;
        size_t layers;
    };
    // At 3 % the limit is 12, which red meets exactly; at 4 % it is 16 and red stays only for its
    // distinct colour. Blue meets 61 % (244) exactly, but at 62 % (248) both fall short and only
    // blue, the larger, remains.
    for (const Case c : {Case{0, 3}, Case{3, 2}, Case{4, 2}, Case{61, 2}, Case{62, 1}}) {
        SCOPED_TRACE(testing::Message() << "coverage " << c.coverage);
        EXPECT_EQ(vectorizeToColourWithPrecision(image, 6, 3, c.coverage)->size(), c.layers);
    }
}

TEST(ImageTracing, GreyBlackFallsInTheFirstLevelAndWhiteInTheLast) {
    const pf::Image image = imageFromRows({"kw"});
    for (int levels = 2; levels <= 256; ++levels) {
        SCOPED_TRACE(testing::Message() << levels << " levels");
        const auto layers = vectorizeToGrayscale(image, levels);
        ASSERT_TRUE(layers);
        // The levels between black and white hold no pixels and are left out, so two layers come
        // back whatever the number of levels, with white numbered levels - 1.
        ASSERT_EQ(pixelValuesOf(*layers), (std::vector<unsigned>{0, unsigned(levels - 1)}));
        EXPECT_EQ(pixelsOf((*layers)[0]), 1);
        // The 2 x 1 image with one ring of its border is 4 x 3, less the black pixel. The outer
        // ring of the two-pixel border is not counted.
        EXPECT_EQ(pixelsOf((*layers)[1]), 4 * 3 - 1) << "the rest of the inner ring too";
        EXPECT_EQ((*layers)[1].levels(), unsigned(levels));
    }
}

TEST(ImageTracing, TopDownRowYLandsInLayerRowHMinusY) {
    // Bordered 7 x 6: image pixel (1, 0) is bordered (3, 2), so layer row 6 - 2 = 4.
    const auto layers = vectorizeToGrayscale(imageFromRows({"wkw", "www"}), 2);
    ASSERT_TRUE(layers);
    ASSERT_EQ(layers->size(), 2u);
    const pw::TraceBitmap& black = *(*layers)[0].bitmap();
    ASSERT_EQ(black.height(), 6);
    EXPECT_EQ(black.pixelCount(), 1);
    // This pins the exact mapping: an unturned bitmap would have the pixel in row 2, and a turn by
    // H - 1 - y would put it in row 3.
    EXPECT_TRUE(black.pixel(3, 4));

    // The top row receives bordered row 1; rows 0 and 1 and the outer columns stay clear.
    const pw::TraceBitmap& white = *(*layers)[1].bitmap();
    for (int x = 0; x < 7; ++x) {
        SCOPED_TRACE(testing::Message() << "column " << x);
        // Columns 1 to 5 are the three image columns and one border column on each side, the inner
        // ring that grey tracing takes as white.
        EXPECT_EQ(white.pixel(x, 5), x >= 1 && x <= 5);
        EXPECT_FALSE(white.pixel(x, 0));
        EXPECT_FALSE(white.pixel(x, 1));
    }
    for (int row = 0; row < 6; ++row)
        EXPECT_FALSE(white.pixel(0, row) || white.pixel(6, row)) << "row " << row;
}

TEST(ImageTracing, OnePixelAndEmptyImages) {
    auto dot = vectorizeToGrayscale(imageFromRows({"k"}), 2);
    ASSERT_TRUE(dot);
    ASSERT_EQ(dot->size(), 2u);
    EXPECT_EQ(pixelsOf((*dot)[0]), 1);
    EXPECT_EQ((*dot)[0].vectorPath(), nullptr) << "a speckle below the turd size";

    const auto colourDot = vectorizeToColourWithPrecision(imageFromRows({"r"}), 6, 3, 0);
    ASSERT_TRUE(colourDot);
    // Coverage 0 may keep empty layers as well, so the sum is checked, not the number of layers.
    int64_t total = 0;
    for (const KVImageVectRep& layer : *colourDot)
        total += pixelsOf(layer);
    EXPECT_EQ(total, 1);

    auto greyEmpty = vectorizeToGrayscale(pf::Image(), 2);
    ASSERT_TRUE(greyEmpty);
    // Without any image pixels the bordered bitmap is 4 x 4, and its inner ring is a 2 x 2 block
    // of white. That gives one layer, the last of two levels, with four pixels and no path.
    ASSERT_EQ(greyEmpty->size(), 1u);
    EXPECT_EQ((*greyEmpty)[0].pixelValue(), 1u);
    EXPECT_EQ(pixelsOf((*greyEmpty)[0]), 4);
    EXPECT_EQ((*greyEmpty)[0].vectorPath(), nullptr);

    // The colour trace surrounds the image with transparent pixels instead of white ones, so an
    // empty image leaves it nothing to put in a layer.
    const auto colourEmpty = vectorizeToColourWithPrecision(pf::Image(), 6, 3, 2);
    ASSERT_TRUE(colourEmpty);
    EXPECT_TRUE(colourEmpty->empty());
}

TEST(ImageTracing, LargeImagesAreTracedAtSixteenMillionPixelsAtMost) {
    struct Case {
        int wide, high;
    };
    // The sizes run from barely too large (4000 x 4001 is 16,004,000 pixels) to strips one or two
    // pixels across, where nearly all of the reduction must come from the long side.
    for (const Case c : {Case{4000, 4001}, Case{10000, 10000}, Case{16384, 16384},
                         Case{30000000, 2}, Case{1, 30000000}}) {
        SCOPED_TRACE(testing::Message() << c.wide << " x " << c.high);
        const QSize traced = pw::tracedPixelSize(c.wide, c.high);
        const int64_t pixels = int64_t{traced.width()} * traced.height();
        EXPECT_LE(pixels, pw::MaxTracedPixels);
        // One more pixel each way would reach the limit, so the size is as large as whole pixels
        // allow.
        EXPECT_GE(int64_t{traced.width() + 1} * (traced.height() + 1), pw::MaxTracedPixels)
            << "not needlessly small";
        EXPECT_LE(traced.width(), c.wide);
        EXPECT_LE(traced.height(), c.high);
        // Strips are left out of the comparison of proportions: a side of a pixel or two cannot
        // shrink in step with the other.
        if (traced.width() > 100 && traced.height() > 100) {
            EXPECT_NEAR(double(traced.width()) / traced.height(), double(c.wide) / c.high, 0.01);
        }
    }
    // Six million pixels are under the limit, so the size comes back unchanged.
    EXPECT_EQ(pw::tracedPixelSize(3000, 2000), QSize(3000, 2000));

    EXPECT_EQ(pw::largestTracingResolution(pf::Size(200, 100), 300), 300.0);
    // At 300 this page would be 8334 x 6250 pixels, over 52 million, so the resolution has to
    // drop, to about 166.
    const double resolution = pw::largestTracingResolution(pf::Size(2000, 1500), 300);
    // Points become pixels at 72 to the inch, and a part of a pixel counts as a whole one, so the
    // limit is checked on the size a bitmap would really need.
    const auto pixels = [&](double r) {
        return std::ceil(2000 * r / 72) * std::ceil(1500 * r / 72);
    };
    EXPECT_LT(resolution, 300);
    EXPECT_LE(pixels(resolution), double(pw::MaxTracedPixels));
    EXPECT_GT(pixels(resolution * 1.01), double(pw::MaxTracedPixels));
}

// A photo decodes as opaque RGB32, whose pixels the colour trace reads where they are; a grey
// scan as 8-bit grey, a GIF as indexed colour, others in other formats, which it reads a row at
// a time: in each, the layers, their colours and pixels are those of the same picture as
// premultiplied ARGB32, through either quantiser.
TEST(ImageTracing, EveryFormatTracesAsItsPremultipliedCopy) {
    // The odd width matters: rows of 61 one-byte or three-byte pixels are padded to a multiple of
    // four bytes, so a reader that ignored the stride would drift.
    QImage photo(61, 37, QImage::Format_ARGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgba(x * 4, y * 6, (x * y) % 256, y < 30 ? 255 : 40 * (y - 30)));
    for (const QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_Grayscale8, QImage::Format_Indexed8,
          QImage::Format_RGB888, QImage::Format_ARGB32, QImage::Format_Grayscale16}) {
        const QImage image = photo.convertToFormat(format);
        // The copy is made from the converted image, not from the photo, so whatever the format
        // lost (colour, depth, alpha) is lost on both sides and only the reading can differ.
        const QImage premultiplied = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (const int method : {0, 3}) {
            SCOPED_TRACE(testing::Message() << "format " << format << ", quantiser " << method);
            const auto read = vectorizeToColourWithPrecision(image, 72, 4, method, 0);
            const auto copied = vectorizeToColourWithPrecision(premultiplied, 72, 4, method, 0);
            ASSERT_TRUE(read && copied);
            // Equal lists also mean equal lengths, which the loop below relies on when it indexes
            // both results.
            ASSERT_EQ(pixelValuesOf(*read), pixelValuesOf(*copied));
            for (size_t i = 0; i < read->size(); ++i) {
                EXPECT_EQ((*read)[i].colour(), (*copied)[i].colour()) << i;
                EXPECT_EQ(pixelsOf((*read)[i]), pixelsOf((*copied)[i])) << i;
            }
        }
    }
}

// A layer whose colour the caller will not trace comes without a bitmap; every other layer is
// the same as when all are filled, through the quantiser, the few-colour layering and the 1-bit
// rows alike.
TEST(ImageTracing, ALayerLeftUntracedHasNoBitmapAndTheOthersAreAlike) {
    QImage photo(61, 37, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, x < 20 ? qRgb(255, 255, 255) : qRgb(x * 4, y * 6, 0));
    QImage oneBit(70, 9, QImage::Format_Mono);
    // A set bit is black and a clear one white. With 70 pixels to a row, the last byte is only
    // partly used.
    oneBit.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    for (int y = 0; y < oneBit.height(); ++y)
        for (int x = 0; x < oneBit.width(); ++x)
            oneBit.setPixel(x, y, (x + y) % 3 == 0);
    const QImage images[] = {photo, imageFromRows({"wwk", "wrw", "kkw"}).qImage(), oneBit};
    // The filter answers whether a colour is to be traced; only a colour with all three channels
    // at 0.99 or more is refused.
    const auto notWhite = [](const pf::Color& colour) {
        return colour.red < 0.99f || colour.green < 0.99f || colour.blue < 0.99f;
    };
    for (const QImage& image : images) {
        SCOPED_TRACE(testing::Message() << image.width() << " x " << image.height());
        const auto all = vectorizeToColourWithPrecision(image, 72, 4, 3, 0);
        const auto some = vectorizeToColourWithPrecision(image, 72, 4, 3, 0, notWhite);
        ASSERT_TRUE(all && some);
        // The refused layer keeps its place, value and colour in the list; only its bitmap is
        // missing.
        ASSERT_EQ(pixelValuesOf(*some), pixelValuesOf(*all));
        int untraced = 0;
        for (size_t i = 0; i < all->size(); ++i) {
            const KVImageVectRep& filled = (*all)[i];
            EXPECT_EQ((*some)[i].colour(), filled.colour()) << i;
            untraced += !notWhite(filled.colour());
            EXPECT_EQ(pixelsOf((*some)[i]), notWhite(filled.colour()) ? pixelsOf(filled) : 0) << i;
            // A bitmap can be missing for two reasons, no pixels or a refused colour, and the
            // expected value allows for both.
            EXPECT_EQ((*some)[i].bitmap() != nullptr,
                      filled.bitmap() != nullptr && notWhite(filled.colour()))
                << i;
        }
        // Each image has exactly one white layer, so the filter is known to have refused something
        // and the comparison above is not idle.
        EXPECT_EQ(untraced, 1);
    }
}
