// Gradient fills of a path probed in a bitmap: colours, degenerate extents, clip and state.
#include "geometry/KVBezierPath.h"

#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/GraphicsContext.h"
#include "tests/platform/PixelProbe.h"
#include "tests/support/TestSupport.h"

#include <cmath>

namespace {

using pwtest::Rgba;

constexpr pf::Color kRed{1, 0, 0, 1};
constexpr pf::Color kBlue{0, 0, 1, 1};

Rgba rgba(const pf::Color& c) {
    return {
        static_cast<int>(std::lround(c.red * 255)), static_cast<int>(std::lround(c.green * 255)),
        static_cast<int>(std::lround(c.blue * 255)), static_cast<int>(std::lround(c.alpha * 255))};
}

// Red and blue mixed with weight w of red.
Rgba redBlue(double w) {
    return rgba({static_cast<float>(w), 0, static_cast<float>(1 - w), 1});
}

// A 100 x 100 point page at 72 dpi, y up: the pixel holding the point (x, y).
class GradientFillTest : public ::testing::Test {
protected:
    pf::BitmapSurface surface{100, 100};
    pf::GraphicsContext& context = surface.context();
    const KVBezierPath page = KVBezierPath::bezierPathWithRect({0, 0, 100, 100});

    Rgba at(float x, float y) {
        return pwtest::premultiplied(
            surface.pixelAt(static_cast<int>(x), 99 - static_cast<int>(y)));
    }
    void expectColor(float x, float y, const Rgba& expected, int tolerance = 3) {
        const Rgba actual = at(x, y);
        EXPECT_TRUE(pwtest::near(actual, expected, tolerance))
            << "at (" << x << ", " << y << "): " << actual << " expected " << expected;
    }
    void save(const char* name) { surface.image().qImage().save(pwtest::outputPath(name).c_str()); }
};

TEST_F(GradientFillTest, LinearPutsTheEndColourAtFromAndTheStartColourAtTo) {
    page.fillGradient(context, {0, 0}, {100, 0}, kRed, kBlue, 0);
    expectColor(0.5f, 50, redBlue(0.005));
    expectColor(50.5f, 10, redBlue(0.505));
    expectColor(99.5f, 90, redBlue(0.995));
    save("gradient-linear.png");
}

TEST_F(GradientFillTest, LinearIsConstantBeyondBothEnds) {
    page.fillGradient(context, {25, 0}, {75, 0}, kRed, kBlue, 0);
    expectColor(5, 50, rgba(kBlue), 1);
    expectColor(50.5f, 50, redBlue(0.51));
    expectColor(95, 50, rgba(kRed), 1);
}

TEST_F(GradientFillTest, RadialRunsFromTheCentreToTheDistanceOfTo) {
    page.fillGradient(context, {50, 50}, {90, 50}, kRed, kBlue, 1);
    expectColor(50, 50, rgba(kRed), 6);
    expectColor(70.5f, 50.5f, redBlue(1 - std::hypot(20.5, 0.5) / 40)); // half way out
    expectColor(50.5f, 10.5f, redBlue(1 - std::hypot(0.5, 39.5) / 40)); // at the circle
    expectColor(2, 2, rgba(kBlue), 1);                                  // beyond it
}

TEST_F(GradientFillTest, OtherTypesFadeAlongAGaussianOfAThirdOfTheRadius) {
    for (int type : {2, 7, -1}) {
        SCOPED_TRACE(type);
        page.fillGradient(context, {50, 50}, {50, 95}, kRed, kBlue, type);
        expectColor(50, 50, rgba(kRed), 3);
        // The weight of the start colour at (dx, dy) from the centre, radius 45.
        auto weight = [](double dx, double dy) {
            return std::exp(-4.5 * (dx * dx + dy * dy) / (45.0 * 45.0));
        };
        expectColor(65.5f, 50.5f, redBlue(weight(15.5, 0.5))); // one deviation out
        expectColor(80.5f, 50.5f, redBlue(weight(30.5, 0.5))); // two
        expectColor(50.5f, 95.5f, redBlue(weight(0.5, 45.5))); // at the radius
        expectColor(2, 2, rgba(kBlue), 1);
    }
    save("gradient-gaussian.png");
}

TEST_F(GradientFillTest, FromEqualToTakesTheEndColourEverywhere) {
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        context.setFillColor({0, 1, 0, 1});
        page.fill(context);
        page.fillGradient(context, {50, 50}, {50, 50}, kRed, kBlue, type);
        expectColor(50, 50, rgba(kBlue), 0);
        expectColor(3, 97, rgba(kBlue), 0);
    }
}

TEST_F(GradientFillTest, OnlyThePathIsPaintedInItsOwnCoordinates) {
    // A square away from the origin: its gradient lies where the path is, whatever its bounds.
    const KVBezierPath square = KVBezierPath::bezierPathWithRect({50, 50, 40, 40});
    square.fillGradient(context, {50, 0}, {90, 0}, kRed, kBlue, 0);
    expectColor(50.5f, 70, redBlue(0.0125));
    expectColor(89.5f, 70, redBlue(0.9875));
    expectColor(25, 25, {0, 0, 0, 0}, 0);
    expectColor(95, 70, {0, 0, 0, 0}, 0);

    // Even-odd leaves the hole of a ring unpainted.
    KVBezierPath ring = KVBezierPath::bezierPathWithOvalInRect({0, 0, 40, 40});
    ring.appendBezierPathWithOvalInRect({10, 10, 20, 20});
    ring.setWindingRule(KVEvenOddWindingRule);
    ring.fillGradient(context, {0, 0}, {40, 0}, kRed, kBlue, 0);
    expectColor(20, 20, {0, 0, 0, 0}, 0);
    expectColor(5, 20, redBlue(0.14));
}

TEST_F(GradientFillTest, LeavesTheContextStateAsItWas) {
    context.setFillColor({0, 1, 0, 1});
    const KVBezierPath small = KVBezierPath::bezierPathWithRect({40, 40, 20, 20});
    small.fillGradient(context, {50, 50}, {50, 50}, kRed, kBlue, 1);
    EXPECT_EQ(context.fillColor(), pf::Color(0, 1, 0, 1));
    page.fill(context); // no clip left behind
    expectColor(5, 5, {0, 255, 0, 255}, 0);
}

} // namespace
