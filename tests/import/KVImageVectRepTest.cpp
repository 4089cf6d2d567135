// A trace layer: its bitmap's word layout, its parameters and when it traces again.
#include "import/tracing/KVImageVectRep.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Layers are built at a given size, painted through the bitmap they hand out, and then asked for a
// path, whose elements the helpers count or measure. Painting has to come before the first call of
// vectorPath, because the layer keeps that result and shows later pixels only after a parameter
// has changed. Other tests stop earlier, at the bitmap's raw words or at the parameter values.
// Where there is nothing to trace the answer is a null path, so callers have to check the pointer.
void fillSquare(pw::TraceBitmap& bitmap, int left, int bottom, int side) {
    for (int row = bottom; row < bottom + side; ++row)
        for (int x = left; x < left + side; ++x)
            bitmap.setPixel(x, row);
}

// The signed area of each subpath's polygon of nodes (positive counter-clockwise, y up).
std::vector<double> subpathAreas(const KVBezierPath& path) {
    std::vector<double> areas;
    std::vector<pf::Point> nodes;
    // Shoelace sum: the index wraps so that the last node joins the first. A unit square from (0,
    // 0) counter-clockwise sums to 0 + 1 + 1 + 0 = 2, so its area is 1. Clearing the nodes keeps
    // one subpath's points out of the next.
    const auto finish = [&] {
        double area = 0;
        for (size_t i = 0; i < nodes.size(); ++i) {
            const pf::Point a = nodes[i], b = nodes[(i + 1) % nodes.size()];
            area += double(a.x) * b.y - double(b.x) * a.y;
        }
        areas.push_back(area / 2);
        nodes.clear();
    };
    // A curve adds only its end point, so curved sides are measured as chords, which is enough for
    // the sign. A subpath that is never closed yields no area.
    for (const KVPathElement& element : path.elements()) {
        if (element.type == KVClosePathElement)
            finish();
        else
            nodes.push_back(element.endPoint());
    }
    return areas;
}

// Counts the starts of subpaths, so an open one counts here although subpathAreas would leave it
// out.
int subpathCount(const KVBezierPath& path) {
    int count = 0;
    for (const KVPathElement& element : path.elements())
        count += element.type == KVMoveToElement;
    return count;
}

} // namespace

TEST(KVImageVectRep, BitmapRowsAreWholeLibraryWordsWithTheLeftmostPixelHighest) {
    // The masks below are written for 64-bit words; another word size should stop the build, not
    // fail the expectations.
    static_assert(pw::TraceBitmap::WordBits == 64);
    struct Case {
        int width, wordsPerRow;
    };
    // The widths sit on both sides of a word's edge: 65 needs a second word for a single pixel,
    // and 129 = 2 x 64 + 1 a third.
    for (const Case c : {Case{63, 1}, Case{64, 1}, Case{65, 2}, Case{129, 3}}) {
        SCOPED_TRACE(testing::Message() << "width " << c.width);
        // The fractions must be cut off, not rounded: 63.9 gives 63 columns and 3.5 gives 3 rows.
        KVImageVectRep layer(pf::Size(float(c.width) + 0.9f, 3.5f), 0, 2);
        pw::TraceBitmap* bitmap = layer.bitmap();
        ASSERT_NE(bitmap, nullptr);
        ASSERT_EQ(bitmap->width(), c.width);
        ASSERT_EQ(bitmap->height(), 3);
        ASSERT_EQ(bitmap->wordsPerRow(), c.wordsPerRow);
        EXPECT_EQ(bitmap->pixelCount(), 0);

        const int last = c.width - 1;
        bitmap->setPixel(0, 0);
        bitmap->setPixel(last, 2);
        const pw::TraceBitmap::Word* words = bitmap->words();
        EXPECT_EQ(words[0], pw::TraceBitmap::Word{1} << 63);
        // Each row starts on a new word. At width 65 the last pixel is x = 64, so in row 2 it is
        // word 2 x 2 + 1 = 5, bit 63.
        EXPECT_EQ(words[2 * c.wordsPerRow + last / 64],
                  pw::TraceBitmap::Word{1} << (63 - last % 64));
        EXPECT_TRUE(bitmap->pixel(last, 2));
        EXPECT_FALSE(bitmap->pixel(last, 1));
        EXPECT_EQ(bitmap->pixelCount(), 2);
    }
}

TEST(KVImageVectRep, SizesThatCannotBeABitmapLeaveTheLayerWithout) {
    // A negative side, a side that is not a number, and 10^12 pixels, which would take about 125
    // GB even at one bit each.
    for (const pf::Size size : {pf::Size(-1, 4), pf::Size(4, NAN), pf::Size(1e6f, 1e6f)}) {
        KVImageVectRep layer(size, 0, 2);
        EXPECT_EQ(layer.bitmap(), nullptr) << size.width << " x " << size.height;
        EXPECT_EQ(layer.vectorPath(), nullptr);
    }
    EXPECT_EQ(KVImageVectRep(3, 4).bitmap(), nullptr);
}

TEST(KVImageVectRep, StartsWithTheLibraryDefaultsAndATurdSizeOfSix) {
    KVImageVectRep layer(pf::Size(8, 8), 1, 4);
    EXPECT_EQ(layer.turdSize(), 6);
    EXPECT_EQ(layer.turnPolicy(), 4);
    EXPECT_EQ(layer.alphaMax(), 1.0);
    EXPECT_TRUE(layer.optimizeCurve());
    EXPECT_EQ(layer.optimizeTolerance(), 0.2);
    EXPECT_EQ(layer.colour(), pf::Color::gray(0.25f));
    layer.setColour(pf::Color(1, 0, 0));
    EXPECT_EQ(layer.colour(), pf::Color(1, 0, 0));
}

