// Traced layers as outlines in the image's own points: placement, orientation, a raster round trip.
#include "import/tracing/ImageTracing.h"
#include "import/tracing/KVOctreeQuant.h"
#include "import/tracing/PotraceImageTracer.h"

#include "platform/graphics/BitmapSurface.h"
#include "tests/import/TracingImages.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The layers' outlines filled with their colours on a transparent bitmap like `image`.
pf::Image rasterised(std::vector<KVImageVectRep>& layers, const pf::Image& image, bool antialias) {
    // The same pixel size and resolution as the image, so that outlines in points fall on the
    // pixels they were traced from.
    pf::BitmapSurface surface(image.pixelsWide(), image.pixelsHigh(), image.resolution());
    pf::GraphicsContext& context = surface.context();
    // Without antialiasing a pixel takes one layer's colour whole, which the pixel by pixel
    // comparison needs; with it, edges are blended for a picture to look at.
    context.setShouldAntialias(antialias);
    // Layers are painted in the order of the list, so a later one covers an earlier one where they
    // overlap. A layer without a path paints nothing.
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
    // Each shape is painted over the ones before. White of radius 62 on black of radius 75 leaves
    // a black ring 13 pixels wide, and red of radius 50 leaves a white gap of 12 inside it.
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

// The largest difference among the four bytes, alpha included, not their sum: 0xffff0000 and
// 0xfffe0a00 differ by 1 in red and 10 in green, so the distance is 10.
int channelDistance(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
    return worst;
}

// Rounds to the nearest byte, so 0.5 becomes 128, and sets alpha to 255 whatever the colour's own
// alpha is.
uint32_t argbOf(const pf::Color& colour) {
    const auto byte = [](float unit) { return uint32_t(std::lround(unit * 255.0f)); };
    return 0xff000000 | byte(colour.red) << 16 | byte(colour.green) << 8 | byte(colour.blue);
}

// A page of `letters` black letter-like strokes on white, `wide` x 120 pixels, as a scanner
// gives it: optionally blurred by two 3 x 3 box passes and with seeded noise of up to +-`noise`
// added to each channel of each pixel.
pf::Image scannedPage(bool blurred, int noise, int letters = 4, int wide = 240) {
    QImage page = pwtest::drawnImage(wide, 120, 72, [&](QPainter& painter) {
                      painter.fillRect(0, 0, wide, 120, Qt::white);
                      painter.setBrush(Qt::black);
                      for (int letter = 0; letter < letters; ++letter) {
                          // Letters start 56 pixels apart. The fourth starts at 14 + 3 * 56 = 182
                          // and its bowl ends at 182 + 28 + 14 = 224, inside the default width of
                          // 240; more letters need a wider page.
                          const int left = 14 + letter * 56;
                          painter.drawRect(left, 25, 10, 70);
                          painter.drawRect(left, 85, 40, 10);
                          painter.drawEllipse(QPoint(left + 28, 45), 14, 18);
                      }
                  }).qImage();
    const auto boxBlur = [](const QImage& from) {
        QImage to = from;
        // The outermost pixels have no full 3 x 3 neighbourhood and keep their value. Sums are
        // read from `from` and written to `to`, or pixels already blurred would enter their
        // neighbours' sums.
        for (int y = 1; y < from.height() - 1; ++y)
            for (int x = 1; x < from.width() - 1; ++x) {
                int sum = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        sum += qRed(from.pixel(x + dx, y + dy));
                // The page is still pure grey here, so the red channel stands for all three. A
                // white pixel beside a straight black edge gets 6 * 255 / 9 = 170.
                to.setPixel(x, y, qRgb(sum / 9, sum / 9, sum / 9));
            }
        return to;
    };
    if (blurred)
        page = boxBlur(boxBlur(page));
    uint32_t state = 12345;
    const auto jitter = [&](int value) {
        state = state * 1664525u + 1013904223u;
        // The shift leaves 24 bits, so the int is not negative and the remainder lies in 0 to 2 *
        // noise. For a noise of 40 that is 0 to 80, less 40: -40 to 40.
        const int offset = noise ? int(state >> 8) % (2 * noise + 1) - noise : 0;
        return std::clamp(value + offset, 0, 255);
    };
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb p = page.pixel(x, y);
            page.setPixel(x, y, qRgb(jitter(qRed(p)), jitter(qGreen(p)), jitter(qBlue(p))));
        }
    return pf::Image(page.convertToFormat(QImage::Format_ARGB32_Premultiplied), 72);
}

// The weights add up to 1000, so a grey keeps its value: 215 in all channels gives 215. Alpha is
// ignored, and a transparent pixel, being 0, counts as black.
int luminance(uint32_t argb) {
    return (qRed(argb) * 299 + qGreen(argb) * 587 + qBlue(argb) * 114) / 1000;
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
    // A hundredth of a point is a fiftieth of a pixel at 144 dpi, so an offset of a single pixel,
    // half a point, would fail.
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
        // The bounds, and the point just below the apex, would pass upside down as well. This one
        // tells: at height 85 the triangle reaches only about 3 points to each side of 60, but a
        // flipped one would reach past 20.
        EXPECT_FALSE(path->containsPoint({20, 85}));
        EXPECT_TRUE(path->containsPoint({15, 12})) << "the base is at the bottom";
    }
}

