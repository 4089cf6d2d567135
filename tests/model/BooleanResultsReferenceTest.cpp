// Boolean results as the Arrange menu makes them (shape -> contours -> plBooleans ->
// shapeCreateWithContour) against Clipper's clip of the same flattened operands, on random and
// degenerate pairs: the smoothed result keeps the clip's area and stays inside the operands.
// Compound groups and shapes with holes go through the command's own road (booleanShapes).
#include "tests/model/ElementFixtures.h"

#include "geometry/PathClipping.h"
#include "model/elements/ElementBooleans.h"
#include "model/elements/plDatabaseCompoundGroup.h"
#include "geometry/plBooleans.h"

#include <gtest/gtest.h>
#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <sstream>
#include <string>

namespace {

using ClipperLib::Paths;

// The box starts inside out, so the first point sets all four sides. With no point added, size()
// is minus infinity, which the test recognises by isfinite. A NaN coordinate loses its comparisons
// in min and max and leaves the box as it was, so it has to be caught elsewhere.
struct Box {
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;

    void add(double x, double y) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
    double size() const { return std::max(right - left, bottom - top); }
};

// Clipper works on integers: the coordinates are scaled by a power of two, so that the largest
// of them reaches about 2^50 and its rounding of crossings stays far below the comparison's.
class ClipperScale {
public:
    // For a largest coordinate of 10, ilogb gives 3, so the scale is 2^46 and 10 becomes 0.625
    // times 2^50. Below 1 the exponent is held at 0 and the scale stays at 2^50. The lower limit
    // of 1e-30 keeps zero, which has no exponent, out of ilogb.
    explicit ClipperScale(double largest)
        : _scale(std::ldexp(1.0, 50 - std::max(0, std::ilogb(std::max(largest, 1e-30)) + 1))) {}

    // Makes one Clipper path for each contour, in the same order. Multiplying by a power of two is
    // exact, so only llround loses anything, at most half a unit of the integer grid. The
    // coordinates must be finite, since llround has no defined result for others.
    Paths paths(const pw::ContourArray& contours) const {
        Paths paths;
        for (const pw::Contour& contour : contours) {
            ClipperLib::Path& path = paths.emplace_back();
            for (const pf::Point& p : contour)
                path.push_back({ClipperLib::cInt(std::llround(p.x * _scale)),
                                ClipperLib::cInt(std::llround(p.y * _scale))});
        }
        return paths;
    }
    // The area Clipper's `type` of the two operands' filled areas covers.
    double clippedArea(const Paths& subject, const Paths& clip, ClipperLib::ClipType type) const {
        ClipperLib::Clipper reference;
        reference.AddPaths(subject, ClipperLib::ptSubject, true);
        reference.AddPaths(clip, ClipperLib::ptClip, true);
        Paths solution;
        // The callers have already put both operands through SimplifyPolygons under their own
        // winding rules. What is left has winding one where filled and zero in the holes, so
        // non-zero fits both, whichever rule the drawn path had.
        reference.Execute(type, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        return area(solution, ClipperLib::pftNonZero);
    }
    // The area the paths cover under `rule`, from the non-overlapping outlines Clipper makes.
    double area(Paths paths, ClipperLib::PolyFillType rule) const {
        // SimplifyPolygons rewrites the paths in place, which is why they are taken by value.
        ClipperLib::SimplifyPolygons(paths, rule);
        // Clipper's areas are signed and a hole runs against its outer outline, so the plain sum
        // takes holes away: a 4 by 4 square with a 2 by 2 hole gives 16 - 4 = 12. The sign of the
        // total depends only on direction and is dropped at the end, where the scale is divided
        // out twice because this is an area.
        double sum = 0.0;
        for (const ClipperLib::Path& path : paths)
            sum += ClipperLib::Area(path);
        return std::abs(sum) / (_scale * _scale);
    }

private:
    double _scale;
};

ClipperLib::PolyFillType fillOf(const KVBezierPath& path) {
    return path.windingRule() == KVNonZeroWindingRule ? ClipperLib::pftNonZero
                                                      : ClipperLib::pftEvenOdd;
}

// Indexed by plBooleans' operation number, so the order must follow those constants. The
// exclusive-or has a name in the next table but no entry here; callers work it out separately
// before they index.
const ClipperLib::ClipType kClipperOperation[] = {ClipperLib::ctUnion, ClipperLib::ctDifference,
                                                  ClipperLib::ctIntersection};
const char* const kOperationName[] = {"unite", "subtract", "intersect", "xor"};

// Operand outlines: polygons on a coarse grid (so that points repeat, lie on one line, edges
// touch and vertices are shared), polygons anywhere, bow ties, squares with holes, subpaths that
// overlap, ovals, rounded rectangles and free curves; each under a random winding rule.
class RandomOutlines {
public:
    // The same seed repeats the same engine output on each run. The outlines made from it still
    // depend on the standard library's distributions, so a pair's number names the same pair only
    // with the same library.
    explicit RandomOutlines(unsigned seed) : _random(seed) {}

