// Traced layers as outlines in the image's own points: placement, orientation, a raster round trip.
#include "import/tracing/ImageTracing.h"
#include "import/tracing/KVOctreeQuant.h"

#include "platform/graphics/BitmapSurface.h"
#include "tests/import/TracingImages.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The layers' outlines filled with their colours on a transparent bitmap like `image`.
pf::Image rasterised(std::vector<KVImageVectRep>& layers, const pf::Image& image, bool antialias) {
    pf::BitmapSurface surface(image.pixelsWide(), image.pixelsHigh(), image.resolution());
    pf::GraphicsContext& context = surface.context();
    context.setShouldAntialias(antialias);
    for (KVImageVectRep& layer : layers) {
        if (const KVBezierPath* path = layer.vectorPath()) {
            context.setFillColor(layer.colour());
            path->fill(context);
        }
    }
    return surface.image();
}

// A flat-colour logo: a red disc in a black ring, a blue bar, a green triangle on white.
pf::Image logo() {
    return pwtest::drawnImage(300, 200, 72, [](QPainter& painter) {
        painter.fillRect(0, 0, 300, 200, Qt::white);
        painter.setBrush(Qt::black);
        painter.drawEllipse(QPoint(85, 100), 75, 75);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPoint(85, 100), 62, 62);
        painter.setBrush(QColor(220, 30, 40));
        painter.drawEllipse(QPoint(85, 100), 50, 50);
        painter.setBrush(QColor(20, 60, 200));
        painter.drawRect(175, 30, 110, 60);
        painter.setBrush(QColor(30, 160, 60));
        painter.drawPolygon(QPolygon({QPoint(175, 175), QPoint(285, 175), QPoint(230, 105)}));
    });
}

int channelDistance(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
    return worst;
}

uint32_t argbOf(const pf::Color& colour) {
    const auto byte = [](float unit) { return uint32_t(std::lround(unit * 255.0f)); };
    return 0xff000000 | byte(colour.red) << 16 | byte(colour.green) << 8 | byte(colour.blue);
}

} // namespace

TEST(TracedOutlines, ComeBackInTheImagesPointsFromItsBottomLeft) {
    // 200 x 150 points at 144 dpi; a red 100 x 50 point rectangle 30 points from the left and
    // 40 from the top, so 60 from the bottom.
    const pf::Image image = pwtest::drawnImage(
        400, 300, 144, [](QPainter& painter) { painter.fillRect(60, 80, 200, 100, Qt::red); });
    auto layers = vectorizeToColourWithPrecision(image, 6, 3, 2);
    ASSERT_TRUE(layers);
    ASSERT_EQ(layers->size(), 1u);
    EXPECT_EQ((*layers)[0].colour(), pf::Color(1, 0, 0));
    const KVBezierPath* path = (*layers)[0].vectorPath();
    ASSERT_NE(path, nullptr);
    const pf::Rect bounds = path->bounds();
    EXPECT_NEAR(bounds.origin.x, 30, 0.01);
    EXPECT_NEAR(bounds.origin.y, 60, 0.01);
    EXPECT_NEAR(bounds.size.width, 100, 0.01);
    EXPECT_NEAR(bounds.size.height, 50, 0.01);
}

TEST(TracedOutlines, AnUpwardTriangleTracesPointingUp) {
    const pf::Image image = pwtest::drawnImage(120, 100, 72, [](QPainter& painter) {
        painter.setBrush(Qt::black);
        painter.drawPolygon(QPolygon({QPoint(60, 10), QPoint(110, 90), QPoint(10, 90)}));
    });
    for (const bool colour : {true, false}) {
        SCOPED_TRACE(colour ? "colour trace" : "grey trace");
        auto layers = colour ? vectorizeToColourWithPrecision(image, 6, 3, 2)
                             : vectorizeToGrayscale(image, 2);
        ASSERT_TRUE(layers);
        const KVBezierPath* path = layers->front().vectorPath();
        ASSERT_NE(path, nullptr);
        const pf::Rect bounds = path->bounds();
        EXPECT_NEAR(bounds.origin.x, 10, 1.5);
        EXPECT_NEAR(bounds.origin.y, 10, 1.5);
        EXPECT_NEAR(bounds.size.width, 100, 1.5);
        EXPECT_NEAR(bounds.size.height, 80, 1.5);
        EXPECT_TRUE(path->containsPoint({60, 85})) << "the apex is at the top (y up)";
        EXPECT_FALSE(path->containsPoint({20, 85}));
        EXPECT_TRUE(path->containsPoint({15, 12})) << "the base is at the bottom";
    }
}

TEST(TracedOutlines, FilledLayersRasteriseBackToTheQuantisedLogo) {
    const pf::Image source = logo();
    auto layers = vectorizeToColourWithPrecision(source, 6, 3, 2);
    ASSERT_TRUE(layers);
    ASSERT_GE(layers->size(), 5u);

    const pw::SampleBitmap bordered = twentyFourBitImageRep(source);
    KVOctreeQuant quantiser(bordered, 64, 6);
    quantiser.analyse(bordered);
    const pf::Image traced = rasterised(*layers, source, false);
    int64_t differing = 0;
    for (int y = 0; y < source.pixelsHigh(); ++y)
        for (int x = 0; x < source.pixelsWide(); ++x) {
            const uint8_t* s = bordered.pixel(x + 2, y + 2);
            const uint32_t quantised =
                argbOf(quantiser.colourForIndex(quantiser.indexForRGB({s[0], s[1], s[2], s[3]})));
            differing += channelDistance(traced.pixelAt(x, y), quantised) > 8;
        }
    const int64_t pixels = int64_t{source.pixelsWide()} * source.pixelsHigh();
    EXPECT_LE(differing * 100, pixels * 2) << differing << " of " << pixels << " pixels differ";

    source.qImage().save(QString::fromStdString(pwtest::outputPath("tracing-logo-source.png")));
    rasterised(*layers, source, true)
        .qImage()
        .save(QString::fromStdString(pwtest::outputPath("tracing-logo-traced.png")));
}

TEST(TracedOutlines, ARingKeepsItsHole) {
    auto layers = vectorizeToColourWithPrecision(logo(), 6, 3, 2);
    ASSERT_TRUE(layers);
    const auto black = std::find_if(layers->begin(), layers->end(), [](const KVImageVectRep& l) {
        return l.colour().red + l.colour().green + l.colour().blue < 0.1f;
    });
    ASSERT_NE(black, layers->end());
    const KVBezierPath* ring = black->vectorPath();
    ASSERT_NE(ring, nullptr);
    // The ring's centre is (85, 100) from the top of the 200-point-high logo: (85, 100) y up.
    EXPECT_FALSE(ring->containsPoint({85, 100}));
    EXPECT_TRUE(ring->containsPoint({85 + 68, 100}));
    EXPECT_TRUE(ring->containsPoint({85, 100 - 68}));

    // Only the ring, over grey: the hole shows the grey.
    pf::BitmapSurface surface(300, 200, 72);
    surface.context().setFillColor(pf::Color::gray(0.8f));
    surface.context().fillRect(pf::Rect(0, 0, 300, 200));
    surface.context().setFillColor(black->colour());
    ring->fill(surface.context());
    surface.image().qImage().save(QString::fromStdString(pwtest::outputPath("tracing-ring.png")));
}
