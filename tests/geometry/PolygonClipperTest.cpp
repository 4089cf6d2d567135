// Polygon clipper: exact output orders, trivial results, strips, input safety and the text reader.
#include "geometry/PolygonClipper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <thread>

namespace {

// Corners run counterclockwise with y up, starting at (x0, y0). The clipper returns outer contours
// clockwise from another corner, so expected results that contain squares are spelled out vertex
// by vertex instead of built with this helper.
ClipVertexList square(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// Gives every contour an explicit flag of 0, because describe() reads holeFlags at each contour's
// index and needs the two lists to run in parallel.
ClipPolygon polygon(std::initializer_list<ClipVertexList> contours) {
    ClipPolygon p;
    for (const ClipVertexList& contour : contours) {
        p.contours.push_back(contour);
        p.holeFlags.push_back(0);
    }
    return p;
}

// Turns a polygon into one line of text per contour, so a single string comparison checks contour
// order, hole flags, start vertex and direction together, and a failure prints both sides
// readably. Numbers go through the stream's default six significant digits, so smaller differences
// do not show. A contour without vertices prints as its bare kind, such as "outer".
std::string describe(const ClipPolygon& p) {
    std::ostringstream out;
    for (int c = 0; c < p.contourCount(); ++c) {
        out << (p.holeFlags[c] ? "hole" : "outer");
        for (const ClipVertex& v : p.contours[c])
            out << " (" << v.x << "," << v.y << ")";
        out << "\n";
    }
    return out.str();
}

struct ExactCase {
    const char* name;
    ClipOperation operation;
    ClipPolygon subject;
    ClipPolygon clip;
    ClipPolygon expected; // contours in output order, with hole flags
};

// Replaces the whole flag list that polygon() filled with zeros, so holes must hold one entry per
// contour, in the same order.
ClipPolygon withHoles(ClipPolygon p, std::vector<int> holes) {
    p.holeFlags = std::move(holes);
    return p;
}

} // namespace

TEST(PolygonClipper, ExactContoursAndVertexOrders) {
    // The square 0..10 without its overlap 5..10 with the second square. The list starts at the
    // inner corner (5, 5) of the notch and runs clockwise with y up. Two rows share it, since
    // difference yields this piece alone and exclusive-or yields it after upperL.
    const ClipVertexList lShape{{5, 5}, {10, 5}, {10, 0}, {0, 0}, {0, 10}, {5, 10}};
    const ClipVertexList upperL{{15, 5}, {10, 5}, {10, 10}, {5, 10}, {5, 15}, {15, 15}};
    // Start vertex and direction count in every row. Outer contours run clockwise with y up, while
    // the nested square comes back counterclockwise, flagged as a hole and listed before its outer
    // contour. Vertices inside a straight run vanish: the shared-edge union has neither (10, 0)
    // nor (10, 10), and the collinear row loses (3, 0) and (6, 0). The bow-tie stays one contour
    // that visits (5, 5) twice.
    const ExactCase cases[] = {
        {"square united with nothing",
         ClipUnion,
         polygon({square(1, 2, 5, 7)}),
         {},
         polygon({{{5, 2}, {1, 2}, {1, 7}, {5, 7}}})},
        {"shared edge forms one bundle", ClipUnion, polygon({square(0, 0, 10, 10)}),
         polygon({square(10, 0, 20, 10)}), polygon({{{20, 0}, {0, 0}, {0, 10}, {20, 10}}})},
        {"L-shaped difference", ClipDifference, polygon({square(0, 0, 10, 10)}),
         polygon({square(5, 5, 15, 15)}), polygon({lShape})},
        {"exclusive-or gives both corners", ClipExclusiveOr, polygon({square(0, 0, 10, 10)}),
         polygon({square(5, 5, 15, 15)}), polygon({upperL, lShape})},
        {"intersection of overlapping squares", ClipIntersection, polygon({square(0, 0, 10, 10)}),
         polygon({square(5, 5, 15, 15)}), polygon({{{10, 5}, {5, 5}, {5, 10}, {10, 10}}})},
        {"union of overlapping squares", ClipUnion, polygon({square(0, 0, 10, 10)}),
         polygon({square(5, 5, 15, 15)}),
         polygon({{{15, 5}, {10, 5}, {10, 0}, {0, 0}, {0, 10}, {5, 10}, {5, 15}, {15, 15}}})},
        {"nested square becomes a hole",
         ClipUnion,
         polygon({square(0, 0, 10, 10), square(3, 3, 6, 6)}),
         {},
         withHoles(
             polygon({{{6, 6}, {3, 6}, {3, 3}, {6, 3}}, {{10, 0}, {0, 0}, {0, 10}, {10, 10}}}),
             {1, 0})},
        {"collinear horizontal run",
         ClipUnion,
         polygon({{{0, 0}, {3, 0}, {6, 0}, {10, 0}, {10, 10}, {0, 10}}}),
         {},
         polygon({{{10, 0}, {0, 0}, {0, 10}, {10, 10}}})},
        {"bow-tie passes its crossing twice",
         ClipUnion,
         polygon({{{0, 0}, {10, 10}, {10, 0}, {0, 10}}}),
         {},
         polygon({{{10, 0}, {5, 5}, {0, 0}, {0, 10}, {5, 5}, {10, 10}}})},
        {"squares touching at a corner",
         ClipIntersection,
         polygon({square(0, 0, 10, 10)}),
         polygon({square(10, 10, 20, 20)}),
         {}},
        {"difference keeps a subject the clip misses", ClipDifference,
         polygon({square(0, 0, 10, 10)}), polygon({square(20, 20, 30, 30)}),
         polygon({{{10, 0}, {0, 0}, {0, 10}, {10, 10}}})},
        {"intersection with a contour outside every clip box", ClipIntersection,
         polygon({square(0, 0, 10, 10), square(50, 50, 60, 60)}), polygon({square(5, 5, 15, 15)}),
         polygon({{{10, 5}, {5, 5}, {5, 10}, {10, 10}}})},
        {"degenerate contours contribute nothing",
         ClipUnion,
         polygon({{{0, 0}, {5, 5}}, {{1, 1}, {4, 1}, {8, 1}}, {}}),
         {},
         {}},
    };
    for (const ExactCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClipPolygon result;
        ASSERT_EQ(clipPolygon(c.operation, c.subject, c.clip, result), pw::ClipStatus::Ok);
        EXPECT_EQ(describe(result), describe(c.expected));
        // describe() looks up flags only for existing contours, so a surplus flag would go
        // unnoticed without this comparison.
        EXPECT_EQ(result.holeFlags.size(), result.contours.size());
    }
}

TEST(PolygonClipper, TrivialEmptyResults) {
    const ClipPolygon square10 = polygon({square(0, 0, 10, 10)});
    // The first five rows have at least one empty input. The last has two full inputs whose edges
    // all coincide, so its empty result comes from the edges cancelling rather than from a missing
    // side.
    const struct {
        ClipOperation operation;
        ClipPolygon subject, clip;
    } cases[] = {
        {ClipUnion, {}, {}},
        {ClipExclusiveOr, {}, {}},
        {ClipDifference, {}, square10},
        {ClipIntersection, {}, square10},
        {ClipIntersection, square10, {}},
        {ClipDifference, square10, square10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        // The result starts with a contour in it, so the checks below prove that an empty outcome
        // also clears what the caller's object held before.
        ClipPolygon result = polygon({square(1, 1, 2, 2)});
        ASSERT_EQ(clipPolygon(c.operation, c.subject, c.clip, result), pw::ClipStatus::Ok);
        EXPECT_EQ(result.contourCount(), 0);
        EXPECT_TRUE(result.holeFlags.empty());
    }
    // With one side empty, union and exclusive-or give the other side.
    for (ClipOperation operation : {ClipUnion, ClipExclusiveOr}) {
        ClipPolygon result;
        // Here the clip is the side with content; the "square united with nothing" row covers the
        // subject side. The output starts at (10, 0) although square10 starts at (0, 0), so the
        // contour is rebuilt in output order and not handed through as given.
        clipPolygon(operation, {}, square10, result);
        EXPECT_EQ(describe(result), "outer (10,0) (0,0) (0,10) (10,10)\n");
    }
}

TEST(PolygonClipper, NonFiniteCoordinatesAreRefused) {
    // HUGE_VAL is positive infinity with IEEE doubles, so the list covers NaN and both infinities.
    const double bad[] = {std::nan(""), HUGE_VAL, -HUGE_VAL};
    for (double value : bad) {
        SCOPED_TRACE(value);
        // Only the y of the last vertex is bad, so a check that looked at x alone or stopped early
        // would let this contour through.
        const ClipPolygon broken = polygon({{{0, 0}, {10, 0}, {5, value}}});
        const ClipPolygon fine = polygon({square(0, 0, 10, 10)});
        // Starting from a full polygon shows that a refused call empties the result instead of
        // leaving the old contours there.
        ClipPolygon result = fine;
        EXPECT_EQ(clipPolygon(ClipUnion, broken, fine, result), pw::ClipStatus::Malformed);
        EXPECT_EQ(result.contourCount(), 0);
        // The refused call above emptied the result, so it is filled again before the bad polygon
        // is tried as the clip.
        result = fine;
        EXPECT_EQ(clipPolygon(ClipDifference, fine, broken, result), pw::ClipStatus::Malformed);
        EXPECT_EQ(result.contourCount(), 0);
        ClipStripSet strips;
        EXPECT_EQ(clipToStrips(ClipIntersection, fine, broken, strips), pw::ClipStatus::Malformed);
        EXPECT_EQ(strips.stripCount(), 0);
    }
}

// The inputs come back untouched even when the bounding-box test drops their contours, and the
// result may be one of the inputs.
TEST(PolygonClipper, InputsAreNeverChangedAndResultMayAliasThem) {
    // Each side has one square that overlaps the other side and one far from it: 40..50 meets no
    // clip square, and 80..90 meets no subject square. Both inputs therefore hold a contour that
    // the bounding-box test can drop.
    const ClipPolygon subject = polygon({square(0, 0, 10, 10), square(40, 40, 50, 50)});
    const ClipPolygon clip = polygon({square(5, 5, 15, 15), square(80, 0, 90, 10)});
    for (ClipOperation operation : {ClipDifference, ClipIntersection}) {
        ClipPolygon subjectCopy = subject;
        ClipPolygon clipCopy = clip;
        // A separate result gives the reference for the two aliased calls below.
        ClipPolygon result;
        clipPolygon(operation, subjectCopy, clipCopy, result);
        EXPECT_EQ(describe(subjectCopy), describe(subject));
        EXPECT_EQ(describe(clipCopy), describe(clip));

        // Subject and result are the same object, so this only matches if the input is fully read
        // before the output is cleared or written.
        clipPolygon(operation, subjectCopy, clipCopy, subjectCopy);
        EXPECT_EQ(describe(subjectCopy), describe(result));
        // The original subject is passed because subjectCopy now holds the previous call's result.
        clipPolygon(operation, subject, clipCopy, clipCopy);
        EXPECT_EQ(describe(clipCopy), describe(result));
    }
}

TEST(PolygonClipper, ConcurrentClipsOfSharedInputsAgree) {
    const ClipPolygon subject = polygon({square(0, 0, 10, 10), square(40, 40, 50, 50)});
    const ClipPolygon clip = polygon({square(5, 5, 15, 15), square(80, 0, 90, 10)});
    ClipPolygon expected;
    // The reference is computed before any thread starts, so it comes from a run without
    // competition.
    clipPolygon(ClipIntersection, subject, clip, expected);
    // All four strings exist before the first thread starts and the vector never grows afterwards,
    // so the references held by the threads stay valid. Each thread writes only its own string and
    // shares just the const inputs, which keeps the test itself free of data races.
    std::vector<std::string> results(4);
    std::vector<std::thread> threads;
    for (std::string& out : results) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                ClipPolygon r;
                clipPolygon(ClipIntersection, subject, clip, r);
                out = describe(r);
            }
        });
    }
    // Joining must come before the strings are read, and also before the vector is destroyed,
    // since destroying a joinable std::thread ends the program.
    for (std::thread& t : threads)
        t.join();
    for (const std::string& out : results)
        EXPECT_EQ(out, describe(expected));
}

