// The platform path: element rules, bounds, containment, reversal, flattening, arcs and
// stroke outlines.
#include "platform/graphics/PlatformPath.h"

#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/GraphicsContext.h"
#include "tests/platform/PixelProbe.h"
#include "tests/support/TestSupport.h"

#include <QImage>

#include <cmath>
#include <functional>
#include <vector>
#include <limits>
#include <stdexcept>

using pf::LineCap;
using pf::LineJoin;
using pf::PathElement;
using pf::PathElementType;
using pf::PlatformPath;
using pf::PointD;
using pf::WindingRule;

namespace {

// Small helpers write paths as lists of elements, so that the tests can compare a path's elements
// with a literal list. The tests go from the rules for adding elements through bounds,
// containment, reversal, flattening and arcs to stroke outlines and transforms. Containment is
// checked twice, by the point test and by counting the crossings of a scan line. Stroke outlines
// are checked by geometry first, and then by drawing the stroke and the filled outline into
// bitmaps and comparing their alpha.
PathElement move(double x, double y) {
    return {PathElementType::MoveTo, {PointD{x, y}, {}, {}}};
}
PathElement line(double x, double y) {
    return {PathElementType::LineTo, {PointD{x, y}, {}, {}}};
}
PathElement curve(PointD c1, PointD c2, PointD end) {
    return {PathElementType::CurveTo, {c1, c2, end}};
}
PathElement close() {
    return {PathElementType::ClosePath, {}};
}

PlatformPath pathOf(std::initializer_list<PathElement> elements) {
    PlatformPath path;
    for (const PathElement& e : elements)
        path.appendElement(e);
    return path;
}

} // namespace

TEST(PlatformPath, ElementRules) {
    PlatformPath path;
    EXPECT_THROW(path.lineTo({1, 1}), std::logic_error);
    EXPECT_THROW(path.curveTo({1, 1}, {0, 1}, {1, 0}), std::logic_error);
    EXPECT_FALSE(path.currentPoint().has_value());
    path.closePath(); // nothing to close
    EXPECT_TRUE(path.isEmpty());

    // Consecutive moves stay; a segment after a close starts at the closed subpath's start.
    path.moveTo({0, 0});
    path.moveTo({5, 5});
    path.lineTo({10, 5});
    path.closePath();
    // Closing a closed subpath adds nothing: the expected list has a single close.
    path.closePath();
    path.lineTo({20, 20});
    const std::vector<PathElement> expected = {move(0, 0), move(5, 5), line(10, 5),
                                               close(),    move(5, 5), line(20, 20)};
    EXPECT_EQ(path.elements(), expected);
    EXPECT_EQ(path.currentPoint(), (PointD{20, 20}));
}

TEST(PlatformPath, BoundsAreTightOnCurvesControlBoundsAreNot) {
    // The curve's height at its middle is 3/4 of the control points' height, 75 of 100, while the
    // control point bounds reach the full 100.
    const PlatformPath arch = pathOf({move(0, 0), curve({0, 100}, {100, 100}, {100, 0})});
    EXPECT_EQ(arch.bounds(), pf::Rect(0, 0, 100, 75));
    EXPECT_EQ(arch.controlPointBounds(), pf::Rect(0, 0, 100, 100));

    // An S curve has extrema on both sides of its chord.
    const PlatformPath s = pathOf({move(0, 0), curve({100, 100}, {-100, 100}, {0, 100})});
    // Along the curve x = 300t(1 - t)(1 - 2t), whose extremes are ±300 * √3 / 18 = ±28.8675,
    // although the curve starts and ends at x = 0.
    const auto box = *s.boundsD();
    EXPECT_NEAR_TOL(box[0], -28.867513, 1e-6);
    EXPECT_NEAR_TOL(box[2], 28.867513, 1e-6);
    EXPECT_EQ(PlatformPath().bounds(), pf::ZeroRect);
    // A lone move still has a place: its bounds are empty in size but lie at the point, unlike
    // those of an empty path.
    EXPECT_EQ(pathOf({move(3, 4)}).bounds(), pf::Rect(3, 4, 0, 0));
}

