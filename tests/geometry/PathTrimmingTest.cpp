// Length estimates, trimming, appending without the first move and arrow heads, both classes.
#include "geometry/PathAccess.h"
#include "tests/geometry/BothPathClasses.h"
#include "tests/support/TestSupport.h"

#include <cmath>
#include <limits>

namespace {

// Measures paths and cuts them by length, with one set of typed tests for both path classes. Exact
// results are compared as text, while cuts through curves, which rest on a length estimate, are
// checked by their end points and by measuring the pieces again. The helpers after the fixture
// find those points through PathAccess, so they work for either class. The last test gives both
// classes the same source path and expects the same text from them.
template <class Path> class PathTrimming : public ::testing::Test {
protected:
    using Ops = BothPathClasses<Path>;
    static Path read(std::string_view text) { return Ops::read(text); }
    static std::string text(const Path& path) { return Ops::text(path); }
};
TYPED_TEST_SUITE(PathTrimming, BothPathClassTypes, PathClassName);

// A cubic holds two control points before its end point, hence index 2 for a curve and 0
// otherwise. The path must not be empty, or the index would be -1.
template <class Path> pf::PointD endOf(const Path& path) {
    using Access = pw::PathAccess<Path>;
    const int last = Access::count(path) - 1;
    return Access::point(path, last, Access::type(path, last) == KVCurveToElement ? 2 : 0);
}

// The point of the move that the first line or curve starts from.
template <class Path> pf::PointD startOfFirstPiece(const Path& path) {
    using Access = pw::PathAccess<Path>;
    int index = 0;
    // Passes over a run of moves, which the platform path keeps after trimming: in M 0 0 M 4 0 L
    // 10 0 it stops at index 1, the point (4, 0). KVBezierPath has merged such moves, so there the
    // index stays 0.
    while (index + 1 < Access::count(path) && Access::type(path, index + 1) == KVMoveToElement)
        ++index;
    return Access::point(path, index, 0);
}

// A symmetric arch from (0, 0) to (10, 0) whose middle is at (5, 7.5).
constexpr const char* kArch = "M 0 0 C 0 10 10 10 10 0 ";

TYPED_TEST(PathTrimming, FirstPointIsTheLeadingMoveOrTheOrigin) {
    using Ops = typename TestFixture::Ops;
    EXPECT_EQ(Ops::firstPoint(this->read("M 3 4 L 5 6 ")), pf::PointD(3, 4));
    EXPECT_EQ(Ops::firstPoint(this->read("")), pf::PointD(0, 0));
}

TEST(PathTrimmingKV, FirstPointOfAPathStartingWithALineIsTheOrigin) {
    KVBezierPath path;
    path.lineToPoint({5, 5});
    EXPECT_EQ(path.firstPoint(), pf::Point(0, 0));
}

TYPED_TEST(PathTrimming, LengthCountsLinesClosesAndCurves) {
    using Ops = typename TestFixture::Ops;
    // A close counts as the line it draws, so the first case is 5 out and 5 back. A move adds no
    // length: the two subpaths give 10 + 4 = 14, without the jump between them.
    const struct {
        const char* name;
        const char* path;
        double length;
        double tolerance;
    } cases[] = {
        {"closed 3-4-5 out and back", "M 0 0 L 3 4 Z ", 10.0, 1e-12},
        {"straight cubic: polygon equals chord", "M 0 0 C 3 0 7 0 10 0 ", 10.0, 1e-12},
        {"two subpaths", "M 0 0 L 10 0 M 0 5 L 0 9 ", 14.0, 1e-12},
        // A quarter circle of radius 100 by its usual cubic: 157.08 within the error.
        {"quarter circle", "M 100 0 C 100 55.2285 55.2285 100 0 100 ", 157.08, 0.1},
        {"empty", "", 0.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR_TOL(Ops::lengthWithMaximumError(this->read(c.path), 0.1), c.length,
                        c.tolerance);
    }
}

TYPED_TEST(PathTrimming, LengthStaysBoundedForErrorsOfZeroOrLess) {
    using Ops = typename TestFixture::Ops;
    const auto arch = this->read(kArch);
    const double reference = Ops::lengthWithMaximumError(arch, 1e-6);
    // No estimate can have an error below zero, so a subdivision that stopped only on meeting the
    // bound would not end here. The result must still agree with a fine estimate.
    for (double error : {0.0, -1.0}) {
        SCOPED_TRACE(error);
        EXPECT_NEAR_TOL(Ops::lengthWithMaximumError(arch, error), reference, 1e-3);
    }
    const auto half = Ops::trimmedTo(arch, reference / 2.0, 0.0);
    EXPECT_NEAR_TOL(endOf(half).x, 5.0, 1e-3);
    // A cut next to the start with no error to meet ends at the resolution of the parameter.
    const auto start = Ops::trimmedTo(arch, 1e-300, -1.0);
    EXPECT_NEAR_TOL(endOf(start).x, 0.0, 1e-5);
    EXPECT_NEAR_TOL(endOf(start).y, 0.0, 1e-5);
}

TYPED_TEST(PathTrimming, TrimToLengthTable) {
    using Ops = typename TestFixture::Ops;
    // The length left over at an element is measured along it. For 35 on the square, three sides
    // use up 30 and the close runs from (0, 10) to (0, 0), so the cut is 5 along it, at (0, 5). A
    // length of exactly 10 cuts the next line at its start, which leaves a line of no length.
    const struct {
        const char* name;
        const char* path;
        double length;
        const char* expected;
    } cases[] = {
        {"at least the whole length copies everything, closes included",
         "M 0 0 L 10 0 L 10 10 Z M 20 0 L 30 0 ", 100.0, "M 0 0 L 10 0 L 10 10 Z M 20 0 L 30 0 "},
        {"ending inside a closing segment ends with a line on it", "M 0 0 L 10 0 L 10 10 L 0 10 Z ",
         35.0, "M 0 0 L 10 0 L 10 10 L 0 10 L 0 5 "},
        {"inside a line", "M 0 0 L 10 0 L 10 10 ", 12.5, "M 0 0 L 10 0 L 10 2.5 "},
        {"at an element's end keeps it whole", "M 0 0 L 10 0 L 10 10 ", 10.0,
         "M 0 0 L 10 0 L 10 0 "},
        {"zero keeps the move and a point", "M 0 0 L 10 0 ", 0.0, "M 0 0 L 0 0 "},
        {"a negative length trims as zero", "M 0 0 L 10 0 ", -5.0, "M 0 0 L 0 0 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(this->text(Ops::trimmedTo(this->read(c.path), c.length)), c.expected);
    }
}

TYPED_TEST(PathTrimming, TrimFromLengthTable) {
    using Ops = typename TestFixture::Ops;
    // Every move of the source is kept: KVBezierPath merges a move directly after a move (the
    // arrow heads rely on one start point), the platform path keeps both.
    const bool merges = Ops::mergesMoves;
    // Only drawn length is used up, not the jump of a move: of 15, the first line takes 10 and the
    // second is cut 5 along, at (50, 55). A close that is cut becomes a line to the old start,
    // since a close would now lead back to the cut.
    const struct {
        const char* name;
        const char* path;
        double length;
        const char* merged;
        const char* kept;
    } cases[] = {
        {"inside the only line", "M 0 0 L 10 0 ", 4.0, "M 4 0 L 10 0 ", "M 0 0 M 4 0 L 10 0 "},
        {"an element ending exactly there is dropped whole", "M 0 0 L 10 0 L 20 0 ", 10.0,
         "M 10 0 L 20 0 ", "M 0 0 M 10 0 L 20 0 "},
        {"in a closing segment", "M 0 0 L 10 0 L 10 10 L 0 10 Z ", 35.0, "M 0 5 L 0 0 ",
         "M 0 0 M 0 5 L 0 0 "},
        {"moves of passed subpaths are kept", "M 0 0 L 10 0 M 50 50 L 50 60 ", 15.0,
         "M 50 55 L 50 60 ", "M 0 0 M 50 50 M 50 55 L 50 60 "},
        {"later closes are copied", "M 0 0 L 10 0 L 10 10 Z ", 5.0, "M 5 0 L 10 0 L 10 10 Z ",
         "M 0 0 M 5 0 L 10 0 L 10 10 Z "},
        {"beyond the end only moves remain", "M 0 0 L 10 0 ", 20.0, "M 0 0 ", "M 0 0 "},
        {"curves, moves and closes after the cut are copied as they are",
         "M 0 0 L 10 0 C 10 5 15 10 20 10 Z M 30 30 L 40 40 ", 5.0,
         "M 5 0 L 10 0 C 10 5 15 10 20 10 Z M 30 30 L 40 40 ",
         "M 0 0 M 5 0 L 10 0 C 10 5 15 10 20 10 Z M 30 30 L 40 40 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(this->text(Ops::trimmedFrom(this->read(c.path), c.length)),
                  merges ? c.merged : c.kept);
    }
}

TYPED_TEST(PathTrimming, CurveCutLiesAtTheRequestedLength) {
    using Ops = typename TestFixture::Ops;
    const auto arch = this->read(kArch);
    const double total = Ops::lengthWithMaximumError(arch, 1e-4);
    // The arch is symmetric, so its middle by length is its middle point.
    const auto firstHalf = Ops::trimmedTo(arch, total / 2.0, 0.01);
    const auto secondHalf = Ops::trimmedFrom(arch, total / 2.0, 0.01);
    // The pieces are measured with a finer error than they were cut with, so the tolerance is
    // there for the cut itself.
    EXPECT_NEAR_TOL(Ops::lengthWithMaximumError(firstHalf, 1e-4), total / 2.0, 0.01);
    EXPECT_NEAR_TOL(Ops::lengthWithMaximumError(secondHalf, 1e-4), total / 2.0, 0.01);
    for (const pf::PointD cut : {endOf(firstHalf), startOfFirstPiece(secondHalf)}) {
        // Halfway, a cubic weighs its four points 1, 3, 3, 1 over 8: x is (0 + 0 + 30 + 10) / 8 =
        // 5 and y is (0 + 30 + 30 + 0) / 8 = 7.5.
        EXPECT_NEAR_TOL(cut.x, 5.0, 0.02);
        EXPECT_NEAR_TOL(cut.y, 7.5, 0.02);
    }
}

TYPED_TEST(PathTrimming, AppendingSkipsOnlyTheLeadingMove) {
    using Ops = typename TestFixture::Ops;
    const struct {
        const char* name;
        const char* receiver;
        const char* other;
        const char* expected;
    } cases[] = {
        {"continues the current subpath", "M 0 0 L 5 0 ", "M 3 3 L 7 7 C 8 8 9 9 10 10 ",
         "M 0 0 L 5 0 L 7 7 C 8 8 9 9 10 10 "},
        {"a lone move appends nothing", "M 0 0 L 5 0 ", "M 3 3 ", "M 0 0 L 5 0 "},
        {"later moves and closes are appended", "M 0 0 L 5 0 ", "M 3 3 L 4 4 M 6 6 L 7 7 Z ",
         "M 0 0 L 5 0 L 4 4 M 6 6 L 7 7 Z "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Appending changes the receiver in place, so each case reads a new one.
        auto path = this->read(c.receiver);
        Ops::appendRemovingInitialMove(path, this->read(c.other));
        EXPECT_EQ(this->text(path), c.expected);
    }
}

TYPED_TEST(PathTrimming, ArrowHeadsTurnBarbsAboutTheEnds) {
    using Ops = typename TestFixture::Ops;
    const auto line = this->read("M 0 0 L 100 0 ");
    // A barb of length 10 at 30 degrees reaches 10 cos 30 = 8.66025 along the line and 10 sin 30 =
    // 5 to the side. At the far end the head is turned by half a turn, which puts the barb with y
    // = 5 first, at x = 100 - 8.66025.
    EXPECT_EQ(this->text(Ops::arrowHeadForStart(line, 10.0, 30.0)),
              "M 8.66025 -5 L 0 0 L 8.66025 5 ");
    EXPECT_EQ(this->text(Ops::arrowHeadForEnd(line, 10.0, 30.0)),
              "M 91.3397 5 L 100 0 L 91.3397 -5 ");
}

TEST(PathTrimmingBothClasses, PlatformPathGivesTheSameElementsAsKVBezierPath) {
    const char* source = "M 0 0 C 0 10 10 10 10 0 L 20 0 C 25 5 30 -5 35 0 Z ";
    const KVBezierPath kv = KVBezierPath::bezierPathFromStringPathDescrition(source);
    const pf::PlatformPath platform = platformPathFromStringPathDescrition(source);
    EXPECT_NEAR_TOL(kv.lengthWithMaximumError(0.1), lengthWithMaximumError(platform, 0.1), 1e-4);
    // The first curve is 20 long, so 3 and 17.5 cut it, and 30 falls where the straight line ends.
    // The second curve adds about 16.4, which puts 48 on the closing segment.
    for (double length : {3.0, 17.5, 30.0, 48.0}) {
        SCOPED_TRACE(length);
        EXPECT_EQ(stringPathDescription(bezierPathByTrimmingToLength(platform, length)),
                  kv.bezierPathByTrimmingToLength(length).stringPathDescription());
    }
}

} // namespace
