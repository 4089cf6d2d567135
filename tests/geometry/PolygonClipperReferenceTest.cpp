// Polygon clipper against Clipper on random polygon pairs: every operation covers the same area.
#include "geometry/PolygonClipper.h"

#include <gtest/gtest.h>
#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <sstream>

namespace {

// Clipper works on integers: coordinates are scaled so that its rounding of crossings stays far
// below the tolerance of the comparison.
constexpr double kScale = 1 << 20;

// Clips random polygon pairs with clipPolygon, clipToStrips and the Clipper library, and compares
// the areas covered, since correct answers may differ in their vertices and contour order. Clipper
// receives the input as scaled integers, and its answer is scaled back before it is measured.
// Contours from both sides go through the same even-odd area routine, while strips are summed
// triangle by triangle. A mismatch in the contour area prints both input polygons at full
// precision, so that the pair can be run again alone.
ClipperLib::Paths toClipper(const ClipPolygon& polygon) {
    ClipperLib::Paths paths;
    for (const ClipVertexList& contour : polygon.contours) {
        ClipperLib::Path& path = paths.emplace_back();
        // Grid coordinates are whole numbers and convert exactly. The others are rounded by at
        // most half a unit, about 5e-7 before scaling.
        for (const ClipVertex& v : contour)
            path.push_back({static_cast<ClipperLib::cInt>(std::llround(v.x * kScale)),
                            static_cast<ClipperLib::cInt>(std::llround(v.y * kScale))});
    }
    return paths;
}

// The area that contours cover by the even-odd rule, measured without trusting their
// orientation: across a horizontal line the inside is every other interval between edge
// crossings, and its length is linear in y between two heights where edges end or cross, so
// sampling the middle of each such band is exact.
double evenOddArea(const std::vector<std::array<double, 4>>& segments) {
    std::vector<double> heights;
    for (const auto& s : segments) {
        heights.push_back(s[1]);
        heights.push_back(s[3]);
    }
    for (std::size_t i = 0; i < segments.size(); ++i) {
        for (std::size_t j = i + 1; j < segments.size(); ++j) {
            const auto& a = segments[i];
            const auto& b = segments[j];
            // The cross product of the two directions. It is zero for parallel segments, which
            // have no single crossing, and the heights of their ends are already listed.
            const double den = (a[2] - a[0]) * (b[3] - b[1]) - (a[3] - a[1]) * (b[2] - b[0]);
            if (den == 0)
                continue;
            // The position of the crossing along a, from 0 to 1. Whether b reaches that far is not
            // tested: a height too many only splits a band in two, and the two parts add up to the
            // same area.
            const double t = ((b[0] - a[0]) * (b[3] - b[1]) - (b[1] - a[1]) * (b[2] - b[0])) / den;
            if (t > 0 && t < 1)
                heights.push_back(a[1] + t * (a[3] - a[1]));
        }
    }
    std::sort(heights.begin(), heights.end());
    double sum = 0;
    std::vector<double> xs;
    for (std::size_t k = 1; k < heights.size(); ++k) {
        const double y = (heights[k - 1] + heights[k]) / 2;
        if (heights[k] - heights[k - 1] <= 0)
            continue;
        xs.clear();
        for (const auto& s : segments) {
            // Counts a segment whose ends lie on different sides of y. A horizontal one never
            // does, so the division below cannot be by zero.
            if ((s[1] < y) != (s[3] < y))
                xs.push_back(s[0] + (y - s[1]) * (s[2] - s[0]) / (s[3] - s[1]));
        }
        std::sort(xs.begin(), xs.end());
        // Closed contours cross a line an even number of times, so the crossings pair up as entry
        // and exit. A square from (0, 0) to (2, 2) gives one band with crossings at 0 and 2, and 2
        // * 2 = 4.
        for (std::size_t i = 1; i < xs.size(); i += 2)
            sum += (xs[i] - xs[i - 1]) * (heights[k] - heights[k - 1]);
    }
    return sum;
}

double evenOddArea(const ClipPolygon& polygon) {
    std::vector<std::array<double, 4>> segments;
    for (const ClipVertexList& contour : polygon.contours) {
        // The index wraps round, so the last vertex is joined to the first and the contour is
        // closed.
        for (std::size_t i = 0, n = contour.size(); i < n; ++i)
            segments.push_back(
                {contour[i].x, contour[i].y, contour[(i + 1) % n].x, contour[(i + 1) % n].y});
    }
    return evenOddArea(segments);
}

double evenOddArea(const ClipperLib::Paths& paths) {
    std::vector<std::array<double, 4>> segments;
    for (const ClipperLib::Path& path : paths) {
        for (std::size_t i = 0, n = path.size(); i < n; ++i)
            segments.push_back({path[i].X / kScale, path[i].Y / kScale,
                                path[(i + 1) % n].X / kScale, path[(i + 1) % n].Y / kScale});
    }
    return evenOddArea(segments);
}

// Each vertex from the third on forms a triangle with the two before it. Their orientation
// alternates along a strip, hence the absolute value: (0,0), (0,1), (1,0), (1,1) gives 0.5 + 0.5 =
// 1. Triangles that overlapped would be counted twice and make the sum too large.
double stripArea(const ClipStripSet& set) {
    double sum = 0;
    for (const ClipVertexList& strip : set.strips) {
        for (std::size_t k = 2; k < strip.size(); ++k) {
            const ClipVertex& a = strip[k - 2];
            const ClipVertex& b = strip[k - 1];
            const ClipVertex& c = strip[k];
            sum += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
        }
    }
    return sum;
}

ClipperLib::Paths clipperResult(ClipOperation operation, const ClipperLib::Paths& subject,
                                const ClipperLib::Paths& clip) {
    // Indexed by the value of the ClipOperation, so the entries must keep the order of that enum.
    static const ClipperLib::ClipType types[] = {ClipperLib::ctDifference,
                                                 ClipperLib::ctIntersection, ClipperLib::ctXor,
                                                 ClipperLib::ctUnion};
    ClipperLib::Clipper clipper;
    clipper.AddPaths(subject, ClipperLib::ptSubject, true);
    clipper.AddPaths(clip, ClipperLib::ptClip, true);
    ClipperLib::Paths solution;
    // Even-odd for both inputs, so that nested and self-crossing contours are filled by the same
    // rule that evenOddArea measures with.
    clipper.Execute(types[operation], solution, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    return solution;
}

// Random contours: on a coarse grid (so that edges coincide, vertices are shared and crossings
// fall on vertices) or anywhere, simple or self-intersecting, sometimes axis-aligned rectangles.
class RandomPolygons {
public:
    // The seed fixes the sequence of the generator, but the standard leaves the distributions to
    // each library, so a pair number may mean other polygons elsewhere.
    explicit RandomPolygons(unsigned seed) : _random(seed) {}

    ClipPolygon next(bool onGrid) {
        ClipPolygon polygon;
        const int contours = pick(1, 3);
        for (int c = 0; c < contours; ++c) {
            polygon.contours.push_back(pick(0, 3) == 0 ? rectangle(onGrid) : contour(onGrid));
            polygon.holeFlags.push_back(0);
        }
        return polygon;
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(_random); }
    double coordinate(bool onGrid) {
        return onGrid ? pick(0, 8) : std::uniform_real_distribution<double>(0, 8)(_random);
    }
    ClipVertexList contour(bool onGrid) {
        ClipVertexList vertices(pick(3, 9));
        for (ClipVertex& v : vertices)
            v = {coordinate(onGrid), coordinate(onGrid)};
        return vertices;
    }
    ClipVertexList rectangle(bool onGrid) {
        // The corners come in no order and may coincide on the grid, so rectangles run either way
        // round and some have no area.
        double x0 = coordinate(onGrid), x1 = coordinate(onGrid);
        double y0 = coordinate(onGrid), y1 = coordinate(onGrid);
        return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    }

    std::mt19937 _random;
};

std::string describe(const ClipPolygon& p) {
    std::ostringstream out;
    // Seventeen significant digits are enough to read a double back unchanged.
    out.precision(17);
    for (const ClipVertexList& contour : p.contours) {
        out << "{";
        for (const ClipVertex& v : contour)
            out << "{" << v.x << "," << v.y << "},";
        out << "}\n";
    }
    return out.str();
}

} // namespace

TEST(PolygonClipperReference, AreasMatchClipperOnRandomPairs) {
    RandomPolygons random(20261212);
    const char* names[] = {"difference", "intersection", "exclusive-or", "union"};
    for (int pair = 0; pair < 1000; ++pair) {
        // Three pairs in four lie on the grid; pairs 3, 7, 11 and so on do not.
        const bool onGrid = pair % 4 != 3;
        const ClipPolygon subject = random.next(onGrid);
        const ClipPolygon clip = random.next(onGrid);
        for (int op = ClipDifference; op <= ClipUnion; ++op) {
            const auto operation = static_cast<ClipOperation>(op);
            ClipPolygon result;
            ASSERT_EQ(clipPolygon(operation, subject, clip, result), pw::ClipStatus::Ok);
            ASSERT_EQ(result.holeFlags.size(), result.contours.size());
            // A contour of one or two vertices covers no area, so the comparison of areas would
            // not notice it.
            for (const ClipVertexList& contour : result.contours)
                ASSERT_GE(contour.size(), 3u);
            const ClipperLib::Paths reference =
                clipperResult(operation, toClipper(subject), toClipper(clip));
            const double expected = evenOddArea(reference);
            EXPECT_NEAR(evenOddArea(result), expected, 1e-4)
                << "pair " << pair << ", " << names[op] << "\nsubject\n"
                << describe(subject) << "clip\n"
                << describe(clip);

            ClipStripSet strips;
            ASSERT_EQ(clipToStrips(operation, subject, clip, strips), pw::ClipStatus::Ok);
            EXPECT_NEAR(stripArea(strips), expected, 1e-4)
                << "strips of pair " << pair << ", " << names[op];
        }
    }
}
