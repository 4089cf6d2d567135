// KVBezierPath drawn through the graphics layer into a bitmap: fill, even-odd, clip and stroke.
#include "geometry/KVBezierPath.h"

#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/GraphicsContext.h"
#include "tests/support/TestSupport.h"

#include <QImage>

#include <cstdint>
#include <limits>

namespace {

constexpr uint32_t transparent = 0x00000000;
constexpr uint32_t red = 0xffff0000;
constexpr uint32_t blue = 0xff0000ff;

// A 100 x 100 point page at 72 dpi: pixel (x, y) from the top left covers the point
// (x + 0.5, 99.5 - y) of the y-up page.
class DrawingTest : public ::testing::Test {
protected:
    pf::BitmapSurface surface{100, 100};
    pf::GraphicsContext& context = surface.context();

    uint32_t pixelAtPoint(float x, float y) {
        return surface.pixelAt(static_cast<int>(x), 99 - static_cast<int>(y));
    }
    void save(const char* name) { surface.image().qImage().save(pwtest::outputPath(name).c_str()); }
};

TEST_F(DrawingTest, FillFollowsTheWindingRuleInYUpSpace) {
    ASSERT_TRUE(surface.isValid());
    KVBezierPath path = KVBezierPath::bezierPathFromStringPathDescrition(
        "M 10 10 L 90 10 L 90 60 L 10 60 Z M 30 20 L 70 20 L 70 50 L 30 50 Z");
    context.setFillColor({1, 0, 0, 1});
    path.fill(context);
    EXPECT_EQ(pixelAtPoint(50, 35), red); // both squares run the same way: no hole
    EXPECT_EQ(pixelAtPoint(15, 15), red);
    EXPECT_EQ(pixelAtPoint(50, 80), transparent); // above the shape (y up)
    EXPECT_EQ(pixelAtPoint(5, 5), transparent);

    path.setWindingRule(KVEvenOddWindingRule);
    context.setFillColor({0, 0, 1, 1});
    path.fill(context); // the cached path is reused with the new rule
    EXPECT_EQ(pixelAtPoint(15, 15), blue);
    EXPECT_EQ(pixelAtPoint(50, 35), red); // the hole shows what was there
    save("kvbezierpath-fill.png");
}

TEST_F(DrawingTest, ClipLimitsLaterDrawing) {
    const KVBezierPath oval = KVBezierPath::bezierPathWithOvalInRect({0, 0, 100, 100});
    context.saveGState();
    oval.addClip(context);
    context.setFillColor({1, 0, 0, 1});
    KVBezierPath::bezierPathWithRect({0, 0, 100, 100}).fill(context);
    context.restoreGState();
    EXPECT_EQ(pixelAtPoint(50, 50), red);
    EXPECT_EQ(pixelAtPoint(50, 2), red);
    EXPECT_EQ(pixelAtPoint(3, 3), transparent);
    EXPECT_EQ(pixelAtPoint(97, 97), transparent);

    // The clip ended with the restore.
    context.setFillColor({0, 0, 1, 1});
    KVBezierPath::bezierPathWithRect({0, 0, 10, 10}).fill(context);
    EXPECT_EQ(pixelAtPoint(3, 3), blue);
    save("kvbezierpath-clip.png");
}

TEST_F(DrawingTest, StrokeUsesTheContextsLineSettings) {
    const KVBezierPath line = KVBezierPath::bezierPathFromStringPathDescrition("M 10 50 L 90 50");
    context.setStrokeColor({1, 0, 0, 1});
    context.setLineWidth(10);
    line.stroke(context);
    EXPECT_EQ(pixelAtPoint(50, 53), red);
    EXPECT_EQ(pixelAtPoint(50, 47), red);
    EXPECT_EQ(pixelAtPoint(50, 58), transparent);
    EXPECT_EQ(pixelAtPoint(5, 50), transparent); // butt caps
}

TEST_F(DrawingTest, UnusablePathsDrawNothingAndLeaveTheContextWorking) {
    KVBezierPath broken =
        KVBezierPath::bezierPathFromStringPathDescrition("M 0 0 L 1e39 5 L 0 100 Z");
    context.setFillColor({1, 0, 0, 1});
    broken.fill(context);
    const pf::Point nanPoint[1] = {{std::numeric_limits<float>::quiet_NaN(), 0}};
    broken.setAssociatedPoints(nanPoint, 1);
    broken.fill(context);
    broken.stroke(context);
    KVBezierPath().fill(context);
    EXPECT_EQ(pixelAtPoint(1, 50), transparent);

    KVBezierPath::bezierPathWithRect({0, 0, 100, 100}).fill(context);
    EXPECT_EQ(pixelAtPoint(50, 50), red);
    EXPECT_TRUE(context.isValid());
}

// Output that draws each path once builds its platform path for the call: the pixels are those
// of a path drawn from its cache, whatever the winding rule, the clip or an open subpath.
TEST_F(DrawingTest, PathsDrawnWithoutKeepingACacheDrawTheSame) {
    const auto draw = [](pf::GraphicsContext& on) {
        KVBezierPath holed = KVBezierPath::bezierPathFromStringPathDescrition(
            "M 10 10 L 90 10 L 90 60 L 10 60 Z M 30 20 L 70 20 L 70 50 L 30 50 Z");
        holed.setWindingRule(KVEvenOddWindingRule);
        on.setFillColor({1, 0, 0, 1});
        holed.fill(on);
        on.saveGState();
        KVBezierPath::bezierPathWithOvalInRect({50, 50, 50, 50}).addClip(on);
        on.setFillColor({0, 0, 1, 1});
        KVBezierPath::bezierPathWithRect({0, 0, 100, 100}).fill(on);
        on.restoreGState();
        on.setStrokeColor({0, 1, 0, 1});
        on.setLineWidth(3);
        KVBezierPath::bezierPathFromStringPathDescrition("L 90 95 C 50 50 20 80 5 70").stroke(on);
    };
    draw(context);
    pf::BitmapSurface transient{100, 100};
    {
        KVBezierPath::TransientDrawingScope scope;
        draw(transient.context());
    }
    EXPECT_EQ(transient.image().qImage(), surface.image().qImage());
    EXPECT_NE(surface.pixelAt(50, 30), transparent);
}

} // namespace
