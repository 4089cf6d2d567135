// The grid manager: building grids from settings, snapping to the sub-grid, the hairlines it
// draws, and settings that make no grid.
#include "model/settings/KVGridManager.h"
#include "model/settings/KVRadialGrid.h"
#include "model/settings/KVRectangularGrid.h"

#include "platform/graphics/BitmapSurface.h"
#include "tests/platform/PixelProbe.h"
#include "tests/support/TestSupport.h"

#include <climits>
#include <cmath>
#include <limits>

namespace {

// A transparent bitmap whose context draws in document space (y down) at `scale` pixels per
// point.
struct Page {
    // The translation has to come before the scale, otherwise the height would be measured in
    // flipped, scaled units. A document point (x, y) lands at (scale * x, height - scale * y):
    // with height 201 and scale 2, (10, 50) goes to (20, 101).
    Page(int width, int height, double scale = 1.0) : surface(width, height) {
        pf::GraphicsContext& gc = surface.context();
        gc.translateCTM(0, height);
        gc.scaleCTM(scale, -scale);
    }
    pf::GraphicsContext& context() { return surface.context(); }
    // The largest alpha in the 3 x 3 pixels around (x, y): hairlines without antialiasing land
    // on either side of a pixel edge.
    int alphaNear(int x, int y) {
        // Taking the maximum keeps the alpha of a single line. A sum or an average would depend on
        // how many of the nine pixels the line crosses.
        int alpha = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                alpha = std::max(alpha, pwtest::premultiplied(surface.pixelAt(x + dx, y + dy)).a);
        return alpha;
    }
    pf::BitmapSurface surface;
};

const float NaN = std::numeric_limits<float>::quiet_NaN();
const float Inf = std::numeric_limits<float>::infinity();

} // namespace

// Without a grid the manager still answers: points come back unsnapped, the transform is the
// identity and drawing reports 0 lines.
TEST(KVGridManager, NewManagerHasNoGridAndHalvesItsColour) {
    KVGridManager manager;
    EXPECT_EQ(manager.grid(), nullptr);
    EXPECT_EQ(manager.subGrid(), nullptr);
    EXPECT_EQ(manager.snapPoint({3.3f, 4.4f}), pf::Point(3.3f, 4.4f));
    EXPECT_EQ(manager.gridColor(), pf::Color(0, 0, 0, 0.5f));
    EXPECT_TRUE(manager.worldToGrid().isIdentity());
    Page page(10, 10);
    EXPECT_EQ(manager.drawGrid(page.context(), {0, 0, 10, 10}), 0);

    // gridColor() gives the colour with its alpha halved, not the value that was set: 0.25 reads
    // back as 0.125. Setting what was read would halve it again.
    manager.setGridColor(pf::Color(0, 0, 0, 0.25f));
    EXPECT_EQ(manager.gridColor(), pf::Color(0, 0, 0, 0.125f));
}

