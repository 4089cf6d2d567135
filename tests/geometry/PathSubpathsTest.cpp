// Opening a path and splitting it into subpaths, on both path classes.
#include "tests/geometry/BothPathClasses.h"

namespace {

// Checks opening and splitting by round trip: a path is read from text, changed, and written back
// as text for comparison. The typed tests run their tables on both path classes through
// BothPathClasses, so a table may hold only results that the two share. The plain tests that
// follow call KVBezierPath directly, for a path that begins without a move and for winding rules.
template <class Path> class PathSubpathsTest : public ::testing::Test {
protected:
    using Ops = BothPathClasses<Path>;
};
TYPED_TEST_SUITE(PathSubpathsTest, BothPathClassTypes, PathClassName);

TYPED_TEST(PathSubpathsTest, OpeningTurnsClosesIntoLines) {
    using Ops = typename TestFixture::Ops;
    const struct {
        const char* name;
        const char* path;
        const char* expected;
    } cases[] = {
        {"triangle", "M 0 0 L 10 0 L 10 10 Z ", "M 0 0 L 10 0 L 10 10 L 0 0 "},
        {"a subpath already on its start still gets the line", "M 0 0 L 10 0 L 0 0 Z ",
         "M 0 0 L 10 0 L 0 0 L 0 0 "},
        {"each close goes to its own subpath's start", "M 0 0 C 5 5 5 5 10 0 Z M 20 20 L 30 20 Z ",
         "M 0 0 C 5 5 5 5 10 0 L 0 0 M 20 20 L 30 20 L 20 20 "},
        {"open paths are copied", "M 1 2 L 3 4 ", "M 1 2 L 3 4 "},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Ops::text(Ops::opened(Ops::read(c.path))), c.expected);
    }
}

TYPED_TEST(PathSubpathsTest, SplittingGivesOneOpenPathPerDrawnSubpath) {
    using Ops = typename TestFixture::Ops;
    // A piece comes back open, with its close written as a line to its own start, so a closed
    // triangle gives one move and three lines.
    const struct {
        const char* name;
        const char* path;
        std::vector<std::string> expected;
    } cases[] = {
        {"two closed triangles",
         "M 0 0 L 10 0 L 10 10 Z M 20 0 L 30 0 L 30 10 Z ",
         {"M 0 0 L 10 0 L 10 10 L 0 0 ", "M 20 0 L 30 0 L 30 10 L 20 0 "}},
        {"a lone move is dropped", "M 5 5 ", {}},
        {"lone moves between subpaths are dropped",
         "M 0 0 L 1 1 M 5 5 M 6 6 C 7 7 8 8 9 9 ",
         {"M 0 0 L 1 1 ", "M 6 6 C 7 7 8 8 9 9 "}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> texts;
        for (const auto& subpath : Ops::subpaths(Ops::read(c.path)))
            texts.push_back(Ops::text(subpath));
        // Comparing whole vectors checks the number and order of the pieces too, and tells no
        // pieces from one empty piece.
        EXPECT_EQ(texts, c.expected);
    }
}

TEST(PathSubpathsKV, ElementsBeforeTheFirstMoveFormAPath) {
    KVBezierPath path;
    path.lineToPoint({5, 5});
    path.moveToPoint({10, 10});
    path.lineToPoint({20, 20});
    const std::vector<KVBezierPath> subpaths = KVBezierPath::arrayOfBezierSubPath(path);
    // Stops here on a wrong count, because the lines below index the vector.
    ASSERT_EQ(subpaths.size(), 2u);
    EXPECT_EQ(subpaths[0].stringPathDescription(), "L 5 5 ");
    EXPECT_EQ(subpaths[1].stringPathDescription(), "M 10 10 L 20 20 ");
}

TEST(PathSubpathsKV, NewPathsTakeTheDefaultWindingRule) {
    KVBezierPath path = KVBezierPath::bezierPathFromStringPathDescrition("M 0 0 L 1 0 Z ");
    // Set to something other than the expected rule, so that a result which copied the source's
    // rule would fail.
    path.setWindingRule(KVEvenOddWindingRule);
    EXPECT_EQ(KVBezierPath::bezierPathOpen(path).windingRule(), KVNonZeroWindingRule);
    EXPECT_EQ(KVBezierPath::arrayOfBezierSubPath(path).at(0).windingRule(), KVNonZeroWindingRule);
}

} // namespace