TEST(TracedOutlines, FilledLayersRasteriseBackToTheQuantisedLogo) {
    const pf::Image source = logo();
    auto layers = vectorizeToColourWithPrecision(source, 6, 3, 2);
    ASSERT_TRUE(layers);
    ASSERT_GE(layers->size(), 5u);

    // The reference is what the quantiser makes of the logo, not the logo itself, so that errors
    // of the outlines are what counts.
    const pw::SampleBitmap bordered = twentyFourBitImageRep(source);
    KVOctreeQuant quantiser(bordered, 64, 6);
    quantiser.analyse(bordered);
    const pf::Image traced = rasterised(*layers, source, false);
    int64_t differing = 0;
    for (int y = 0; y < source.pixelsHigh(); ++y)
        for (int x = 0; x < source.pixelsWide(); ++x) {
            // The bitmap has a border of two pixels on the left and top, so the source's pixel (0,
            // 0) is found at (2, 2).
            const uint8_t* s = bordered.pixel(x + 2, y + 2);
            const uint32_t quantised =
                argbOf(quantiser.colourForIndex(quantiser.indexForRGB({s[0], s[1], s[2], s[3]})));
            differing += channelDistance(traced.pixelAt(x, y), quantised) > 8;
        }
    const int64_t pixels = int64_t{source.pixelsWide()} * source.pixelsHigh();
    // At most 2 percent: 1200 of the logo's 60000 pixels. Comparing products keeps the check in
    // whole numbers.
    EXPECT_LE(differing * 100, pixels * 2) << differing << " of " << pixels << " pixels differ";

    source.qImage().save(QString::fromStdString(pwtest::outputPath("tracing-logo-source.png")));
    rasterised(*layers, source, true)
        .qImage()
        .save(QString::fromStdString(pwtest::outputPath("tracing-logo-traced.png")));
}

TEST(TracedOutlines, ARingKeepsItsHole) {
    auto layers = vectorizeToColourWithPrecision(logo(), 6, 3, 2);
    ASSERT_TRUE(layers);
    // Black is found by its channel sum. The next darkest colour, the green, has (30 + 160 + 60) /
    // 255 = 0.98, far above 0.1.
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

// The vectorize command's trace of a scanned page, its shapes filled over white, shows the
// letters where the page is dark and nothing where it is light, noise or not, and also when
// the letters are too few to reach the coverage a layer needs (a sparse page of text).
TEST(TracedOutlines, AScannedPageKeepsItsDarkLetters) {
    // Four letters on 240 pixels cover about a quarter of the page; one letter on 800 covers about
    // 2 percent, some 1800 of 96000 pixels.
    struct Case {
        const char* name;
        bool blurred;
        int noise;
        int letters = 4;
        int wide = 240;
    };
    for (const Case& c : {Case{"clean", false, 0}, Case{"blurred and noisy", true, 40},
                          Case{"sparse", false, 0, 1, 800},
                          Case{"sparse, blurred and noisy", true, 40, 1, 800}}) {
        SCOPED_TRACE(c.name);
        const pf::Image page = scannedPage(c.blurred, c.noise, c.letters, c.wide);
        pw::PotraceImageTracer tracer;
        pf::BitmapSurface surface(page.pixelsWide(), page.pixelsHigh(), page.resolution());
        pf::GraphicsContext& context = surface.context();
        // White must lie beneath the layers: an unpainted pixel would have luminance 0 and be
        // counted as a dark one.
        context.setFillColor(pf::Color(1, 1, 1));
        context.fillRect(pf::Rect(0, 0, page.pixelsWide(), page.pixelsHigh()));
        for (const pw::TracedLayer& layer : tracer.vectorizeToColour(page, 6, 3, 2))
            if (layer.path) {
                context.setFillColor(layer.colour);
                layer.path->fill(context);
            }
        const pf::Image traced = surface.image();
        // The page's clearly dark and clearly light pixels, away from the blurred edges.
        int64_t dark = 0, darkLost = 0, light = 0, lightDarkened = 0;
        for (int y = 0; y < page.pixelsHigh(); ++y)
            for (int x = 0; x < page.pixelsWide(); ++x) {
                const int source = luminance(page.pixelAt(x, y));
                const bool tracedDark = luminance(traced.pixelAt(x, y)) < 128;
                // Noise of 40 leaves black at 0 to 40 and white at 215 to 255, so flat areas pass
                // these limits, while the middle greys of blurred edges are counted on neither
                // side.
                if (source < 48) {
                    ++dark;
                    darkLost += !tracedDark;
                } else if (source > 208) {
                    ++light;
                    lightDarkened += tracedDark;
                }
            }
        EXPECT_LE(darkLost * 100, dark * 10) << darkLost << " of " << dark << " dark pixels lost";
        EXPECT_LE(lightDarkened * 100, light * 2)
            << lightDarkened << " of " << light << " light pixels darkened";
        traced.qImage().save(QString::fromStdString(
            pwtest::outputPath(std::string("tracing-scan-") + c.name + ".png")));
    }
}
