// Inside runs along a scan line agree with the path's own point test.
#include "tests/text/TextFixtures.h"

#include "text/PathScanLine.h"

#include <gtest/gtest.h>

namespace {

// The squares share the area from 50 to 100 on both axes. A row at y 75 meets edges at 0, 50, 100
// and 150, so unmerged subpaths would show up as two overlapping runs.
pf::PlatformPath overlappingSquares() {
    pf::PlatformPath path = pf::PlatformPath::rect({0, 0, 100, 100});
    path.appendRect({50, 50, 100, 100});
    return path;
}

} // namespace

TEST(PathScanLine, RunsAgreeWithContainsPoint) {
    struct Case {
        const char* name;
        pf::PlatformPath path;
    };
    const Case cases[] = {
        {"circle of curves", pwtest::circlePath(200)},
        {"even-odd crescent", pwtest::crescentPath()},
        {"star", pwtest::starPath(200)},
        {"non-zero overlap", overlappingSquares()},
        {"triangle", pwtest::trianglePath()},
    };
    // Scan lines through vertices (0, 50, 100, 200) and between them; x at a step that lands on
    // edges as well as between them.
    const double ys[] = {-1, 0, 0.1, 37.3, 50, 63.6, 99.99, 100, 100.5, 150, 199.9, 200};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (double y : ys) {
            const pw::PathScanLine line(c.path, y);
            const auto& runs = line.runs();
            for (size_t i = 0; i < runs.size(); ++i) {
                EXPECT_LT(runs[i].start, runs[i].end);
                if (i > 0) {
                    // Strictly less, so runs that merely touch fail too: they have to be joined
                    // into one.
                    EXPECT_LT(runs[i - 1].end, runs[i].start) << "runs are merged and sorted";
                }
            }
            // Steps of 0.25 are exact in binary, so x lands precisely on edges such as 50 and 100.
            // The range reaches past the widest shape, the crescent, whose second disc ends at
            // 260.
            for (double x = -10.0; x < 270.0; x += 0.25) {
                SCOPED_TRACE(::testing::Message() << "x " << x << " y " << y);
                ASSERT_EQ(line.runAt(x) != nullptr, c.path.containsPoint({x, y}));
            }
        }
    }
}

TEST(PathScanLine, OverlappingSubpathsMakeOneRun) {
    const pw::PathScanLine line(overlappingSquares(), 75);
    ASSERT_EQ(line.runs().size(), 1u);
    EXPECT_EQ(line.runs()[0], (pw::PathScanLine::Run{0, 150}));
    EXPECT_EQ(line.runEndingAfter(-5), &line.runs()[0]);
    // The run ends at 150 exactly, so an end equal to the given x does not count as after it.
    EXPECT_EQ(line.runEndingAfter(150), nullptr);
    const pw::PathScanLine empty(pf::PlatformPath(), 0);
    EXPECT_TRUE(empty.runs().empty());
}