    KVBezierPath next() {
        KVBezierPath path;
        switch (pick(0, 8)) {
        case 0:
        case 1:
            // The grid has 81 places for up to nine corners, which makes repeated points and
            // corners in line common. Two of the nine case numbers lead here, so these polygons
            // come up twice as often as any other kind.
            polygon(path, [this] { return pf::Point(float(pick(0, 8)), float(pick(0, 8))); });
            break;
        case 2:
            polygon(path, [this] { return pf::Point(real(0, 8), real(0, 8)); });
            break;
        case 3: // a bow tie
            // The first and third edges run along the two diagonals and cross near the middle. The
            // two lobes are wound in opposite directions, and both are filled under either rule.
            path = fromPoints({{real(0, 2), real(0, 2)},
                               {real(6, 8), real(6, 8)},
                               {real(6, 8), real(0, 2)},
                               {real(0, 2), real(6, 8)}});
            break;
        case 4: { // a square with a square hole, drawn either way round
            const float x = real(0, 3), y = real(0, 3), side = real(3, 5);
            path = KVBezierPath::bezierPathWithRect({x, y, side, side});
            KVBezierPath hole =
                KVBezierPath::bezierPathWithRect({x + side / 4, y + side / 4, side / 2, side / 2});
            // Under the non-zero rule the middle stays open only if the hole runs against the
            // outer square; drawn the same way round, it has winding two and is filled. Under
            // even-odd it is open both ways.
            if (pick(0, 1) == 1)
                hole = hole.bezierPathByReversingPath();
            path.appendBezierPath(hole);
            break;
        }
        case 5: // two subpaths over each other
            path =
                KVBezierPath::bezierPathWithRect({real(0, 3), real(0, 3), real(2, 5), real(2, 5)});
            path.appendBezierPath(KVBezierPath::bezierPathWithOvalInRect(
                {real(1, 4), real(1, 4), real(2, 4), real(2, 4)}));
            break;
        case 6:
            path = KVBezierPath::bezierPathWithOvalInRect(
                {real(0, 4), real(0, 4), real(0.5, 4), real(0.5, 4)});
            break;
        case 7:
            path = KVBezierPath::bezierPathWithRoundedRect(
                {real(0, 3), real(0, 3), real(2, 5), real(2, 5)}, real(0.2, 1));
            break;
        case 8: { // free curves through random points
            path.moveToPoint({real(0, 8), real(0, 8)});
            // A Bézier curve lies within the hull of its end and control points, so the outline
            // cannot leave the square from 0 to 8, however wildly it loops. Nothing leads back to
            // the start, so closePath supplies the last edge.
            for (int i = pick(2, 4); i > 0; --i)
                path.curveToPoint({real(0, 8), real(0, 8)}, {real(0, 8), real(0, 8)},
                                  {real(0, 8), real(0, 8)});
            path.closePath();
            break;
        }
        }
        // Chosen after the switch, because several cases assign a whole new path and with it that
        // path's own rule.
        path.setWindingRule(pick(0, 1) == 0 ? KVNonZeroWindingRule : KVEvenOddWindingRule);
        return path;
    }

    // The same outline turned by a hair about a point, so that its edges run nearly parallel
    // to the original's.
    static KVBezierPath nearlyParallel(const KVBezierPath& path, float angle) {
        KVBezierPath turned = path;
        // The middle of the 0 to 8 square in which the outlines are drawn is (4, 4). An angle of
        // 0.001, the largest used here, moves a point by no more than a thousandth of its distance
        // from the turning point.
        pf::AffineTransform t = pf::AffineTransform::translation(4, 4);
        t.rotateByRadians(angle);
        t.translate(-4, -4);
        turned.transformUsingAffineTransform(t);
        return turned;
    }

