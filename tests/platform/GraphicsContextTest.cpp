// The cairo graphics context: hairlines, dashes, blend modes, layers, shadows, gradients,
// images and the guards against bad input.
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/CairoInterop.h"
#include "platform/graphics/PdfSurface.h"
#include "platform/graphics/PlatformPath.h"

#include "tests/fuzz/GraphicsContextCalls.h"
#include "tests/platform/PixelProbe.h"
#include "tests/support/TestSupport.h"

#include <QImage>
#include <QRawFont>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <thread>

using pf::BitmapSurface;
using pf::BlendMode;
using pf::Color;
using pf::GraphicsContext;
using pf::PlatformPath;
using pf::PointD;
using pf::Rect;
using pwtest::premultiplied;
using pwtest::Rgba;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

PlatformPath segment(PointD a, PointD b) {
    PlatformPath path;
    path.moveTo(a);
    path.lineTo(b);
    return path;
}

// Alpha of the pixel at page point (x, y) of a 72-dpi surface (y up from the bottom row).
int alphaAt(BitmapSurface& s, int x, int y) {
    return premultiplied(s.pixelAt(x, s.pixelsHigh() - 1 - y)).a;
}

} // namespace

TEST(GraphicsContext, WidthZeroStrokesOneDevicePixel) {
    for (double scale : {1.0, 10.0}) {
        SCOPED_TRACE(scale);
        BitmapSurface surface(40, 40);
        GraphicsContext& gc = surface.context();
        gc.scaleCTM(scale, scale);
        gc.setLineWidth(0);
        EXPECT_EQ(gc.lineWidth(), 0.0);
        // A horizontal line through the middle of device row 19 (page y 20.5).
        gc.stroke(PlatformPath()); // an empty path draws nothing and changes nothing
        gc.beginPath();
        PlatformPath line = segment({5 / scale, 20.5 / scale}, {35 / scale, 20.5 / scale});
        gc.addPath(line);
        gc.strokePath();
        int inked = 0;
        for (int y = 0; y < 40; ++y)
            inked += alphaAt(surface, 20, y) > 0;
        EXPECT_EQ(inked, 1);
        EXPECT_EQ(alphaAt(surface, 20, 20), 255);
    }
}

TEST(GraphicsContext, BadDashStrokesSolidAndLeavesTheContextUsable) {
    const std::vector<std::vector<double>> dashes = {{-1, 2}, {0, 0}, {NaN, 1}, {1, Inf}, {}};
    for (const auto& dash : dashes) {
        SCOPED_TRACE(dash.size());
        BitmapSurface surface(40, 10);
        GraphicsContext& gc = surface.context();
        gc.setLineWidth(4);
        gc.setLineDash(0, dash);
        gc.beginPath();
        gc.addPath(segment({0, 5}, {40, 5}));
        gc.strokePath();
        EXPECT_TRUE(gc.isValid());
        EXPECT_TRUE(gc.lineDash().empty());
        for (int x = 0; x < 40; x += 3)
            EXPECT_EQ(alphaAt(surface, x, 5), 255) << "x " << x;
        // The same context still dashes with a valid pattern.
        gc.setLineWidth(1);
        gc.setLineDash(0, std::vector<double>{4, 4});
        gc.beginPath();
        gc.addPath(segment({0, 0.5}, {40, 0.5}));
        gc.strokePath();
        EXPECT_EQ(alphaAt(surface, 2, 0), 255);
        EXPECT_EQ(alphaAt(surface, 6, 0), 0);
    }
}

TEST(GraphicsContext, EachBlendModeMixesAsItShould) {
    // Backdrop (0.6, 0.35, 0.2) under source (0.3, 0.45, 0.65), both opaque; expected values
    // from the separable and non-separable blend formulas.
    struct Case {
        BlendMode mode;
        Rgba expected;
    } cases[] = {
        {BlendMode::Normal, {76, 115, 166, 255}},      {BlendMode::Multiply, {46, 40, 33, 255}},
        {BlendMode::Screen, {184, 164, 184, 255}},     {BlendMode::Overlay, {112, 80, 66, 255}},
        {BlendMode::Darken, {76, 89, 51, 255}},        {BlendMode::Lighten, {153, 115, 166, 255}},
        {BlendMode::ColorDodge, {219, 162, 146, 255}}, {BlendMode::ColorBurn, {0, 0, 0, 255}},
        {BlendMode::SoftLight, {129, 83, 70, 255}},    {BlendMode::HardLight, {92, 80, 112, 255}},
        {BlendMode::Difference, {76, 26, 115, 255}},   {BlendMode::Exclusion, {138, 124, 150, 255}},
        {BlendMode::Hue, {67, 111, 169, 255}},         {BlendMode::Saturation, {147, 91, 58, 255}},
        {BlendMode::Color, {72, 110, 161, 255}},       {BlendMode::Luminosity, {158, 94, 56, 255}},
    };
    ASSERT_EQ(std::size(cases), static_cast<size_t>(pf::BlendModeCount));
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        BitmapSurface surface(4, 4);
        GraphicsContext& gc = surface.context();
        gc.setFillColor(Color(0.6f, 0.35f, 0.2f));
        gc.fillRect(Rect(0, 0, 4, 4));
        gc.setBlendMode(c.mode);
        gc.setFillColor(Color(0.3f, 0.45f, 0.65f));
        gc.fillRect(Rect(0, 0, 4, 4));
        const Rgba actual = premultiplied(surface.pixelAt(1, 1));
        EXPECT_TRUE(pwtest::near(actual, c.expected, 2)) << actual << " expected " << c.expected;
    }
    EXPECT_EQ(pf::blendModeFromCode(15), BlendMode::Luminosity);
    EXPECT_EQ(pf::blendModeFromCode(16), BlendMode::Normal);
    EXPECT_EQ(pf::blendModeFromCode(-1), BlendMode::Normal);
}

