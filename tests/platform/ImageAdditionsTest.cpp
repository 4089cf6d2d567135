// Image tiling, an image from a surface, encoding, and the reversed array.
#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/ImageAdditions.h"
#include "platform/utilities/ArrayAdditions.h"

#include "tests/support/TestSupport.h"

#include <QImageReader>
#include <QBuffer>
#include <cairo.h>
#include <gtest/gtest.h>

#include <limits>

// These tests pin down tiling, surface conversion, encoding and array reversal by comparing
// results with values worked out by hand. Tiles are counted by rounding up: 100 by 50 in tiles of
// 30 by 20 needs 4 columns and 3 rows, so 12, and tile 11 is column 3, row 2. Tiles at the far
// edges keep their full size, so that one reaches x 120 and y 60, outside the area. Each test
// builds its own input, and nothing is shared between them.
TEST(ImageAdditions, TilesColumnByColumnFromTheOrigin) {
    const std::vector<pf::Rect> tiles = pf::tileRects({100, 50}, {30, 20});
    ASSERT_EQ(tiles.size(), 12u);
    EXPECT_EQ(tiles[0], pf::Rect(0, 0, 30, 20));
    EXPECT_EQ(tiles[1], pf::Rect(0, 20, 30, 20));
    EXPECT_EQ(tiles[2], pf::Rect(0, 40, 30, 20));
    EXPECT_EQ(tiles[3], pf::Rect(30, 0, 30, 20));
    EXPECT_EQ(tiles[11], pf::Rect(90, 40, 30, 20));
    EXPECT_EQ(pf::tileRects({90, 40}, {30, 20}).size(), 6u) << "edges are not crossed";

    // Sizes that give no usable grid must yield an empty list. The last case would need 1e12
    // tiles, so the count has to be limited before anything is allocated.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        pf::Size area, tile;
    } none[] = {
        {"zero tile width", {100, 50}, {0, 20}},  {"negative tile height", {100, 50}, {30, -2}},
        {"NaN tile", {100, 50}, {nan, 20}},       {"infinite area", {inf, 50}, {30, 20}},
        {"empty area", {0, 50}, {30, 20}},        {"too many tiles", {1e6f, 1e6f}, {1, 1}},
    };
    for (const auto& c : none) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(pf::tileRects(c.area, c.tile).empty());
    }
}

TEST(ImageAdditions, TilingDrawsTheSourcePartRepeatedly) {
    QImage pattern(4, 4, QImage::Format_ARGB32_Premultiplied);
    pattern.fill(Qt::blue);
    // Only the top left 2 by 2 pixels turn red, so sampling outside the source rectangle passed
    // below shows up as blue.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            pattern.setPixelColor(x, y, Qt::red);
    pf::BitmapSurface surface(10, 6);
    pf::GraphicsContext& context = surface.context();
    pf::tileImageInRect(context, pf::Image(pattern, 72.0), {0, 0, 10, 6}, {0, 0, 2, 2},
                        pf::BlendMode::Normal, 1.0f);
    const QImage drawn = surface.image().qImage();
    // Saved before the checks, because a failed ASSERT leaves the test and the picture would then
    // be missing.
    drawn.save(QString::fromStdString(pwtest::outputPath("tiled-source-part.png")));
    // Every pixel comes from the red quarter: no blue anywhere.
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            ASSERT_EQ(drawn.pixelColor(x, y), QColor(Qt::red)) << x << "," << y;
}

TEST(ImageAdditions, ImageFromSurfaceAndEncodings) {
    cairo_surface_t* source = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 5, 3);
    cairo_t* cr = cairo_create(source);
    cairo_set_source_rgb(cr, 0, 1, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    const pf::Image image = pf::imageFromSurface(source);
    // The caller's reference goes away before the image is read, so the image must not depend on
    // the caller keeping the surface.
    cairo_surface_destroy(source);
    ASSERT_EQ(image.pixelsWide(), 5);
    ASSERT_EQ(image.pixelsHigh(), 3);
    // The last pixel of the last row, as opaque green in ARGB order, would expose a wrong row
    // stride.
    EXPECT_EQ(image.pixelAt(4, 2), 0xff00ff00u);
    EXPECT_TRUE(pf::imageFromSurface(nullptr).isNull());

    for (const char* format : {"png", "tiff", "jpeg"}) {
        SCOPED_TRACE(format);
        QByteArray encoded = pf::representationUsingType(image, format, {{"compressionFactor", 0.9}});
        ASSERT_FALSE(encoded.isEmpty());
        // The buffer reads from the byte array in place, so the array must outlive both buffer and
        // reader.
        QBuffer buffer(&encoded);
        QImageReader reader(&buffer, format);
        // Only the size is compared, since JPEG does not keep exact pixel values.
        EXPECT_EQ(reader.read().size(), QSize(5, 3));
    }
    EXPECT_TRUE(pf::representationUsingType(image, "no-such-format").isEmpty());

    const QString path = QString::fromStdString(pwtest::outputPath("written.tiff"));
    EXPECT_TRUE(pf::writeToTiffFile(image, path));
    EXPECT_EQ(QImage(path).size(), QSize(5, 3));
    EXPECT_FALSE(pf::writeToTiffFile(image, "/no/such/folder/x.tiff"));
}

TEST(ArrayAdditions, ReversesIntoANewArray) {
    EXPECT_EQ(pf::arrayFromReverseArray(std::vector<int>{1, 2, 3}), (std::vector<int>{3, 2, 1}));
    EXPECT_TRUE(pf::arrayFromReverseArray(std::vector<QString>{}).empty());
}