    // Both ends are included, unlike the usual half-open range, so pick(0, 8) has nine outcomes
    // and pick(0, 3) has four.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(_random); }
    float real(double low, double high) {
        return float(std::uniform_real_distribution<double>(low, high)(_random));
    }

private:
    // Replaces whatever path held with a closed polygon of three to nine corners, calling
    // nextPoint once for each in order.
    template <class NextPoint> void polygon(KVBezierPath& path, NextPoint nextPoint) {
        std::vector<pf::Point> points(size_t(pick(3, 9)));
        for (pf::Point& p : points)
            p = nextPoint();
        path = fromPoints(points);
    }
    // Needs at least one point, because front() of an empty vector is undefined.
    static KVBezierPath fromPoints(const std::vector<pf::Point>& points) {
        KVBezierPath path;
        path.moveToPoint(points.front());
        for (size_t i = 1; i < points.size(); ++i)
            path.lineToPoint(points[i]);
        path.closePath();
        return path;
    }

    std::mt19937 _random;
};

// The winding rule is set again on the shape's own path, so that the shape fills as the outline
// does whatever rule the creating call leaves behind. The placement is handed over as a
// transformation instead of being worked into the outline's points.
std::shared_ptr<plDatabaseShape> shapeOf(const KVBezierPath& outline, float scale,
                                         pf::Point offset) {
    std::shared_ptr<plDatabaseShape> shape =
        plDatabaseShape::shapeCreateWithKVBezierPath(outline, nullptr);
    KVBezierPath withRule = shape->bezierPath();
    withRule.setWindingRule(outline.windingRule());
    shape->setBezierPath(withRule);
    pf::AffineTransform placement = pf::AffineTransform::translation(offset.x, offset.y);
    placement.scale(scale);
    shape->concatenateTransformation(placement);
    return shape;
}

// The result's outline in document space, flattened finely enough that the flattening changes
// its area by far less than the comparison allows.
pw::ContourArray resultOutline(const plDatabaseShape& shape, double size) {
    const pf::PlatformPath path = shape.bezierPath().nsbezierPath();
    const pf::AffineTransform t = shape.transformation();
    // The flattening tolerance is given in the path's own units, while size is in document units,
    // so the transformation's scale along x is divided out first. With a size of 800 at scale 100,
    // ownSize is 8 and the tolerance 8e-6, which is 8e-4 in the document. The lower limit avoids a
    // division by zero.
    const double ownSize = size / std::max(1e-30, std::hypot(t.m11, t.m12));
    return pw::contoursOfPath(path, ownSize * 1e-6, t);
}

// Both outlines share one scale and one offset, so placing a pair never changes how the two lie to
// each other.
struct Pair {
    Pair(std::string name_, KVBezierPath tool_, KVBezierPath target_)
        : name(std::move(name_)), tool(std::move(tool_)), target(std::move(target_)) {}

