// Path booleans: operations, empty results, target union, turn direction, files and meshes.
#include "geometry/plBooleans.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <sstream>

using pw::Contour;
using pw::ContourArray;

namespace {

// With x0 < x1 and y0 < y1 the corners run counter-clockwise when y points up, so the signed area
// is positive and the turn at the second point is to the left.
Contour square(float x0, float y0, float x1, float y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

Contour reversed(Contour c) {
    return Contour(c.rbegin(), c.rend());
}

// The covered area when the contours are read by the even-odd rule, for contours whose holes
// turn against their outer contours as the clipper writes them.
double area(const ContourArray& contours) {
    // Contours are summed with their signs, so a hole that turns against its outer contour
    // subtracts itself. Taking the absolute value per contour would add the hole instead.
    double sum = 0;
    for (const Contour& c : contours) {
        // The shoelace sum gives twice the signed area. For square(0, 0, 10, 10) the four terms
        // are 0, 100, 100 and 0, so 200 is halved to 100. The modulo closes the contour from its
        // last point to its first.
        double twice = 0;
        for (std::size_t i = 0, n = c.size(); i < n; ++i) {
            const pf::Point& a = c[i];
            const pf::Point& b = c[(i + 1) % n];
            twice += double(a.x) * b.y - double(b.x) * a.y;
        }
        sum += twice / 2;
    }
    // The clipper's outer contours run clockwise in these tests, which makes the sum negative: a
    // 10 by 10 square comes back as -100.
    return std::abs(sum);
}

// Writes one line per contour with the points in stored order, so comparing the text also fixes
// the start point, the direction and the order of contours. The stream prints six significant
// digits, which is exact for the small whole coordinates used here.
std::string describe(const ContourArray& contours) {
    std::ostringstream out;
    for (const Contour& c : contours) {
        for (const pf::Point& p : c)
            out << "(" << p.x << "," << p.y << ")";
        out << "\n";
    }
    return out.str();
}

} // namespace

// The squares overlap in the 5 by 5 corner from (5,5) to (10,10). The expected outlines therefore
// cover 175 for the union, 75 for the tool without the target, 25 for the intersection and 150 for
// the exclusive or, which comes as two L shapes.
TEST(plBooleans, OperationsOnTwoSquares) {
    const ContourArray tool{square(0, 0, 10, 10)};
    const std::vector<ContourArray> target{{square(5, 5, 15, 15)}};
    const struct {
        int operation;
        const char* expected;
    } cases[] = {
        {plBooleans::kUnite, "(15,5)(10,5)(10,0)(0,0)(0,10)(5,10)(5,15)(15,15)\n"},
        {plBooleans::kSubtract, "(5,5)(10,5)(10,0)(0,0)(0,10)(5,10)\n"},
        {plBooleans::kIntersect, "(10,5)(5,5)(5,10)(10,10)\n"},
        {plBooleans::kExclusiveOr,
         "(15,5)(10,5)(10,10)(5,10)(5,15)(15,15)\n(5,5)(10,5)(10,0)(0,0)(0,10)(5,10)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        const std::optional<ContourArray> result =
            plBooleans::booleanOperation(c.operation, tool, target);
        ASSERT_TRUE(result);
        EXPECT_EQ(describe(*result), c.expected);
        // The tool's direction does not matter.
        const std::optional<ContourArray> fromReversed =
            plBooleans::booleanOperation(c.operation, ContourArray{reversed(tool[0])}, target);
        ASSERT_TRUE(fromReversed);
        EXPECT_EQ(describe(*fromReversed), c.expected);
    }
}

TEST(plBooleans, NothingAgainstEmptyResults) {
    const ContourArray tool{square(0, 0, 10, 10)};
    const std::vector<ContourArray> target{{square(5, 5, 15, 15)}};
    // Nothing: no tool, no target contours, a target whose union is empty, unknown operations.
    EXPECT_FALSE(plBooleans::booleanOperation(0, {}, target));
    EXPECT_FALSE(plBooleans::booleanOperation(0, tool, {}));
    EXPECT_FALSE(plBooleans::booleanOperation(0, tool, {{}, {}}));
    // Two elements are given so that they have to be united: a contour of two points and one of
    // three points on the line y = 1. Neither encloses area, so the union has no contours.
    EXPECT_FALSE(
        plBooleans::booleanOperation(1, tool, {{{{0, 0}, {4, 4}}}, {{{1, 1}, {9, 1}, {5, 1}}}}));
    // The same tool and target give results elsewhere, so the operation number alone is what gets
    // refused here.
    EXPECT_FALSE(plBooleans::booleanOperation(4, tool, target));
    EXPECT_FALSE(plBooleans::booleanOperation(-1, tool, target));
    // Nothing, too, for coordinates that are not numbers.
    EXPECT_FALSE(plBooleans::booleanOperation(
        0, {{{0, 0}, {10, 0}, {5, std::numeric_limits<float>::quiet_NaN()}}}, target));

    // An empty array: the result exists but has no area.
    const std::optional<ContourArray> inside =
        plBooleans::booleanOperation(1, {square(6, 6, 8, 8)}, target);
    // The tool from 6 to 8 lies wholly within the target from 5 to 15, so subtraction leaves
    // nothing. The optional has to be checked first, because an empty array and no result mean
    // different things to a caller.
    ASSERT_TRUE(inside);
    EXPECT_TRUE(inside->empty());
    const std::optional<ContourArray> disjoint =
        plBooleans::booleanOperation(2, tool, {{square(20, 20, 30, 30)}});
    ASSERT_TRUE(disjoint);
    EXPECT_TRUE(disjoint->empty());

    // Subtracting a target whose box meets no part of the tool gives the tool back.
    const std::optional<ContourArray> untouched =
        plBooleans::booleanOperation(1, tool, {{square(20, 20, 30, 30)}});
    ASSERT_TRUE(untouched);
    // The shape is the tool's, but it starts at (10,0) and runs clockwise, so this expects the
    // clipper's form of the contour and not the input points in their own order.
    EXPECT_EQ(describe(*untouched), "(10,0)(0,0)(0,10)(10,10)\n");
}

// Each target element is one even-odd polygon; elements are united with each other. A flat
// list of all contours, united first contour against the rest, would lose a donut's hole and
// cancel the overlap of two elements.
TEST(plBooleans, TargetElementsKeepTheirHolesAndNeverCancel) {
    // The tool covers 300, and each expected number is 300 less the target's area. The donut takes
    // 100 - 36 = 64 and leaves 236; overlapping elements take 150 and leave 150. Inside one
    // element the overlap from 5 to 10 cancels, so 50 + 50 + 100 is taken and 100 is left.
    const ContourArray tool{square(0, 0, 30, 10)};
    const struct {
        const char* name;
        std::vector<ContourArray> target;
        double remaining; // area of the tool left after subtracting the target
    } cases[] = {
        {"one contour is used as it is", {{square(0, 0, 10, 10)}}, 200},
        {"a donut keeps its hole", {{square(0, 0, 10, 10), square(2, 2, 8, 8)}}, 236},
        {"overlapping elements both subtract",
         {{square(0, 0, 10, 10)}, {square(5, 0, 15, 10)}},
         150},
        {"overlap inside one element is even-odd",
         {{square(20, 0, 30, 10), square(0, 0, 10, 10), square(5, 0, 15, 10)}},
         100},
        {"a donut and an element over its hole",
         {{square(0, 0, 10, 10), square(2, 2, 8, 8)}, {square(4, 4, 6, 6)}},
         232},
        {"elements without contours are left out",
         {{}, {square(0, 0, 10, 10)}, {}, {square(20, 0, 30, 10)}, {}},
         100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ContourArray> result =
            plBooleans::booleanOperation(plBooleans::kSubtract, tool, c.target);
        ASSERT_TRUE(result);
        // Areas are compared instead of text, so the start point and order of the contours do not
        // matter here.
        EXPECT_NEAR(area(*result), c.remaining, 1e-9);
    }

    // A single element must come back unchanged. Equality covers point order too: both squares
    // still turn the same way, so the hole has not been turned round.
    const std::vector<ContourArray> single{{square(0, 0, 10, 10), square(2, 2, 8, 8)}};
    const std::optional<ContourArray> same = plBooleans::uniteTarget(single);
    ASSERT_TRUE(same);
    EXPECT_EQ(*same, single[0]);
    // Uniting no elements gives an empty array, whereas booleanOperation gives no result for an
    // empty target.
    const std::optional<ContourArray> none = plBooleans::uniteTarget({});
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

TEST(plBooleans, ResultPointsAreNarrowedCrossings) {
    // The edges cross at (10/3, 10/3), which no float holds exactly.
    const std::optional<ContourArray> result = plBooleans::booleanOperation(
        plBooleans::kIntersect, {{{0, 0}, {10, 0}, {0, 10}}}, {{{{0, 0}, {5, 10}, {0, 10}}}});
    ASSERT_TRUE(result);
    ASSERT_EQ(result->size(), 1u);
    bool found = false;
    // The tool's edge x + y = 10 meets the target's edge y = 2x at x = 10/3, y = 20/3. Exact
    // comparison requires the nearest float to each quotient. The whole contour is searched
    // because the start point is not fixed here.
    for (const pf::Point& p : result->front())
        found =
            found || (p.x == static_cast<float>(10.0 / 3) && p.y == static_cast<float>(20.0 / 3));
    EXPECT_TRUE(found) << describe(*result);
}

// Expected is true for a left turn from the first edge to the second. Coinciding or collinear
// points make no turn and give false. The five-point contour has a negative signed area as a
// whole, yet its first turn is to the left, so a test by area would fail it.
TEST(plBooleans, TurnDirectionAtTheSecondPoint) {
    const struct {
        const char* name;
        Contour contour;
        bool leftTurn;
    } cases[] = {
        {"counter-clockwise square", square(0, 0, 1, 1), true},
        {"clockwise square", reversed(square(0, 0, 1, 1)), false},
        {"first two points coincide", {{0, 0}, {0, 0}, {1, 0}, {1, 1}}, false},
        {"second and third coincide", {{0, 0}, {1, 0}, {1, 0}, {1, 1}}, false},
        {"straight on", {{0, 0}, {1, 0}, {2, 0}, {1, 5}}, false},
        {"only the first three points count", {{0, 0}, {1, 0}, {1, 1}, {5, -9}, {-3, 2}}, true},
        {"two points", {{0, 0}, {1, 1}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plBooleans::contourOrientationIsLeftToRight(c.contour), c.leftTurn);
    }
}

namespace {

// Points TMPDIR at a fresh folder for one test and restores it afterwards.
class TemporaryDirectory {
public:
    explicit TemporaryDirectory(const std::string& name)
        : _path(std::filesystem::path(PW_TEST_OUTPUT_DIR) / name) {
        // A run that was cut short may have left files behind, and the test on an empty folder
        // needs a clean start.
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
        // The old value is copied before setenv, which may invalidate the pointer that getenv
        // returned.
        if (const char* old = std::getenv("TMPDIR"))
            _old = old;
        ::setenv("TMPDIR", _path.c_str(), 1);
    }
    // An unset TMPDIR is unset again instead of being set to an empty string. The variable belongs
    // to the whole process, so objects of this class must not overlap across threads.
    ~TemporaryDirectory() {
        if (_old)
            ::setenv("TMPDIR", _old->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        std::filesystem::remove_all(_path);
    }
    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
    std::optional<std::string> _old;
};

} // namespace

TEST(plBooleans, TemporaryFileGivesTheInMemoryPolygonAndLeavesNothingBehind) {
    TemporaryDirectory directory("plBooleansTemporary");
    const std::optional<std::string> pattern = plBooleans::nameForTempFile();
    ASSERT_TRUE(pattern);
    EXPECT_EQ(*pattern, (directory.path() / "temp_XXXXXX").string());

    // Six-digit text would change some of these values, such as 12345.678 to 12345.7, so the
    // equality below fails if the file loses precision. The empty contour must survive the trip as
    // well.
    const ContourArray contours{
        {{0.1f, 0.2f}, {1e7f, -3.3333333f}, {-0.000123f, 12345.678f}}, square(0, 0, 1, 1), {}};
    ClipPolygon inMemory, fromFile;
    ASSERT_TRUE(plBooleans::createInMemory(contours, inMemory));
    ASSERT_TRUE(plBooleans::createTemporaryFile(contours, fromFile));
    EXPECT_EQ(fromFile.contours, inMemory.contours);
    EXPECT_EQ(fromFile.holeFlags, inMemory.holeFlags);
    // The flags agree with the turn at the second point: the triangle and the square both turn
    // left, and the empty contour has no turn.
    EXPECT_EQ(inMemory.holeFlags, (std::vector<int>{1, 1, 0}));
    EXPECT_TRUE(std::filesystem::is_empty(directory.path()));
}

TEST(plBooleans, TemporaryFileWithoutATemporaryDirectoryFails) {
    // Created although TMPDIR is pointed elsewhere next, because its destructor puts the caller's
    // value back.
    TemporaryDirectory directory("plBooleansMissing");
    ::setenv("TMPDIR", (directory.path() / "absent").c_str(), 1);
    EXPECT_FALSE(plBooleans::nameForTempFile());
    ClipPolygon polygon;
    // The polygon starts with a contour so that the count of 0 at the end shows that a failed call
    // clears its output.
    polygon.contours.push_back({{1, 1}});
    polygon.holeFlags.push_back(0);
    EXPECT_FALSE(plBooleans::createTemporaryFile({square(0, 0, 1, 1)}, polygon));
    EXPECT_EQ(polygon.contourCount(), 0);
}

TEST(plBooleans, MeshCoversTheEvenOddArea) {
    // The point already in the array must be replaced: if the triangles were appended to it, the
    // size would not be a multiple of 3.
    pw::Point2dArray points{EUPoint2d(9, 9)};
    plBooleans::contoursMesh({square(0, 0, 10, 10), square(3, 3, 6, 6)}, points);
    ASSERT_EQ(points.size() % 3, 0u);
    ASSERT_FALSE(points.empty());
    double sum = 0;
    for (std::size_t i = 0; i < points.size(); i += 3) {
        const EUPoint2d& a = points[i];
        const EUPoint2d& b = points[i + 1];
        const EUPoint2d& c = points[i + 2];
        // The triangles may turn either way, so each area is made positive before adding. The
        // expected 91 is 100 - 9; a filled hole or overlapping triangles would raise it.
        sum += std::abs((b._x - a._x) * (c._y - a._y) - (c._x - a._x) * (b._y - a._y)) / 2;
    }
    EXPECT_NEAR(sum, 91, 1e-9);

    plBooleans::contoursMesh({square(0, 0, 10, 10)}, points);
    // The square is cut along the diagonal from (10,0) to (0,10), and each triangle repeats the
    // shared points. The second one turns the other way from the first.
    EXPECT_EQ(points, (pw::Point2dArray{{0, 0}, {10, 0}, {0, 10}, {10, 0}, {0, 10}, {10, 10}}));
    plBooleans::contoursMesh({}, points);
    EXPECT_TRUE(points.empty());
}

TEST(plBooleans, ApplyTransformationMapsEveryPointInPlace) {
    // The axes get different factors and shifts, so swapped coordinates would show: (5,5) becomes
    // (11,14).
    struct ScaleAndShift {
        pf::Point transformPoint(pf::Point p) const { return {2 * p.x + 1, 3 * p.y - 1}; }
    };
    ContourArray contours{square(0, 0, 1, 1), {{5, 5}}};
    plBooleans::applyTransformation(ScaleAndShift{}, contours);
    EXPECT_EQ(describe(contours), "(1,-1)(3,-1)(3,2)(1,2)\n(11,14)\n");
}