TEST(PlatformPath, ContainmentUnderBothRules) {
    // A pentagram (centre wound twice) and a circle of radius 100 made of four cubics.
    PlatformPath star;
    for (int i = 0; i < 5; ++i) {
        // Each step turns by 144 degrees, two fifths of a circle, so the lines join every second
        // point and wind around the centre twice.
        const double a = M_PI / 2 + i * 4 * M_PI / 5;
        const PointD p{300 + 50 * std::cos(a), 50 * std::sin(a)};
        i == 0 ? star.moveTo(p) : star.lineTo(p);
    }
    star.closePath();
    PlatformPath shapes = PlatformPath::oval(pf::Rect(-100, -100, 200, 200));
    shapes.appendPath(star);
    // The same circle again, overlapping the first on its right half.
    shapes.appendOval(pf::Rect(0, -100, 200, 200));
    // An open triangle counts as closed.
    shapes.appendPoints(std::vector<PointD>{{-300, 0}, {-200, 0}, {-300, 100}});

    // Scales a distance onto the diagonal, so that the two points near the curve lie 0.01 inside
    // and 0.01 outside the radius of 100, at the middle of a quarter arc.
    const double d = 1.0 / std::sqrt(2.0);
    struct Case {
        const char* name;
        PointD point;
        bool nonZero, evenOdd;
    } cases[] = {
        {"star centre (wound twice)", {300, 0}, true, false},
        {"star point", {300, 40}, true, true},
        {"outside the star", {300, 60}, false, false},
        {"circle overlap", {50, 0}, true, false},
        {"one circle only", {-50, 0}, true, true},
        {"just inside a curve", {-99.99 * d, 99.99 * d}, true, true},
        {"just outside a curve", {-100.01 * d, 100.01 * d}, false, false},
        {"open triangle", {-290, 10}, true, true},
        {"beyond the open side", {-240, 70}, false, false},
        {"not a number", {std::nan(""), 0}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shapes.containsPoint(c.point, WindingRule::NonZero), c.nonZero);
        EXPECT_EQ(shapes.containsPoint(c.point, WindingRule::EvenOdd), c.evenOdd);
        // The scan line's crossings right of the point decide as the point test does.
        int winding = 0, count = 0;
        // Only crossings to the right count, as if a ray left the point in that direction. Their
        // directions add up to the winding number and their number gives the parity: in the
        // overlap of the two circles the sum is not zero but the count is even. For the point that
        // is not a number, the comparison is false for every crossing, and both rules say outside.
        for (const PlatformPath::Crossing& crossing : shapes.horizontalCrossings(c.point.y))
            if (crossing.x > c.point.x) {
                winding += crossing.direction;
                ++count;
            }
        EXPECT_EQ(winding != 0, c.nonZero);
        EXPECT_EQ(count % 2 != 0, c.evenOdd);
    }
    const std::vector<PlatformPath::Crossing> square =
        PlatformPath::rect({0, 0, 10, 10}).horizontalCrossings(5);
    ASSERT_EQ(square.size(), 2u);
    EXPECT_EQ(square[0].x, 0.0);
    EXPECT_EQ(square[1].x, 10.0);
    // The left and right sides of the square run in opposite directions, so their sum is 0 for a
    // point left of both.
    EXPECT_EQ(square[0].direction + square[1].direction, 0);
    EXPECT_TRUE(shapes.horizontalCrossings(std::nan("")).empty());
    shapes.setWindingRule(WindingRule::EvenOdd);
    // Without a rule as argument the path's own one decides, and the star's centre, wound twice,
    // is outside under even-odd.
    EXPECT_FALSE(shapes.containsPoint({300, 0}));
    EXPECT_FALSE(PlatformPath().containsPoint({0, 0}));
}

TEST(PlatformPath, ReversalOfTwoSubpaths) {
    const PlatformPath path =
        pathOf({move(0, 0), line(10, 0), curve({12, 3}, {12, 7}, {10, 10}), close(), move(20, 20),
                line(30, 20), line(30, 30), move(50, 50)});
    const PlatformPath reversed = path.reversed();
    // Subpaths come out last first, each from its end point to its start. A curve swaps its
    // control points, a closed subpath stays closed, and the move without segments is kept.
    const std::vector<PathElement> expected = {move(50, 50), move(30, 30),
                                               line(30, 20), line(20, 20),
                                               move(10, 10), curve({12, 7}, {12, 3}, {10, 0}),
                                               line(0, 0),   close()};
    EXPECT_EQ(reversed.elements(), expected);
    const PlatformPath twice = reversed.reversed();
    EXPECT_EQ(twice.elements(), path.elements());
    EXPECT_TRUE(PlatformPath().reversed().isEmpty());
}