    std::string name;
    KVBezierPath tool;
    KVBezierPath target;
    float scale = 1;
    pf::Point offset;
};

// Gives the placement, both winding rules and both paths, so that a failing random pair can be
// rebuilt without replaying the generator up to it.
std::string describe(const Pair& pair) {
    std::ostringstream out;
    out << pair.name << " at scale " << pair.scale << " offset " << pair.offset.x << ","
        << pair.offset.y << "\ntool ("
        << (pair.tool.windingRule() == KVNonZeroWindingRule ? "non-zero" : "even-odd") << ") "
        << pair.tool.stringPathDescription() << "\ntarget ("
        << (pair.target.windingRule() == KVNonZeroWindingRule ? "non-zero" : "even-odd") << ") "
        << pair.target.stringPathDescription();
    return out.str();
}

// The list must not be empty, since the first point is read before the loop.
KVBezierPath polygonPath(std::initializer_list<pf::Point> points, KVWindingRule rule) {
    KVBezierPath path;
    path.moveToPoint(*points.begin());
    for (auto p = points.begin() + 1; p != points.end(); ++p)
        path.lineToPoint(*p);
    path.closePath();
    path.setWindingRule(rule);
    return path;
}

std::vector<Pair> pairs() {
    // The fixed pairs run at scale 1 without an offset. The squares sharing an edge show what is
    // asked: their areas are 16 and 8, so the union must cover 24 and the intersection nothing,
    // even though the edges at x = 4 lie on each other.
    std::vector<Pair> all = {
        {"the quadrilaterals whose intersection grew to millions",
         polygonPath({{6, 7}, {2, 18}, {19, 10}, {10, 9}}, KVEvenOddWindingRule),
         polygonPath({{9, 7}, {1, 10}, {19, 11}, {7, 8}}, KVEvenOddWindingRule)},
        {"a steep run of four points against a square",
         polygonPath({{0, 0}, {1, 6}, {4, 11}, {6, 17}}, KVNonZeroWindingRule),
         polygonPath({{3, 3}, {9, 3}, {9, 9}, {3, 9}}, KVNonZeroWindingRule)},
        {"squares sharing an edge",
         polygonPath({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, KVNonZeroWindingRule),
         polygonPath({{4, 1}, {8, 1}, {8, 3}, {4, 3}}, KVNonZeroWindingRule)},
        {"a pentagram, its middle wound twice",
         polygonPath({{4, 0}, {6.4f, 7.2f}, {0.2f, 2.8f}, {7.8f, 2.8f}, {1.6f, 7.2f}},
                     KVNonZeroWindingRule),
         polygonPath({{3, 3}, {5, 3}, {5, 9}, {3, 9}}, KVEvenOddWindingRule)},
    };
    // One generator supplies outlines, angles, scales and offsets in turn. Adding or removing a
    // single draw changes all the pairs after it.
    RandomOutlines random(20261214);
    const float scales[] = {0.001f, 1.0f, 12.5f, 100.0f, 40000.0f};
    for (int i = 0; i < 2000; ++i) {
        Pair pair{"random pair " + std::to_string(i), random.next(), random.next()};
        // Every tenth pair, 200 in all, drops the target just drawn and uses a slightly turned
        // copy of the tool instead. The edges then cross at tiny angles, where the position of a
        // crossing is most sensitive to rounding.
        if (i % 10 == 9) {
            pair.target = RandomOutlines::nearlyParallel(pair.tool, random.real(1e-5, 1e-3));
            pair.name += " (nearly parallel)";
        }
        pair.scale = scales[random.pick(0, 4)];
        // About a quarter of the pairs are moved far from the origin. Near 10000, neighbouring
        // floats lie about 0.001 apart, which is coarse for outlines at most 8 units wide.
        // Multiplying by the scale keeps that proportion alike at each scale.
        if (random.pick(0, 3) == 0)
            pair.offset = {random.real(-1e4, 1e4) * pair.scale,
                           random.real(-1e4, 1e4) * pair.scale};
        all.push_back(pair);
    }
    return all;
}

class BooleanResultsReferenceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pwtest::registerElementClasses(); }
};

} // namespace