// Stored codes outside their range read as the default, except element kinds, which have none.
TEST(GraphicsContext, StoredCodesOutsideTheirRangeGiveTheDefault) {
    EXPECT_EQ(pf::lineCapFromCode(2), pf::LineCap::Square);
    EXPECT_EQ(pf::lineCapFromCode(3), pf::LineCap::Butt);
    EXPECT_EQ(pf::lineJoinFromCode(2), pf::LineJoin::Bevel);
    EXPECT_EQ(pf::lineJoinFromCode(-1), pf::LineJoin::Miter);
    EXPECT_EQ(pf::windingRuleFromCode(0), pf::WindingRule::NonZero);
    EXPECT_EQ(pf::windingRuleFromCode(7), pf::WindingRule::EvenOdd); // any rule but 0
    EXPECT_EQ(pf::pathDrawingModeFromCode(4), pf::PathDrawingMode::EOFillStroke);
    EXPECT_EQ(pf::pathDrawingModeFromCode(5), pf::PathDrawingMode::Fill);
    EXPECT_EQ(pf::pathElementTypeFromCode(3), pf::PathElementType::ClosePath);
    EXPECT_EQ(pf::pathElementTypeFromCode(4), std::nullopt);
}

TEST(GraphicsContext, ShadowIsOffsetUpwardsBlurredAndUnderTheDrawing) {
    BitmapSurface surface(60, 60);
    GraphicsContext& gc = surface.context();
    gc.setShadow(pf::Size(10, 10), 0, Color(0, 0, 1, 1));
    gc.setFillColor(Color(1, 0, 0));
    gc.fillRect(Rect(10, 10, 20, 20));
    // The drawing covers its own shadow; the shadow shows up and to the right.
    EXPECT_TRUE(pwtest::near(premultiplied(surface.pixelAt(20, 60 - 1 - 20)), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(pwtest::near(premultiplied(surface.pixelAt(35, 60 - 1 - 35)), {0, 0, 255, 255}, 0));
    EXPECT_EQ(alphaAt(surface, 35, 5), 0);

    // A blurred shadow fades across its edge.
    BitmapSurface blurred(60, 60);
    blurred.context().setShadow(pf::Size(0, -30), 8, Color(0, 0, 0, 1));
    blurred.context().fillRect(Rect(20, 35, 20, 20));
    const int inside = alphaAt(blurred, 30, 15);
    const int edge = alphaAt(blurred, 40, 15);
    const int outside = alphaAt(blurred, 44, 15);
    EXPECT_GT(inside, 240);
    EXPECT_NEAR(edge, 128, 20);
    EXPECT_GT(outside, 0);
    EXPECT_LT(outside, edge);
}

// The shadow of a stroke is cast by the whole pen: its caps and its dash gaps show in it.
TEST(GraphicsContext, StrokeShadowFollowsThePen) {
    BitmapSurface surface(60, 30);
    GraphicsContext& gc = surface.context();
    gc.setShadow(pf::Size(0, -12), 0, Color(0, 0, 1, 1));
    gc.setLineWidth(6);
    gc.setLineCap(pf::LineCap::Round);
    gc.setLineDash(0, std::vector<double>{10, 10});
    gc.strokePath(segment({0, 20}, {60, 20}));
    surface.image().qImage().save(QString::fromStdString(pwtest::outputPath("dashed-shadow.png")));
    for (const int y : {20, 8}) { // the stroke, then its shadow
        SCOPED_TRACE(y);
        EXPECT_EQ(alphaAt(surface, 5, y), 255);
        EXPECT_GT(alphaAt(surface, 11, y), 0); // the round cap beyond the dash's end
        EXPECT_EQ(alphaAt(surface, 16, y), 0); // the gap
    }
}

TEST(GraphicsContext, TransparencyLayerCastsOneShadowWithItsAlphaAndBlend) {
    BitmapSurface surface(60, 60);
    GraphicsContext& gc = surface.context();
    gc.setShadow(pf::Size(15, -15), 0, Color(0, 0, 0, 0.5f));
    gc.setAlpha(0.5);
    gc.beginTransparencyLayer();
    EXPECT_EQ(gc.alpha(), 1.0);
    gc.setFillColor(Color(1, 0, 0));
    gc.fillRect(Rect(10, 10, 20, 20));
    gc.fillRect(Rect(20, 20, 20, 20));
    gc.restoreGState(); // unbalanced inside the layer: ignored
    gc.endTransparencyLayer();
    gc.endTransparencyLayer(); // unbalanced: ignored
    EXPECT_EQ(gc.alpha(), 0.5);

    // Where the two squares' shadows would overlap, one shadow: 0.5 * 0.5 alpha, not more.
    EXPECT_NEAR(alphaAt(surface, 40, 10), 64, 1);
    EXPECT_NEAR(alphaAt(surface, 28, 3), 64, 1);
    // The overlap of the squares is drawn once at the layer's alpha.
    EXPECT_TRUE(pwtest::near(premultiplied(surface.pixelAt(25, 60 - 1 - 25)), {128, 0, 0, 128}, 1));
    EXPECT_TRUE(gc.isValid());
}

TEST(GraphicsContext, LayerBlendsWhenItEnds) {
    BitmapSurface surface(4, 4);
    GraphicsContext& gc = surface.context();
    gc.setFillColor(Color(0.5f, 0.5f, 0.5f));
    gc.fillRect(Rect(0, 0, 4, 4));
    gc.setBlendMode(BlendMode::Multiply);
    gc.beginTransparencyLayer();
    EXPECT_EQ(gc.blendMode(), BlendMode::Normal);
    gc.setFillColor(Color(1, 0, 0));
    gc.fillRect(Rect(0, 0, 4, 4));
    gc.endTransparencyLayer();
    EXPECT_TRUE(pwtest::near(premultiplied(surface.pixelAt(1, 1)), {128, 0, 0, 255}, 1));
}

TEST(GraphicsContext, GradientExtendsOnlyTheAskedEnds) {
    const std::vector<pf::GradientStop> stops = {{1.0, Color(1, 1, 1)}, {0.0, Color(0, 0, 0)}};
    struct Case {
        bool extendStart, extendEnd;
        int alphaBefore, alphaAfter;
    } cases[] = {
        {false, false, 0, 0}, {true, false, 255, 0}, {false, true, 0, 255}, {true, true, 255, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.extendStart << c.extendEnd);
        BitmapSurface surface(40, 4);
        GraphicsContext& gc = surface.context();
        gc.drawLinearGradient(stops, {10, 0}, {30, 0}, c.extendStart, c.extendEnd);
        EXPECT_EQ(alphaAt(surface, 3, 1), c.alphaBefore);
        EXPECT_EQ(alphaAt(surface, 36, 1), c.alphaAfter);
        // Stops were sorted: dark at the start, light at the end.
        const Rgba mid = premultiplied(surface.pixelAt(20, 1));
        EXPECT_NEAR(mid.r, 128, 8);
        EXPECT_LT(premultiplied(surface.pixelAt(12, 1)).r, mid.r);
    }
    BitmapSurface radial(40, 40);
    radial.context().drawRadialGradient(stops, {20, 20}, 0, {20, 20}, 10, false, false);
    EXPECT_EQ(alphaAt(radial, 20, 20), 255);
    EXPECT_EQ(premultiplied(radial.pixelAt(20, 19)).r < 30, true);
    EXPECT_EQ(alphaAt(radial, 35, 20), 0);
}

TEST(GraphicsContext, ImageLandsUprightInItsRect) {
    pf::Image image(2, 2);
    uint32_t* pixels = reinterpret_cast<uint32_t*>(image.bits());
    pixels[0] = 0xffff0000; // top left red
    pixels[1] = 0xff00ff00;
    pixels[image.bytesPerRow() / 4] = 0xff0000ff; // bottom left blue
    pixels[image.bytesPerRow() / 4 + 1] = 0xffffffff;
    BitmapSurface surface(20, 20);
    surface.context().drawImage(Rect(0, 0, 20, 20), image);
    surface.context().drawImage(Rect(0, 0, 20, 20), pf::Image()); // null: nothing
    EXPECT_EQ(surface.pixelAt(2, 2), 0xffff0000u);                // device top left
    EXPECT_EQ(surface.pixelAt(2, 17), 0xff0000ffu);               // device bottom left
}

TEST(GraphicsContext, ImageCastsItsShadowBeyondItsRect) {
    // A red picture with a transparent right column.
    QImage red(4, 4, QImage::Format_ARGB32_Premultiplied);
    red.fill(0xffff0000);
    for (int y = 0; y < 4; ++y)
        red.setPixel(3, y, 0);
    BitmapSurface surface(60, 60);
    GraphicsContext& gc = surface.context();
    gc.setShadow(pf::Size(10, 10), 0, Color(0, 0, 1, 1));
    gc.drawImage(Rect(10, 10, 20, 20), pf::Image(red));
    EXPECT_TRUE(pwtest::near(premultiplied(surface.pixelAt(15, 60 - 1 - 15)), {255, 0, 0, 255}, 0));
    // The shadow follows the picture's own alpha, outside the rect as well as inside it.
    EXPECT_TRUE(pwtest::near(premultiplied(surface.pixelAt(31, 60 - 1 - 33)), {0, 0, 255, 255}, 0));
    EXPECT_EQ(alphaAt(surface, 38, 25), 0);
    EXPECT_EQ(alphaAt(surface, 5, 5), 0);
}

TEST(GraphicsContext, SaveRestoreCoversTheWholeState) {
    BitmapSurface surface(10, 10);
    GraphicsContext& gc = surface.context();
    const pf::AffineTransform base = gc.getCTM();
    gc.saveGState();
    gc.translateCTM(5, 5);
    gc.setFillColor(Color(1, 0, 0));
    gc.setAlpha(0.25);
    gc.setBlendMode(BlendMode::Screen);
    gc.setShadow(pf::Size(1, 1), 1, Color::black());
    gc.setLineWidth(0);
    gc.setLineCap(pf::LineCap::Square);
    gc.setLineJoin(pf::LineJoin::Round);
    gc.setMiterLimit(2);
    gc.setLineDash(1, std::vector<double>{2, 3});
    EXPECT_EQ(gc.lineDash(), (std::vector<double>{2, 3}));
    EXPECT_EQ(gc.lineDashPhase(), 1.0);
    gc.restoreGState();
    gc.restoreGState(); // unbalanced: ignored
    EXPECT_EQ(gc.getCTM(), base);
    EXPECT_EQ(gc.fillColor(), Color::black());
    EXPECT_EQ(gc.alpha(), 1.0);
    EXPECT_EQ(gc.blendMode(), BlendMode::Normal);
    EXPECT_EQ(gc.lineWidth(), 1.0);
    EXPECT_EQ(gc.lineCap(), pf::LineCap::Butt);
    EXPECT_EQ(gc.lineJoin(), pf::LineJoin::Miter);
    EXPECT_EQ(gc.miterLimit(), 10.0);
    EXPECT_TRUE(gc.lineDash().empty());
    gc.setAlpha(2.0);
    EXPECT_EQ(gc.alpha(), 1.0);
}

TEST(GraphicsContext, BadInputNeverBreaksLaterDrawing) {
    const std::vector<std::pair<const char*, std::function<void(GraphicsContext&)>>> bad = {
        {"singular concat",
         [](GraphicsContext& gc) { gc.concatCTM(pf::AffineTransform(1, 2, 2, 4, 0, 0)); }},
        {"zero scale", [](GraphicsContext& gc) { gc.scaleCTM(0, 1); }},
        {"tiny scale", [](GraphicsContext& gc) { gc.scaleCTM(1e-200, 1e-200); }},
        {"NaN translate", [](GraphicsContext& gc) { gc.translateCTM(NaN, 0); }},
        {"infinite scale", [](GraphicsContext& gc) { gc.scaleCTM(Inf, 1); }},
        {"NaN rotate", [](GraphicsContext& gc) { gc.rotateCTM(NaN); }},
        {"NaN line width", [](GraphicsContext& gc) { gc.setLineWidth(NaN); }},
        {"NaN miter", [](GraphicsContext& gc) { gc.setMiterLimit(NaN); }},
        {"NaN path",
         [](GraphicsContext& gc) {
             PlatformPath path = segment({0, 0}, {NaN, 5});
             path.lineTo({3, 3});
             gc.fill(path);
             gc.stroke(path);
             // Clipping to nothing hides everything until the state is restored.
             gc.saveGState();
             gc.addClip(path);
             gc.restoreGState();
         }},
        {"overflowing scales",
         [](GraphicsContext& gc) {
             gc.scaleCTM(1e200, 1e200);
             gc.scaleCTM(1e200, 1e200);
             gc.fillRect(Rect(1e30f, 0, 5, 5));
             gc.scaleCTM(1e-200, 1e-200);
         }},
        {"gradients under a near-singular transform",
         [](GraphicsContext& gc) {
             // The fuzzer's 14-byte finding (its seed near_singular_gradient): cairo could not
             // rasterise the gradient and failed for good.
             gc.saveGState();
             gc.scaleCTM(3, 100);
             gc.scaleCTM(3, 100);
             gc.scaleCTM(3, 1e-10);
             const pf::GradientStop stops[] = {{0, Color(1, 0, 0)}, {1e-10, Color(0, 0, 1)}};
             gc.drawLinearGradient(stops, {1000, 0}, {0, 0}, false, false);
             gc.drawRadialGradient(stops, {0, 0}, 0, {1, 1}, 5, true, true);
             gc.restoreGState();
             // Sound scales, but the drawn area lies 1e13 gradient units away.
             gc.saveGState();
             gc.translateCTM(1e9, 1e9);
             gc.scaleCTM(1e-4, 1e-4);
             gc.drawLinearGradient(stops, {-1000, 0}, {1000, 0}, true, true);
             gc.restoreGState();
         }},
        {"NaN rect", [](GraphicsContext& gc) { gc.fillRect(Rect(NAN, 0, 5, 5)); }},
        {"NaN gradient",
         [](GraphicsContext& gc) {
             const pf::GradientStop stops[] = {{NaN, Color::black()}};
             gc.drawLinearGradient(stops, {0, 0}, {NaN, 1}, true, true);
             gc.drawRadialGradient(stops, {0, 0}, -1, {0, 0}, NaN, true, true);
             gc.drawLinearGradient({}, {0, 0}, {1, 1}, true, true);
         }},
        {"NaN shadow",
         [](GraphicsContext& gc) {
             gc.setShadow(pf::Size(NAN, INFINITY), NaN, Color(NAN, 0, 0, 1));
             gc.fillRect(Rect(1, 1, 2, 2));
             gc.clearShadow();
         }},
        {"NaN colour and alpha",
         [](GraphicsContext& gc) {
             gc.setFillColor(Color(NAN, NAN, NAN, NAN));
             gc.setAlpha(NaN);
             gc.fillRect(Rect(1, 1, 2, 2));
             gc.setAlpha(1);
             gc.setFillColor(Color::black());
         }},
        {"NaN image rect",
         [](GraphicsContext& gc) { gc.drawImage(Rect(0, NAN, 4, 4), pf::Image(2, 2)); }},
        {"image wider than cairo holds",
         [](GraphicsContext& gc) { gc.drawImage(Rect(0, 0, 4, 4), pf::Image(40000, 2)); }},
        {"shadowed image squashed under a near-singular transform",
         [](GraphicsContext& gc) {
             // The fuzzer's 20-byte finding (its seed squashed_shadowed_image): a millionth of
             // a pixel a row, which cairo's shadow mask could not sample.
             gc.saveGState();
             gc.scaleCTM(3, 100);
             gc.scaleCTM(3, 100);
             gc.scaleCTM(3, 1e-10);
             gc.setShadow(pf::Size(0, 1), 2, Color::black());
             gc.drawImage(Rect(0, 0, 1, 3), pf::Image(3, 3));
             gc.restoreGState();
         }},
        {"failed surface",
         [](GraphicsContext& gc) {
             const pf::CairoSurfaceHandle failed(
                 cairo_image_surface_create(CAIRO_FORMAT_ARGB32, -1, 1));
             gc.drawSurface(Rect(0, 0, 4, 4), failed.get(), 1, 1);
             gc.drawSurface(Rect(0, 0, 4, 4), nullptr, 1, 1);
         }},
    };
    for (const auto& [name, call] : bad) {
        SCOPED_TRACE(name);
        BitmapSurface surface(10, 10);
        GraphicsContext& gc = surface.context();
        call(gc);
        // A subpath that is sound still draws next to the bad one.
        PlatformPath path = segment({0, 0}, {NaN, 0});
        path.moveTo({0, 0});
        path.lineTo({10, 0});
        path.lineTo({10, 10});
        path.lineTo({0, 10});
        gc.setFillColor(Color::black());
        gc.fill(path);
        EXPECT_TRUE(gc.isValid());
        EXPECT_EQ(cairo_status(gc.cairoContext()), CAIRO_STATUS_SUCCESS);
        EXPECT_EQ(alphaAt(surface, 8, 1), 255);
    }
}

TEST(GraphicsContext, ContainmentUnderEachDrawingMode) {
    BitmapSurface surface(10, 10);
    GraphicsContext& gc = surface.context();
    // A ring: two concentric squares wound the same way, so the rules disagree inside.
    PlatformPath ring = PlatformPath::rect(Rect(0, 0, 100, 100));
    ring.appendRect(Rect(25, 25, 50, 50));
    gc.setLineWidth(10);
    gc.beginPath();
    gc.addRect(Rect(1, 1, 2, 2)); // the caller's path survives the tests
    struct Case {
        pf::PathDrawingMode mode;
        PointD point;
        bool inside;
    } cases[] = {
        {pf::PathDrawingMode::Fill, {50, 50}, true},
        {pf::PathDrawingMode::EOFill, {50, 50}, false},
        {pf::PathDrawingMode::EOFill, {10, 50}, true},
        {pf::PathDrawingMode::Stroke, {50, 50}, false},
        {pf::PathDrawingMode::Stroke, {104, 50}, true},
        {pf::PathDrawingMode::Stroke, {106, 50}, false},
        {pf::PathDrawingMode::Fill, {104, 50}, false},
        {pf::PathDrawingMode::FillStroke, {104, 50}, true},
        {pf::PathDrawingMode::EOFillStroke, {50, 50}, false},
        {pf::PathDrawingMode::EOFillStroke, {77, 50}, true},
        {pf::PathDrawingMode::Stroke, {NaN, 50}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " at " << c.point.x);
        EXPECT_EQ(gc.pathContainsPoint(ring, c.point, c.mode), c.inside);
    }
    // A hairline is one device pixel wide whatever the scale.
    gc.scaleCTM(10, 10);
    gc.setLineWidth(0);
    EXPECT_TRUE(gc.pathContainsPoint(ring, {100.04, 50}, pf::PathDrawingMode::Stroke));
    EXPECT_FALSE(gc.pathContainsPoint(ring, {100.2, 50}, pf::PathDrawingMode::Stroke));
    // The path was built before the scale, so it stays the small square.
    gc.fillPath();
    EXPECT_EQ(alphaAt(surface, 2, 2), 255);
    EXPECT_EQ(alphaAt(surface, 5, 5), 0);
}

TEST(GraphicsContext, StrokeUsesThePathsSettingsStrokePathTheContexts) {
    PlatformPath thin = segment({0, 10}, {20, 10});
    thin.setLineWidth(2);
    BitmapSurface surface(20, 20);
    GraphicsContext& gc = surface.context();
    gc.setLineWidth(10);
    gc.stroke(thin);
    EXPECT_EQ(alphaAt(surface, 5, 10), 255);
    EXPECT_EQ(alphaAt(surface, 5, 13), 0);
    EXPECT_EQ(gc.lineWidth(), 10.0);
    gc.strokePath(thin);
    EXPECT_EQ(alphaAt(surface, 5, 13), 255);
}

TEST(GraphicsContext, CurrentContextFollowsScopes) {
    EXPECT_EQ(GraphicsContext::current(), nullptr);
    BitmapSurface a(1, 1), b(1, 1);
    {
        GraphicsContext::CurrentContextScope outer(&a.context());
        {
            GraphicsContext::CurrentContextScope inner(&b.context());
            EXPECT_EQ(GraphicsContext::current(), &b.context());
        }
        EXPECT_EQ(GraphicsContext::current(), &a.context());
        // Another thread's scope is its own: it neither sees nor replaces this one.
        GraphicsContext* seenThere = &a.context();
        std::thread other([&] {
            seenThere = GraphicsContext::current();
            GraphicsContext::CurrentContextScope there(&b.context());
        });
        other.join();
        EXPECT_EQ(seenThere, nullptr);
        EXPECT_EQ(GraphicsContext::current(), &a.context());
    }
    EXPECT_EQ(GraphicsContext::current(), nullptr);
}

// Seeded sequences of every kind of call with extreme arguments (NaN, infinities, 1e300,
// 1e-300, ...) must never put cairo into its error state, on a bitmap or a PDF page. A smoke run:
// the fuzzer graphicscontext makes such calls without end.
TEST(GraphicsContext, ExtremeArgumentsNeverBreakCairo) {
    std::mt19937 random(7);
    const pwtest::NextChoice next = [&] { return static_cast<uint32_t>(random()); };
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        BitmapSurface bitmap(32, 32);
        pf::PdfSurface pdf(pf::Size(50, 50));
        GraphicsContext& gc = round % 5 == 0 ? pdf.context() : bitmap.context();
        for (int step = 0; step < 40; ++step) {
            const int call = pwtest::makeGraphicsContextCall(gc, next);
            ASSERT_EQ(cairo_status(gc.cairoContext()), CAIRO_STATUS_SUCCESS)
                << "step " << step << ", call " << call;
        }
        gc.unwind();
        ASSERT_EQ(cairo_status(gc.cairoContext()), CAIRO_STATUS_SUCCESS);
    }
}

// Inputs the fuzzer graphicscontext found to break a page, replayed as it makes its calls: the
// first byte picks a 16-point PDF page (a multiple of five) or a bitmap.
TEST(GraphicsContext, FuzzerFindingsLeaveTheContextUsable) {
    const QByteArray findings[] = {
        // A shadowed transparency layer, then gradients under a near-singular scale, on a page.
        QByteArray::fromBase64("APn/////AQQMDQQMDQQMDwwADwUADQ0PAQQMDQQMDQ4JAQGuDAF+hGflRtU+yOKhJ"
                               "XvbJQQMDwwAD2ybPk+7SQWBRu9wD/lTCQE="),
        QByteArray::fromBase64("APn/////AQQMDQQMDQQMDwwADwUADQ0P//vz8vvz8voJAQGuDAF+hGflRtU+yOKhJ"
                               "XvbJQQMDwwAD2ybPk+7SQWBRu9wD/lTCQE="),
        // A shadowed image squashed under a near-singular scale, on a bitmap: the calls differ
        // unless the choices are taken in the fuzzer's order.
        QByteArray::fromBase64("AQQMDQQMDQQM/wmIAXwGiIiIAXw="),
        // The same squashed image, found so among shadowed layers and gradients: it failed only
        // in the fuzzer's build while the calls took their choices in each compiler's order.
        QByteArray::fromBase64(
            "AQQMDQQMDQQMDwz5////AIiIiIiIiIiIiIiIiIiIiIiIiIiIiIiIiH8BAAAAAAAABWEADQ0PDgkMDQQM"
            "DwwADwUADQ0PAAAAAAAHAAAAAQAAAAkAAAwBEQAADQ0PDgkADQ0NDgkBAQwBEQAADwwADwUADQClTQBH"
            "3mNsDoBslerXQk0J//////+IiIiIiIiIiIiIiIiIiIiIiIiIiIgBfDgBfoRnW+VG1T7I4qEle9slBAwP"
            "fkbvcA8ADwU="),
        // On a page, a layer casting a shadow holds a drawing in another blend mode made under
        // a near-singular scale: the layer's rasterised shadow must not fail on it.
        QByteArray::fromBase64("APn///8BBAwNBAwNDoMEDINn4gEB4gEBBAwP4gEB"),
    };
    for (const QByteArray& finding : findings) {
        std::optional<BitmapSurface> bitmap;
        std::optional<pf::PdfSurface> pdf;
        if (uint8_t(finding[0]) % 5 == 0)
            pdf.emplace(pf::Size(16, 16));
        else
            bitmap.emplace(16, 16);
        GraphicsContext& gc = pdf ? pdf->context() : bitmap->context();
        qsizetype at = 1;
        const pwtest::NextChoice next = [&]() -> uint32_t {
            return at < finding.size() ? uint8_t(finding[at++]) : 0;
        };
        for (int step = 0; at < finding.size(); ++step) {
            const int call = pwtest::makeGraphicsContextCall(gc, next, {2.0, 1000.0});
            ASSERT_TRUE(gc.isValid()) << "step " << step << ", call " << call;
        }
        gc.unwind();
        EXPECT_TRUE(gc.isValid());
    }
}

// A glyph run is written into a page as text under any transform the page accepts, or refused
// (the caller fills its outlines) where the font cannot be scaled so: clear words under a
// near-singular scale, whose source of their own must not fail the page, and runs too large for
// the font scaler, in a layer whose shadow is rasterised or not. What is drawn after them still
// reaches the page.
TEST(GraphicsContext, GlyphRunsUnderExtremeScalesLeaveThePageUsable) {
    const QRawFont font(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 12);
    if (!font.isValid())
        GTEST_SKIP() << "DejaVu Sans is not installed";
    const QList<quint32> glyphs = font.glyphIndexesForString(QStringLiteral("ok"));
    const std::vector<QPointF> positions = {{1, 12}, {8, 12}};
    struct Case {
        const char* name;
        double scaleX, scaleY;
        bool shadowedLayer;
        pf::Color color;
        bool shownAsText;
    };
    const pf::Color clear = pf::Color::clear(), black = pf::Color::black();
    const Case cases[] = {
        {"clear, squashed", 9, 1e-10, false, clear, true},
        {"clear, squashed in a shadowed layer", 9, 1e-10, true, clear, true},
        {"clear, squashed across", 1e-10, 9, true, clear, true},
        {"clear, squashed both ways", 1e-7, 1e-7, true, clear, true},
        {"large", 1500, 1500, false, black, true},
        {"too large for the scaler", 1e4, 1e4, false, black, false},
        {"clear, too large for the scaler", 1e6, 1e6, false, clear, false},
        {"too large in a shadowed layer", 1e6, 1e6, true, black, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pf::PdfSurface pdf(pf::Size(16, 16));
        GraphicsContext& gc = pdf.context();
        if (c.shadowedLayer) {
            gc.setShadow(pf::Size(2, 2), 1, pf::Color(0, 0, 0, 1));
            gc.beginTransparencyLayer();
        }
        gc.saveGState();
        gc.scaleCTM(c.scaleX, c.scaleY);
        gc.setFillColor(c.color);
        EXPECT_EQ(gc.showGlyphs(font, glyphs, positions, QStringLiteral("ok")), c.shownAsText);
        gc.restoreGState();
        if (c.shadowedLayer)
            gc.endTransparencyLayer();
        ASSERT_TRUE(gc.isValid());
        gc.fillRect(pf::Rect(0, 0, 4, 4));
        EXPECT_TRUE(gc.isValid());
    }
}

// Geometry far beyond cairo's coordinate range still draws its visible part correctly.
TEST(GraphicsContext, FarGeometryDrawsItsVisiblePart) {
    BitmapSurface surface(20, 20);
    GraphicsContext& gc = surface.context();
    // Even-odd over two huge overlapping squares: the strip where both lie stays empty.
    PlatformPath squares = PlatformPath::rect(Rect(-1e9f, -1e9f, 2e9f, 2e9f));
    squares.appendRect(Rect(-1e9f, 10, 2e9f, 2e9f));
    squares.setWindingRule(pf::WindingRule::EvenOdd);
    gc.fill(squares);
    EXPECT_EQ(alphaAt(surface, 5, 5), 255);
    EXPECT_EQ(alphaAt(surface, 5, 15), 0);

    // A line across the page from far away on both sides, stroked 2 wide.
    BitmapSurface lines(20, 20);
    lines.context().setLineWidth(2);
    lines.context().strokePath(segment({-1e12, 5}, {1e12, 5}));
    // A closed triangle whose far corner is out of range keeps its join where it shows.
    PlatformPath wedge;
    wedge.moveTo({2, 12});
    wedge.lineTo({1e12, 14});
    wedge.lineTo({2, 16});
    wedge.closePath();
    lines.context().strokePath(wedge);
    EXPECT_EQ(alphaAt(lines, 10, 5), 255);
    EXPECT_EQ(alphaAt(lines, 10, 9), 0);
    EXPECT_EQ(alphaAt(lines, 10, 12), 255);
    EXPECT_EQ(alphaAt(lines, 10, 14), 0);  // inside the wedge: stroked, not filled
    EXPECT_EQ(alphaAt(lines, 2, 14), 255); // the closing side
    EXPECT_TRUE(lines.context().isValid());
}

// The draw count tells a caller whether a drawing touched the pixels at all (the canvas skips
// compositing an overlay pass that did not): every kind of drawing counts, state alone not.
TEST(GraphicsContext, EveryDrawingAndNothingElseCounts) {
    const std::vector<pf::GradientStop> stops = {{0.0, Color(0, 0, 0)}, {1.0, Color(1, 1, 1)}};
    pf::Image image(2, 2);
    struct Case {
        const char* what;
        std::function<void(GraphicsContext&)> call;
        bool draws;
    };
    const Case cases[] = {
        {"fill", [](GraphicsContext& c) { c.fillRect(Rect(2, 2, 5, 5)); }, true},
        {"stroke", [](GraphicsContext& c) { c.strokeRect(Rect(2, 2, 5, 5)); }, true},
        {"hairline",
         [](GraphicsContext& c) {
             c.setLineWidth(0);
             c.strokeRect(Rect(2, 2, 5, 5));
         },
         true},
        {"gradient",
         [&](GraphicsContext& c) {
             c.drawLinearGradient(stops, {0, 0}, {10, 0}, true, true);
         },
         true},
        {"image", [&](GraphicsContext& c) { c.drawImage(Rect(0, 0, 4, 4), image); }, true},
        {"layer",
         [](GraphicsContext& c) {
             c.beginTransparencyLayer();
             c.endTransparencyLayer();
         },
         true},
        {"state, path and clip",
         [](GraphicsContext& c) {
             c.saveGState();
             c.setFillColor(Color(1, 0, 0));
             c.translateCTM(3, 3);
             c.beginPath();
             c.addRect(Rect(0, 0, 4, 4));
             c.clipToRect(Rect(0, 0, 8, 8));
             c.restoreGState();
         },
         false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        BitmapSurface surface(16, 16);
        GraphicsContext& context = surface.context();
        const uint64_t before = context.drawCount();
        test.call(context);
        EXPECT_EQ(context.drawCount() != before, test.draws);
    }
}

// A layer's shadow kept between screen drawings is blurred again only when the layer's pixels
// or the blur change, and shows what a shadow made afresh shows, also where a clip cuts it.
TEST(GraphicsContext, AKeptShadowIsBlurredAgainOnlyWhenItsLayerChanges) {
    struct Step {
        const char* what;
        double dx, dy;
        float red;
        double blur;
        Rect clip;
        int masksMade;
    } steps[] = {
        {"first drawing", 0, 0, 1, 6, Rect(0, 0, 80, 80), 1},
        {"the same, cut by a clip", 0, 0, 1, 6, Rect(0, 0, 35, 80), 1},
        {"moved by whole pixels", 5, -3, 1, 6, Rect(20, 10, 40, 50), 1},
        {"moved by half a pixel", 5.5, -3, 1, 6, Rect(0, 0, 80, 80), 2},
        {"another colour", 5.5, -3, 0.2f, 6, Rect(0, 0, 80, 80), 3},
        {"another blur", 5.5, -3, 0.2f, 10, Rect(0, 0, 80, 80), 4},
    };
    pf::KeptShadow kept;
    const auto draw = [](const Step& step, pf::KeptShadow* keep) {
        auto surface = std::make_unique<BitmapSurface>(80, 80);
        GraphicsContext& gc = surface->context();
        gc.setDrawingToScreen(true);
        gc.clipToRect(step.clip);
        gc.translateCTM(step.dx, step.dy);
        gc.setShadow(pf::Size(4, -4), step.blur, Color(0, 0, 0, 0.6f));
        const Rect bounds(20.3f, 25.6f, 30, 25);
        gc.beginTransparencyLayer(bounds, keep);
        gc.setFillColor(Color(step.red, 0.5f, 0, 1));
        gc.fillRect(bounds);
        gc.setStrokeColor(Color(0, 0, 1, 1));
        gc.setLineWidth(2);
        gc.strokeRect(pf::insetRect(bounds, 4, 4));
        gc.endTransparencyLayer();
        gc.unwind();
        return surface;
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const auto withKept = draw(step, &kept);
        const auto afresh = draw(step, nullptr);
        EXPECT_EQ(kept.masksMade(), step.masksMade);
        EXPECT_LE(pwtest::largestDifference(withKept->image().qImage(), afresh->image().qImage()),
                  1);
    }
}