TEST(PlatformPath, FlatteningStaysWithinFlatness) {
    const PlatformPath circle = PlatformPath::oval(pf::Rect(-100, -100, 200, 200));
    for (double flatness : {0.6, 0.05}) {
        SCOPED_TRACE(flatness);
        const PlatformPath flat = circle.flattened(flatness);
        ASSERT_GT(flat.elementCount(), circle.elementCount());
        for (int i = 0; i + 1 < flat.elementCount(); ++i) {
            // The first point of an element that is a move or a line is where it ends, so a gives
            // the start of the chord and b its end.
            const PathElement& a = flat.elementAt(i);
            const PathElement& b = flat.elementAt(i + 1);
            ASSERT_NE(b.type, PathElementType::CurveTo);
            if (b.type != PathElementType::LineTo)
                continue;
            // The chord's midpoint lies within flatness of the (near-)circle.
            const double mx = (a.points[0].x + b.points[0].x) / 2;
            const double my = (a.points[0].y + b.points[0].y) / 2;
            // A chord is farthest from its arc at the middle. The 0.03 allows for the circle being
            // made of cubics, which stray slightly from the true radius of 100.
            EXPECT_LE(100.0 - std::hypot(mx, my), flatness + 0.03);
        }
        EXPECT_EQ(flat.elements().back().type, PathElementType::ClosePath);
    }
}