TEST(KVImageVectRep, ParameterDictionarySetsWhatItHoldsAndNullRestoresTheDefaults) {
    KVImageVectRep layer(pf::Size(8, 8), 0, 2);
    // Only two of the five keys are given, so the turn policy checked below has to stay as it was.
    const QVariantMap some{{"KVTracingParamT", 9}, {"KVTracingParamO", false}};
    layer.setTracingParameters(&some);
    EXPECT_EQ(layer.turdSize(), 9);
    EXPECT_FALSE(layer.optimizeCurve());
    EXPECT_EQ(layer.turnPolicy(), 4);

    const QVariantMap all{{"KVTracingParamT", 1},
                          {"KVTracingParamP", 2},
                          {"KVTracingParamA", 0.5},
                          {"KVTracingParamO", true},
                          {KVImageVectRep::OptimizeToleranceKey, 0.7}};
    layer.setTracingParameters(&all);
    EXPECT_EQ(layer.tracingParameters(), all);

    // Null resets the values, here 1 back to 6 and 0.5 back to 1.0, and the dictionary read back
    // still lists all five keys.
    layer.setTracingParameters(nullptr);
    EXPECT_EQ(layer.turdSize(), 6);
    EXPECT_EQ(layer.alphaMax(), 1.0);
    EXPECT_EQ(layer.tracingParameters().size(), 5);
}

TEST(KVImageVectRep, KeepsItsTraceUntilAParameterChanges) {
    KVImageVectRep layer(pf::Size(20, 12), 0, 2);
    fillSquare(*layer.bitmap(), 2, 2, 4);  // area 16: kept
    fillSquare(*layer.bitmap(), 10, 2, 2); // area 4: a speckle under the turd size of 6
    const KVBezierPath* traced = layer.vectorPath();
    ASSERT_NE(traced, nullptr);
    EXPECT_EQ(traced->windingRule(), KVEvenOddWindingRule);
    EXPECT_EQ(subpathCount(*traced), 1);

    fillSquare(*layer.bitmap(), 14, 6, 4); // unseen until the layer traces again
    // The same pointer shows that the kept path was returned and no new trace was made.
    EXPECT_EQ(layer.vectorPath(), traced);
    EXPECT_EQ(subpathCount(*layer.vectorPath()), 1);

    // The setter makes the next call trace again. The speckle's area of 4 now passes the limit and
    // the late square is seen, so one subpath becomes three.
    layer.setTurdSize(2);
    ASSERT_NE(layer.vectorPath(), nullptr);
    EXPECT_EQ(subpathCount(*layer.vectorPath()), 3);
    layer.setAlphaMax(0.0); // corners only: every piece a line
    for (const KVPathElement& element : layer.vectorPath()->elements())
        EXPECT_NE(element.type, KVCurveToElement);
}

TEST(KVImageVectRep, ABitmapWithNothingToTraceHasNoPath) {
    KVImageVectRep blank(pf::Size(10, 10), 0, 2);
    EXPECT_EQ(blank.vectorPath(), nullptr);
    // A size of zero is valid, unlike a negative one: the bitmap exists but has no pixels to
    // trace.
    KVImageVectRep empty(pf::Size(0, 0), 0, 2);
    ASSERT_NE(empty.bitmap(), nullptr);
    EXPECT_EQ(empty.vectorPath(), nullptr);
    // The only shape has area 4, under the default limit of 6. With everything filtered out the
    // result is null, not an empty path.
    KVImageVectRep speck(pf::Size(5, 5), 0, 2);
    fillSquare(*speck.bitmap(), 1, 1, 2);
    EXPECT_EQ(speck.vectorPath(), nullptr);
}

TEST(KVImageVectRep, HolesComeBackReversedUnderTheOutlineTransform) {
    KVImageVectRep layer(pf::Size(24, 24), 0, 2);
    // Paints a 20 x 20 square with an 8 x 8 hole at its centre, at 8 to 15 both ways.
    for (int row = 2; row < 22; ++row)
        for (int x = 2; x < 22; ++x)
            if (row < 8 || row >= 16 || x < 8 || x >= 16)
                layer.bitmap()->setPixel(x, row);
    // Halves the pixel coordinates and moves x by 100: the outline's 2 to 22 becomes 101 to 111,
    // and the hole's 8 to 16 becomes 104 to 108.
    layer.setOutlineTransform(pf::AffineTransform(0.5, 0, 0, 0.5, 100, 0));
    const KVBezierPath* traced = layer.vectorPath();
    ASSERT_NE(traced, nullptr);
    EXPECT_TRUE(traced->containsPoint({102, 2}));
    // This point is (12, 12) in pixels, the middle of the hole.
    EXPECT_FALSE(traced->containsPoint({106, 6})) << "the hole";
    const pf::Rect bounds = traced->bounds();
    EXPECT_NEAR(bounds.origin.x, 101, 0.01);
    EXPECT_NEAR(bounds.size.width, 10, 0.01);
    // The hole turns the same way as the outline once reversed.
    const std::vector<double> areas = subpathAreas(*traced);
    ASSERT_EQ(areas.size(), 2u);
    // Only the signs are compared, since traced corners may be rounded. With both subpaths turning
    // the same way, a non-zero winding rule would fill the hole; the path needs its even-odd rule
    // to keep it open.
    EXPECT_GT(areas[0], 0.0);
    EXPECT_GT(areas[1], 0.0);
}