TEST(KVGridManager, SnapsToTheSubGrid) {
    const struct {
        const char* what;
        int type;
        pf::Point origin;
        pf::Point point;
        pf::Point expected;
    } cases[] = {
        {"5 x 5 cells from the page corner", 0, {0, 0}, {12.4f, 7.6f}, {10, 10}},
        {"origin at the centre of a 100 x 100 page", 0, {0.5f, 0.5f}, {52, 49}, {50, 50}},
        {"radial: ring 1 of 5 on ray 0", 1, {0, 0}, {6, 0}, {5, 0}},
        {"radial around the centre: the origin itself", 1, {0.5f, 0.5f}, {51, 50.5f}, {50, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KVGridManager manager;
        manager.setGridType(c.type, 25, 5, 24, c.origin, {100, 100});
        const pf::Point snapped = manager.snapPoint(c.point);
        EXPECT_NEAR_TOL(snapped.x, c.expected.x, 1e-5);
        EXPECT_NEAR_TOL(snapped.y, c.expected.y, 1e-5);
    }
}

TEST(KVGridManager, MainAndSubGridsOfEachType) {
    KVGridManager manager;
    // Type 7 also builds a radial grid, and type() returns the number as it was given. The
    // sub-step divides the radius and multiplies the rays: 25 / 2 = 12.5 and 24 * 2 = 48.
    manager.setGridType(7, 25, 2, 24, {0, 0}, {100, 100});
    EXPECT_EQ(manager.type(), 7);
    // These pointers refer to grids held by the manager. The next setGridType call replaces the
    // grids, so main and sub are not read after it.
    const auto* main = dynamic_cast<const KVRadialGrid*>(manager.grid());
    const auto* sub = dynamic_cast<const KVRadialGrid*>(manager.subGrid());
    ASSERT_TRUE(main && sub);
    EXPECT_EQ(main->radiusStep(), 25);
    EXPECT_EQ(main->divisions(), 24);
    EXPECT_EQ(sub->radiusStep(), 12.5);
    EXPECT_EQ(sub->divisions(), 48);

    // Step over sub-step in single precision; the origin as a fraction of the page.
    manager.setGridType(0, 25, 3, 24, {0.25f, 0.5f}, {200, 40});
    const auto* rectangular = dynamic_cast<const KVRectangularGrid*>(manager.subGrid());
    ASSERT_TRUE(rectangular);
    // The float quotient is about 8.33333302 and the double one 8.33333333, so this exact
    // comparison fails if the division is done in double.
    EXPECT_EQ(rectangular->stepX(), double(25.0f / 3.0f));
    // The origin is (0.25 * 200, 0.5 * 40) = (50, 20). Going to grid coordinates subtracts it, and
    // going back adds it.
    EXPECT_EQ(manager.worldToGrid(), pf::AffineTransform::translation(-50, -20));
    EXPECT_EQ(manager.gridToWorld(), pf::AffineTransform::translation(50, 20));
    EXPECT_EQ(manager.documentSize(), pf::Size(200, 40));
}

TEST(KVGridManager, UnsoundSettingsGiveNoGridAndNoSnapping) {
    // Some rows look harmless until the values are combined. 1e-45f / 7 rounds to 0, INT_MAX rays
    // times 2 sub-steps exceeds an int, and 1e30 * 1e30 is beyond the largest float, about 3.4e38.
    const struct {
        const char* what;
        int type;
        float step;
        int subStep, angularStep;
        pf::Point origin;
        pf::Size page;
    } cases[] = {
        {"step NaN", 0, NaN, 1, 24, {0, 0}, {100, 100}},
        {"step infinite", 0, Inf, 1, 24, {0, 0}, {100, 100}},
        {"step 0", 0, 0, 1, 24, {0, 0}, {100, 100}},
        {"step negative", 0, -25, 1, 24, {0, 0}, {100, 100}},
        {"sub-step 0", 0, 25, 0, 24, {0, 0}, {100, 100}},
        {"sub-step negative", 0, 25, -4, 24, {0, 0}, {100, 100}},
        {"sub-step size underflows", 0, 1e-45f, 7, 24, {0, 0}, {100, 100}},
        {"radial without rays", 1, 25, 1, 0, {0, 0}, {100, 100}},
        {"radial ray count beyond an int", 1, 25, 2, INT_MAX, {0, 0}, {100, 100}},
        {"origin NaN", 0, 25, 1, 24, {NaN, 0.5f}, {100, 100}},
        {"origin beyond float", 0, 25, 1, 24, {1e30f, 0.5f}, {1e30f, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KVGridManager manager;
        // A valid grid is built first, so the null pointers below show that bad settings remove
        // the old grid instead of leaving it in place.
        manager.setGridType(0, 25, 5, 24, {0, 0}, {100, 100});
        ASSERT_NE(manager.grid(), nullptr);
        manager.setGridType(c.type, c.step, c.subStep, c.angularStep, c.origin, c.page);
        EXPECT_EQ(manager.grid(), nullptr);
        EXPECT_EQ(manager.subGrid(), nullptr);
        // The earlier grid would move this point to (10, 10), so getting it back unchanged shows
        // that no stale sub-grid is used.
        EXPECT_EQ(manager.snapPoint({12.4f, 7.6f}), pf::Point(12.4f, 7.6f));
        Page page(10, 10);
        EXPECT_EQ(manager.drawGrid(page.context(), {0, 0, 100, 100}), 0);
    }
    KVGridManager manager;
    // The same angular step of 0 that rejects a radial grid is accepted here.
    manager.setGridType(0, 25, 5, 0, {0, 0}, {100, 100});
    EXPECT_NE(manager.grid(), nullptr) << "a rectangular grid ignores the angular step";
}

TEST(KVGridManager, PointsBeyondTheGridAreLeftAlone) {
    KVGridManager manager;
    manager.setGridType(0, 0.001f, 1, 24, {0, 0}, {100, 100});
    // 1e7 / 0.001 = 1e10 does not fit an int index, so the point is returned whole, with y
    // unsnapped too.
    EXPECT_EQ(manager.snapPoint({1e7f, 3}), pf::Point(1e7f, 3));
    // Only y is compared because NaN is not equal to itself.
    EXPECT_EQ(manager.snapPoint({NaN, 3}).y, 3.0f);
    // 1.0004 is 1000.4 steps and goes down to 1000; 2.0006 is 2000.6 steps and goes up to 2001.
    const pf::Point near = manager.snapPoint({1.0004f, 2.0006f});
    EXPECT_NEAR_TOL(near.x, 1.0, 1e-6);
    EXPECT_NEAR_TOL(near.y, 2.001, 1e-6);
}

TEST(KVGridManager, MainLinesDarkerSubGridSkippedWhenDense) {
    // Black lines at half alpha: a sub-grid line alone has alpha 0.5, a main line drawn over its
    // sub-grid line 0.75. With one sub-step both grids are the same and every line is drawn twice.
    KVGridManager manager;
    manager.setGridColor(pf::Color::black());
    manager.setGridType(0, 25, 5, 24, {0, 0}, {100, 100});
    Page page(101, 101);
    // drawGrid returns the number of lines. Each direction has sub-grid indices 0 to 21 and main
    // indices 0 to 5, since the range runs one past 100 / 5 = 20 and 100 / 25 = 4. That makes 44 +
    // 12 = 56.
    EXPECT_EQ(manager.drawGrid(page.context(), {0, 0, 100, 100}), 2 * 22 + 2 * 6);
    // 0.75 * 255 is about 191 and 0.5 * 255 about 128. Row 12 keeps the 3 x 3 probe clear of the
    // horizontal lines at 10 and 15.
    EXPECT_NEAR(page.alphaNear(50, 12), 191, 2) << "main line";
    EXPECT_NEAR(page.alphaNear(40, 12), 128, 2) << "sub-grid line";
    EXPECT_EQ(page.alphaNear(42, 12), 0);

    manager.setGridType(0, 25, 1, 24, {0, 0}, {100, 100});
    Page twice(101, 101);
    EXPECT_EQ(manager.drawGrid(twice.context(), {0, 0, 100, 100}), 2 * (2 * 6));
    EXPECT_NEAR(twice.alphaNear(50, 12), 191, 2);

    // Sub-grid lines 2.5 units apart are under 3 pixels at scale 1, and 5 pixels at scale 2.
    manager.setGridType(0, 25, 10, 24, {0, 0}, {100, 100});
    Page scale1(101, 101, 1.0);
    EXPECT_EQ(manager.drawGrid(scale1.context(), {0, 0, 100, 100}), 12);
    Page scale2(201, 201, 2.0);
    // Sub-grid indices run from 0 to 41 (100 / 2.5 = 40, plus one), so 42 lines in each direction
    // join the 12 main ones.
    EXPECT_EQ(manager.drawGrid(scale2.context(), {0, 0, 100, 100}), 12 + 2 * 42);
}

TEST(KVGridManager, TinyStepOnTheLargestPageIsCapped) {
    KVGridManager manager;
    manager.setGridType(0, 0.01f, 1, 24, {0, 0}, {14400, 14400});
    ASSERT_NE(manager.grid(), nullptr);
    const pf::Rect wholePage{0, 0, 14400, 14400};
    Page atScale1(64, 64);
    EXPECT_EQ(manager.drawGrid(atScale1.context(), wholePage), 0) << "0.01 pixels apart";
    // At this scale the lines are 4 pixels apart and pass the density limit. What stops the
    // drawing is their number, 14400 / 0.01 = 1440000 in each direction.
    Page atScale400(64, 64, 400.0);
    EXPECT_EQ(manager.drawGrid(atScale400.context(), wholePage), 0) << "millions of lines";
    // An area 0.2 wide spans about 20 steps, so the limit depends on the lines in the area drawn,
    // not on the whole page. The bound is doubled because main grid and sub-grid are counted
    // separately.
    const int visible = manager.drawGrid(atScale400.context(), {1, 1, 0.2f, 0.2f});
    EXPECT_GT(visible, 0);
    EXPECT_LE(visible, 2 * KVGridManager::MaxLinesPerGrid);

    // The drawing limits do not affect snapping: 123.4 steps give 1.23 and 567.8 steps give 5.68.
    const pf::Point snapped = manager.snapPoint({1.234f, 5.678f});
    EXPECT_NEAR_TOL(snapped.x, 1.23, 1e-5);
    EXPECT_NEAR_TOL(snapped.y, 5.68, 1e-5);
}

TEST(KVGridManager, RadialRingsThatMissTheAreaAreLeftOut) {
    KVGridManager manager;
    // 24 divisions count as 25 rays below because the ray index runs from 0 to 24, the last ray
    // lying on the first.
    manager.setGridType(1, 25, 1, 24, {0, 0}, {100, 100});
    Page page(64, 64);
    // The area's nearest point lies 1414 from the origin and its farthest 1485: rings 56 to 60,
    // and the 25 rays from ring 56 outwards.
    EXPECT_EQ(manager.drawSubgrid(page.context(), *manager.grid(), {1000, 1000, 50, 50}), 5 + 25);
    // An area around the origin needs every ring up to its farthest corner (ring 0 is a point).
    EXPECT_EQ(manager.drawSubgrid(page.context(), *manager.grid(), {-50, -20, 80, 100}), 4 + 25);
    // Zero width is enough to make the area empty, even though its edge touches the origin.
    EXPECT_EQ(manager.drawSubgrid(page.context(), *manager.grid(), {0, 0, 0, 10}), 0)
        << "an empty area";
}