TEST(PlatformPath, ArcsFollowDirectionAndSweep) {
    struct Case {
        double start, end;
        bool clockwise;
        // One curve for each quarter turn: 0 to 90 takes one curve counterclockwise but three
        // clockwise, the long way round of 270 degrees. Equal angles sweep nothing and leave only
        // the move.
        int curves;
        PointD last;
    } cases[] = {
        {0, 90, false, 1, {0, 10}},
        {0, 90, true, 3, {0, 10}},
        {0, 360, false, 4, {10, 0}},
        {90, 0, false, 3, {10, 0}},
        {45, 45, false, 0, {10 * M_SQRT1_2, 10 * M_SQRT1_2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " to " << c.end << " cw " << c.clockwise);
        PlatformPath path;
        path.appendArc({0, 0}, 10, c.start, c.end, c.clockwise);
        EXPECT_EQ(path.elementAt(0).type, PathElementType::MoveTo);
        EXPECT_EQ(path.elementCount(), 1 + c.curves);
        const PointD last = *path.currentPoint();
        EXPECT_NEAR_TOL(last.x, c.last.x, 1e-9);
        EXPECT_NEAR_TOL(last.y, c.last.y, 1e-9);
    }
    // A following arc connects with a line.
    PlatformPath path;
    path.moveTo({0, 0});
    path.appendArc({0, 0}, 10, 0, 90);
    // The path already has a current point, so the arc's start is reached by a line instead of a
    // new move, which would begin another subpath.
    EXPECT_EQ(path.elementAt(1).type, PathElementType::LineTo);
}

TEST(PlatformPath, StrokeOutline) {
    PlatformPath bar = pathOf({move(0, 0), line(100, 0)});
    bar.setLineWidth(10);
    const PlatformPath outline = bar.strokedOutline();
    // The width of 10 spreads 5 to each side, and the ends add nothing in x, as the caps are butt
    // by default.
    EXPECT_EQ(outline.bounds(), pf::Rect(0, -5, 100, 10));
    EXPECT_TRUE(outline.containsPoint({50, 4}));
    EXPECT_FALSE(outline.containsPoint({50, 6}));
    EXPECT_EQ(outline.elements().back().type, PathElementType::ClosePath);

    // Miter limit 10: a join of 12 degrees keeps its miter (ratio 9.6), 11 degrees bevels
    // (ratio 10.4).
    for (const auto& [degrees, mitered] : {std::pair{12.0, true}, std::pair{11.0, false}}) {
        SCOPED_TRACE(degrees);
        const double a = degrees * M_PI / 180;
        PlatformPath wedge =
            pathOf({move(-100, 0), line(0, 0), line(-100 * std::cos(a), 100 * std::sin(a))});
        wedge.setLineWidth(10);
        wedge.setMiterLimit(2); // the outline ignores the path's own limit
        // The wedge's tip points right. At 12 degrees the miter reaches 5 / sin(6°) = 47.8 from
        // the join, past 40, while a bevel stays within 5 of it, so the right edge tells the two
        // apart.
        EXPECT_EQ(wedge.strokedOutline().bounds().origin.x +
                          wedge.strokedOutline().bounds().size.width >
                      40.0f,
                  mitered);
    }

    // A dash cuts the bar into pieces; width 0 has no outline.
    bar.setLineDash({20, 20}, 0);
    // The dash is on from 0 to 20 and off from 20 to 40, so 10 is covered and 30 lies in a gap.
    EXPECT_TRUE(bar.strokedOutline().containsPoint({10, 0}));
    EXPECT_FALSE(bar.strokedOutline().containsPoint({30, 0}));
    bar.setLineWidth(0);
    EXPECT_TRUE(bar.strokedOutline().isEmpty());
}

namespace {

// Both bitmaps and the comparison use this size for their row length, and the coordinates of the
// shapes below are chosen to lie within it.
constexpr int RasterSize = 200;

// The alpha of every pixel of a RasterSize square bitmap, row by row, after `draw`.
std::vector<int> alphaRaster(const std::function<void(pf::GraphicsContext&)>& draw) {
    pf::BitmapSurface surface(RasterSize, RasterSize);
    draw(surface.context());
    std::vector<int> alpha;
    for (int y = 0; y < RasterSize; ++y)
        for (int x = 0; x < RasterSize; ++x)
            alpha.push_back(pwtest::premultiplied(surface.pixelAt(x, y)).a);
    return alpha;
}

// The pixels off the stroke's anti-aliased rim where the filled outline differs from the stroke
// by more than rounding. A pixel lies on the rim when its 3 x 3 neighbourhood in the stroke is
// neither wholly empty nor wholly covered.
std::vector<std::pair<int, int>> differencesOffTheRim(const std::vector<int>& stroke,
                                                      const std::vector<int>& outline) {
    std::vector<std::pair<int, int>> differences;
    for (int y = 0; y < RasterSize; ++y) {
        for (int x = 0; x < RasterSize; ++x) {
            const int at = y * RasterSize + x;
            // Up to 2 of 255 passes as rounding anywhere, before the rim is considered at all.
            if (std::abs(stroke[at] - outline[at]) <= 2)
                continue;
            bool empty = true, covered = true;
            // The neighbourhood is cut off at the bitmap's edges, so that no index leaves the
            // raster.
            for (int v = std::max(0, y - 1); v <= std::min(RasterSize - 1, y + 1); ++v)
                for (int u = std::max(0, x - 1); u <= std::min(RasterSize - 1, x + 1); ++u) {
                    empty = empty && stroke[v * RasterSize + u] == 0;
                    covered = covered && stroke[v * RasterSize + u] == 255;
                }
            // The rim is judged by the stroke alone, so the order of the arguments matters. An
            // outline that covers too much shows up where the stroke is empty, and one with a hole
            // where the stroke is full.
            if (empty || covered)
                differences.emplace_back(x, y);
        }
    }
    return differences;
}

} // namespace

// Filled, the outline covers what cairo strokes, up to the anti-aliased rim: caps, joins and the
// miter limit, curves, dashes, and the dots of subpaths without length.
TEST(PlatformPath, StrokeOutlineCoversWhatCairoStrokes) {
    const std::vector<PathElement> zigzag = {move(30, 40), line(170, 60), line(40, 160)};
    const std::vector<PathElement> wave = {move(20, 100), curve({60, 10}, {140, 190}, {180, 100})};
    const std::vector<PathElement> oval = {move(170, 100), curve({170, 150}, {30, 150}, {30, 100}),
                                           curve({30, 50}, {170, 50}, {170, 100}), close()};
    // Two lines of length 120 meet at (140, 100) with the given angle between them, so 12 and 11
    // degrees fall on either side of the miter limit of 10.
    const auto wedge = [](double degrees) {
        const double a = degrees * M_PI / 180;
        return std::vector<PathElement>{move(20, 100), line(140, 100),
                                        line(140 - 120 * std::cos(a), 100 + 120 * std::sin(a))};
    };
    // Subpaths that never leave their start point, beside a line.
    const std::vector<PathElement> dots = {
        move(40, 40),  line(40, 40),  move(100, 40), curve({100, 40}, {100, 40}, {100, 40}),
        move(160, 40), close(),       move(30, 120), line(170, 120),
        move(100, 160), line(100, 160), line(100, 160)};
    const struct {
        const char* name;
        std::vector<PathElement> elements;
        double width;
        LineCap cap;
        LineJoin join;
        // Lengths on and off in turn; an empty list draws a solid line. An odd list swaps roles on
        // each pass: 25, 10, 5 means 25 on, 10 off, 5 on, then 25 off, 10 on, 5 off.
        std::vector<double> dash;
        // How far into the pattern each subpath starts. With {10, 10}, a phase of 5 falls in the
        // dash and 15 in the gap, which decides whether a dot is drawn.
        double phase;
    } cases[] = {
        {"butt caps, miter joins", zigzag, 16, LineCap::Butt, LineJoin::Miter, {}, 0},
        {"round caps, round joins", zigzag, 16, LineCap::Round, LineJoin::Round, {}, 0},
        {"square caps, bevel joins", zigzag, 16, LineCap::Square, LineJoin::Bevel, {}, 0},
        {"a join within the miter limit", wedge(12), 8, LineCap::Butt, LineJoin::Miter, {}, 0},
        {"a join past the miter limit", wedge(11), 8, LineCap::Butt, LineJoin::Miter, {}, 0},
        {"a curve", wave, 12, LineCap::Round, LineJoin::Miter, {}, 0},
        {"a closed curve", oval, 10, LineCap::Butt, LineJoin::Miter, {}, 0},
        {"dashes on a curve", wave, 8, LineCap::Butt, LineJoin::Miter, {20, 10}, 0},
        {"dashes with a phase", zigzag, 8, LineCap::Square, LineJoin::Round, {30, 12}, 17},
        {"an odd dash pattern", zigzag, 6, LineCap::Butt, LineJoin::Miter, {25, 10, 5}, 0},
        {"dashes of length 0, round", zigzag, 10, LineCap::Round, LineJoin::Miter, {0, 25}, 0},
        {"dashes of length 0, square", wave, 10, LineCap::Square, LineJoin::Miter, {0, 25}, 0},
        {"dots, round caps", dots, 20, LineCap::Round, LineJoin::Miter, {}, 0},
        {"dots, square caps draw none", dots, 20, LineCap::Square, LineJoin::Miter, {}, 0},
        {"dots, butt caps draw none", dots, 20, LineCap::Butt, LineJoin::Miter, {}, 0},
        {"dots where the dash is on", dots, 20, LineCap::Round, LineJoin::Miter, {10, 10}, 5},
        {"dots where the dash is off", dots, 20, LineCap::Round, LineJoin::Miter, {10, 10}, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlatformPath path;
        for (const PathElement& e : c.elements)
            path.appendElement(e);
        path.setLineWidth(c.width);
        path.setLineCapStyle(c.cap);
        path.setLineJoinStyle(c.join);
        path.setLineDash(c.dash, c.phase);
        // The stroke drawn directly is the reference; the outline comes from the same path with
        // the same settings and is only filled.
        const std::vector<int> stroke =
            alphaRaster([&](pf::GraphicsContext& gc) { gc.stroke(path); });
        const PlatformPath outline = path.strokedOutline();
        const std::vector<int> filled =
            alphaRaster([&](pf::GraphicsContext& gc) { gc.fill(outline); });
        const auto differences = differencesOffTheRim(stroke, filled);
        // The message is evaluated only when the check fails, and then the list has a first entry
        // to name.
        EXPECT_TRUE(differences.empty())
            << differences.size() << " pixels differ, the first at (" << differences[0].first
            << ", " << differences[0].second << ")";
    }
}

TEST(PlatformPath, TransformMapsEveryPoint) {
    PlatformPath path = pathOf({move(1, 0), curve({1, 1}, {2, 1}, {2, 0}), close()});
    // The scale applies to a point before the translation does: (1, 0) becomes (2, 0) and then
    // (12, 0). In the other order it would end at (22, 0).
    pf::AffineTransform t = pf::AffineTransform::translation(10, 0);
    t.scale(2, 2);
    const PlatformPath moved = path.transformed(t);
    EXPECT_EQ(moved.elementAt(0).points[0], (PointD{12, 0}));
    EXPECT_EQ(moved.elementAt(1), curve({12, 2}, {14, 2}, {14, 0}));
    EXPECT_EQ(moved.elementAt(2).type, PathElementType::ClosePath);
}