TEST_F(BooleanResultsReferenceTest, SmoothedResultsKeepTheAreaAndBoundsOfClippersClip) {
    for (const Pair& pair : pairs()) {
        const std::shared_ptr<plDatabaseShape> tool = shapeOf(pair.tool, pair.scale, pair.offset);
        const std::shared_ptr<plDatabaseShape> target =
            shapeOf(pair.target, pair.scale, pair.offset);
        const pw::ContourArray toolLines = tool->outlinePolylines();
        const pw::ContourArray targetLines = target->outlinePolylines();
        Box operands;
        double perimeter = 0.0;
        for (const pw::ContourArray* lines : {&toolLines, &targetLines})
            for (const pw::Contour& contour : *lines)
                for (size_t k = 0; k < contour.size(); ++k) {
                    const pf::Point& a = contour[k];
                    // The index wraps round, so the edge from the last point back to the first
                    // counts towards the perimeter too.
                    const pf::Point& b = contour[(k + 1) % contour.size()];
                    operands.add(a.x, a.y);
                    perimeter += std::hypot(double(b.x) - a.x, double(b.y) - a.y);
                }
        if (!std::isfinite(operands.size()))
            continue;
        const double largest = std::max({std::abs(operands.left), std::abs(operands.right),
                                         std::abs(operands.top), std::abs(operands.bottom)});
        const ClipperScale clipper(largest);
        // Floats carry the coordinates: every edge may move by a few of their last places.
        const double rounding = perimeter * largest * 1e-6;
        // A thousandth of the operands' extent, 0.008 for a size of 8, by which smoothed curves
        // may bulge past the bounds. The rounding above serves the area check: a perimeter of 32
        // with a largest coordinate of 8 allows about 0.00026, but about 0.32 with a largest
        // coordinate of 10000.
        const double tolerance = operands.size() * 1e-3;
        // Each operand's filled area under its own rule, as outlines that do not overlap.
        Paths toolArea = clipper.paths(toolLines), targetArea = clipper.paths(targetLines);
        ClipperLib::SimplifyPolygons(toolArea, fillOf(pair.tool));
        ClipperLib::SimplifyPolygons(targetArea, fillOf(pair.target));

        const auto clipped = [&](ClipperLib::ClipType type) {
            return clipper.clippedArea(toolArea, targetArea, type);
        };
        // The exclusive-or is the union less the intersection: Clipper's own exclusive-or of
        // some overlapping operands disagrees with that identity.
        const auto referenceArea = [&](int operation) {
            if (operation == plBooleans::kExclusiveOr)
                return clipped(ClipperLib::ctUnion) - clipped(ClipperLib::ctIntersection);
            return clipped(kClipperOperation[operation]);
        };
        for (int operation = plBooleans::kUnite; operation <= plBooleans::kExclusiveOr;
             ++operation) {
            const double expected = referenceArea(operation);

            double area = 0.0;
            // The tool is the first operand, so subtracting takes the target away from the tool.
            // That matches the reference, where the tool is Clipper's subject and the target its
            // clip.
            const std::optional<pw::ContourArray> contours = plBooleans::booleanOperation(
                operation, tool->contoursFromShape(), {target->contoursFromShape()});
            // Both a missing answer and an empty list of contours leave no shape, and the area
            // stays 0. This passes where Clipper finds nothing either, as for an intersection of
            // operands that do not meet, and fails where the clip covers more than the allowance.
            std::unique_ptr<plDatabaseShape> result =
                contours && !contours->empty()
                    ? plDatabaseShape::shapeCreateWithContour(*contours, nullptr)
                    : nullptr;
            if (result) {
                // Checked before anything is measured: the bounds would silently pass over a NaN,
                // and scaling to integers has no defined result for it. The assertion therefore
                // ends the whole test instead of going on to the next operation.
                bool finite = true;
                for (const KVPathElement& element : result->bezierPath().elements())
                    for (const pf::Point& p : element.points)
                        finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
                ASSERT_TRUE(finite) << kOperationName[operation] << " of " << describe(pair);
                const pw::ContourArray outline = resultOutline(*result, operands.size());
                Box bounds;
                for (const pw::Contour& contour : outline)
                    for (const pf::Point& p : contour)
                        bounds.add(p.x, p.y);
                // The limits are those of both operands together, for each operation. An
                // intersection that bulges out of one operand but stays within the other's bounds
                // shows only in the area check.
                const bool inside = bounds.left >= operands.left - tolerance - rounding &&
                                    bounds.right <= operands.right + tolerance + rounding &&
                                    bounds.top >= operands.top - tolerance - rounding &&
                                    bounds.bottom <= operands.bottom + tolerance + rounding;
                EXPECT_TRUE(inside)
                    << kOperationName[operation] << " reaches " << bounds.left << "," << bounds.top
                    << " - " << bounds.right << "," << bounds.bottom << " beyond the operands' "
                    << operands.left << "," << operands.top << " - " << operands.right << ","
                    << operands.bottom << "\n"
                    << describe(pair);
                // Far outside, the outline would not fit Clipper's integers.
                if (!inside)
                    continue;
                // Measured under even-odd, a contour inside another counts as a hole whichever way
                // it runs.
                area = clipper.area(clipper.paths(outline), ClipperLib::pftEvenOdd);
            }
            // The allowance is half a percent of the expected area plus the rounding: 0.12 for an
            // area of 24. Where nothing is expected only the rounding remains, so even a thin
            // sliver left behind fails.
            EXPECT_LE(std::abs(area - expected), 0.005 * expected + rounding)
                << kOperationName[operation] << " covers " << area
                << " where Clipper's clip covers " << expected << "\n"
                << describe(pair);
        }
    }
}