namespace {

// Adds up the triangles formed by each three consecutive vertices. Winding alternates along a
// strip, so the absolute value is needed: for (0,0) (10,0) (0,10) (10,10) the cross products are
// 100 and -100, giving 50 + 50 = 100 where signed values would cancel. Overlapping triangles count
// twice, so an overlap raises the total.
double stripArea(const ClipStripSet& set) {
    double area = 0;
    for (const ClipVertexList& strip : set.strips) {
        for (std::size_t k = 2; k < strip.size(); ++k) {
            const ClipVertex& a = strip[k - 2];
            const ClipVertex& b = strip[k - 1];
            const ClipVertex& c = strip[k];
            area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
        }
    }
    return area;
}

} // namespace

TEST(PolygonClipper, StripsCoverTheResultArea) {
    ClipStripSet strips;
    ASSERT_EQ(polygonToStrips(polygon({square(0, 0, 10, 10)}), strips), pw::ClipStatus::Ok);
    ASSERT_EQ(strips.stripCount(), 1);
    // The vertices zigzag from the bottom edge to the top edge, left before right, so two
    // triangles cover the square.
    EXPECT_EQ(strips.strips[0], (ClipVertexList{{0, 0}, {10, 0}, {0, 10}, {10, 10}}));

    // The areas follow from the shapes: the donut is 100 - 9, and exclusive-or is 75 + 75. The two
    // triangles share a rhombus with diagonals 5 and 10, so 25. In the last row a triangle of 1.5
    // stands on the flat top of one of 12, touching it at (8, 4), which gives 13.5.
    const struct {
        const char* name;
        ClipOperation operation;
        ClipPolygon subject, clip;
        double area;
    } cases[] = {
        {"donut", ClipDifference, polygon({square(0, 0, 10, 10), square(3, 3, 6, 6)}), {}, 91},
        {"bow-tie", ClipDifference, polygon({{{0, 0}, {10, 10}, {10, 0}, {0, 10}}}), {}, 50},
        {"L shape", ClipDifference, polygon({square(0, 0, 10, 10)}),
         polygon({square(5, 5, 15, 15)}), 75},
        {"exclusive-or", ClipExclusiveOr, polygon({square(0, 0, 10, 10)}),
         polygon({square(5, 5, 15, 15)}), 150},
        {"union", ClipUnion, polygon({square(0, 0, 10, 10)}), polygon({square(5, 5, 15, 15)}), 175},
        {"intersection of triangles", ClipIntersection, polygon({{{0, 0}, {10, 0}, {5, 10}}}),
         polygon({{{0, 10}, {5, 0}, {10, 10}}}), 25},
        {"a flat top meeting another shape's bottom vertex", ClipExclusiveOr,
         polygon({{{8, 4}, {7, 6}, {6, 5}}}), polygon({{{8, 0}, {2, 4}, {8, 4}}}), 13.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(clipToStrips(c.operation, c.subject, c.clip, strips), pw::ClipStatus::Ok);
        // stripArea() adds nothing for a strip of fewer than three vertices, so such a strip has
        // to be caught here.
        for (const ClipVertexList& strip : strips.strips) {
            EXPECT_GE(strip.size(), 3u);
        }
        EXPECT_NEAR(stripArea(strips), c.area, 1e-9);
    }
    freeClipStrips(strips);
    EXPECT_EQ(strips.stripCount(), 0);
}

TEST(PolygonClipper, ReaderAcceptsTheTextFormatAndRejectsBadCounts) {
    {
        // The order is contour count, then for each contour its vertex count, its hole flag and
        // its x y pairs. Tabs, newlines and exponents are all accepted, and the second contour has
        // no vertices yet is kept.
        std::istringstream in("2\n3\n1\n\t0.5\t1\n2 3\n-4e1 5\n0\n0\n");
        ClipPolygon p;
        ASSERT_EQ(readClipPolygon(in, true, p), pw::ClipStatus::Ok);
        EXPECT_EQ(describe(p), "hole (0.5,1) (2,3) (-40,5)\nouter\n");
    }
    {
        // With false the text has no hole flags: after the counts 1 and 2, the four numbers are
        // two points. Read with true, the first 0 would be taken as a flag and one coordinate
        // would be missing.
        std::istringstream in("1 2 0 0 1 1");
        ClipPolygon p;
        ASSERT_EQ(readClipPolygon(in, false, p), pw::ClipStatus::Ok);
        EXPECT_EQ(describe(p), "outer (0,0) (1,1)\n");
    }
    const char* malformed[] = {
        "",                    // no count
        "-1",                  // negative contour count
        "1 -3 0",              // negative vertex count
        "1 2 7 0 0 1 1",       // hole flag out of range
        "1 3 0 0 0 1 1",       // too few vertices
        "2000000000 1 0 5 5",  // a huge count is not trusted
        "1 99999999999 0 1 1", // beyond int
        "1 1 0 1 x",           // not a number
        "1 1 0 1e999 0",       // not finite
    };
    for (const char* text : malformed) {
        SCOPED_TRACE(text);
        std::istringstream in(text);
        // The target starts with a contour, so the checks below also prove that a rejected text
        // leaves nothing behind, even when it fails after some vertices were read.
        ClipPolygon p = polygon({square(0, 0, 1, 1)});
        EXPECT_EQ(readClipPolygon(in, true, p), pw::ClipStatus::Malformed);
        EXPECT_EQ(p.contourCount(), 0);
        EXPECT_TRUE(p.holeFlags.empty());
    }
}