namespace {

// A frame: a square with a square hole inside, given either way round.
struct Frame {
    pf::Rect outer;
    pf::Rect hole;
};

Frame randomFrame(RandomOutlines& random) {
    const float x = random.real(0, 3), y = random.real(0, 3), side = random.real(3, 5);
    // The side is at least 3, so side / 3 never falls below the lower limit of 0.5. The hole keeps
    // at least a third of the side, so it is never narrower than about 1.
    const float inset = random.real(0.5, side / 3);
    return {{x, y, side, side}, {x + inset, y + inset, side - 2 * inset, side - 2 * inset}};
}

// The outer square and the hole both come out the same way round, so the pair needs the even-odd
// rule to read as a frame.
pw::Contour corners(const pf::Rect& r) {
    return {r.origin,
            {pf::maxX(r), pf::minY(r)},
            {pf::maxX(r), pf::maxY(r)},
            {pf::minX(r), pf::maxY(r)}};
}

std::shared_ptr<plDatabaseShape> shapeOfPath(const KVBezierPath& path) {
    return shapeOf(path, 1, {});
}

// The frame as the user makes one: a compound group of two rectangles, or one shape whose
// even-odd outline holds both.
std::shared_ptr<plDatabaseElement> frameElement(const Frame& frame, bool compound) {
    // In the compound form the hole is an ordinary rectangle and the group has to make it a hole.
    // In the single shape it is reversed as well as even-odd, so its direction and the rule agree.
    KVBezierPath hole = KVBezierPath::bezierPathWithRect(frame.hole);
    if (compound)
        return plDatabaseGroup::compoundCreateFromElements(
            {shapeOfPath(KVBezierPath::bezierPathWithRect(frame.outer)), shapeOfPath(hole)});
    KVBezierPath path = KVBezierPath::bezierPathWithRect(frame.outer);
    path.appendBezierPath(hole.bezierPathByReversingPath());
    path.setWindingRule(KVEvenOddWindingRule);
    return shapeOfPath(path);
}

} // namespace

TEST_F(BooleanResultsReferenceTest, FramesKeepTheirHolesThroughEveryBooleanAsClipperSays) {
    RandomOutlines random(85);
    for (int i = 0; i < 400; ++i) {
        const Frame frame = randomFrame(random);
        // Four pairs in a row go through all four combinations: group first, shape first, group
        // second, shape second. Each comes up 100 times.
        const bool compound = i % 2 == 0, frameFirst = i % 4 < 2;
        const std::shared_ptr<plDatabaseElement> framed = frameElement(frame, compound);
        const KVBezierPath otherPath = random.next();
        const std::shared_ptr<plDatabaseShape> other = shapeOfPath(otherPath);
        const std::string name = std::string(compound ? "compound group" : "shape with a hole") +
                                 (frameFirst ? " first, then " : " second, after ") +
                                 otherPath.stringPathDescription() + " (pair " +
                                 std::to_string(i) + ")";

        // Nothing is scaled or moved in this test and coordinates end at 8, so one fixed scale
        // serves all pairs: 16 gives 2^45.
        const ClipperScale clipper(16);
        // The reference is built from the rectangles themselves, not from the element, so it does
        // not depend on how a group or shape reports its hole.
        Paths frameArea = clipper.paths({corners(frame.outer), corners(frame.hole)});
        ClipperLib::SimplifyPolygons(frameArea, ClipperLib::pftEvenOdd);
        Paths otherArea = clipper.paths(other->outlinePolylines());
        ClipperLib::SimplifyPolygons(otherArea, fillOf(otherPath));
        // The order matters for the subtraction, which leaves the frame without the other shape or
        // the other shape without the frame.
        const Paths& subject = frameFirst ? frameArea : otherArea;
        const Paths& clip = frameFirst ? otherArea : frameArea;
        const auto clipped = [&](ClipperLib::ClipType type) {
            return clipper.clippedArea(subject, clip, type);
        };
        for (int operation = plBooleans::kUnite; operation <= plBooleans::kExclusiveOr;
             ++operation) {
            const double expected =
                operation == plBooleans::kExclusiveOr
                    ? clipped(ClipperLib::ctUnion) - clipped(ClipperLib::ctIntersection)
                    : clipped(kClipperOperation[operation]);
            // The same two elements serve all four operations, so the comparison holds only as
            // long as booleanShapes leaves its operands unchanged.
            const pw::BooleanShapes made =
                frameFirst ? pw::booleanShapes(operation, *framed, {other.get()})
                           : pw::booleanShapes(operation, *other, {framed.get()});
            // Each shape is measured alone and the areas are added, so overlapping results would
            // count twice. The cast to a reference throws if a result is not a plain shape, which
            // also fails the test.
            double area = 0.0;
            for (const auto& shape : made.shapes)
                area += clipper.area(
                    clipper.paths(resultOutline(dynamic_cast<const plDatabaseShape&>(*shape), 16)),
                    ClipperLib::pftEvenOdd);
            EXPECT_LE(made.shapes.size(), 1u) << "one operand, one result: " << name;
            // The fixed 0.02 covers results that should be empty. A frame of side 5 with a hole of
            // side 3 covers 16 and may be off by 0.10, while its hole covers 9, so a hole filled
            // in by mistake stands out clearly.
            EXPECT_NEAR(area, expected, 0.005 * expected + 0.02)
                << kOperationName[operation] << ": " << name;
        }
    }
}
