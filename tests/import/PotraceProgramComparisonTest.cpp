// A layer traces as the potrace program traces the same bitmap written as PBM, point for point.
#include "import/tracing/KVImageVectRep.h"

#include "tests/support/TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace {

// Output coordinates are whole multiples of 1 / Unit pixel.
constexpr int Unit = 10000;
// One output unit, 0.0001 pixel: the SVG holds whole units only, so points cannot be compared more
// finely.
constexpr double Tolerance = 1.0 / Unit;

// Rings, a disc cut by the right edge, a band crossing every word boundary, squares kept and
// single pixels dropped as speckles: all drawn from the width so each width differs.
void drawFixture(pw::TraceBitmap& bitmap) {
    const int w = bitmap.width(), h = bitmap.height();
    // Seeded by the width alone, and unsigned arithmetic wraps, so each width gets the same
    // squares on every run.
    uint32_t state = uint32_t(w) * 2654435761u;
    // The shift drops the low bits, which repeat after short periods in a generator of this kind.
    const auto next = [&state] { return (state = state * 1664525u + 1013904223u) >> 8; };
    std::vector<std::array<int, 3>> squares;
    // Widths 63, 64, 65 and 129 give 7, 8, 8 and 16 squares. The braces evaluate left to right, so
    // x, y and side always take their numbers in that order.
    for (int i = 0; i < w / 8; ++i)
        squares.push_back(
            {int(next() % uint32_t(w)), int(next() % uint32_t(h)), 1 + int(next() % 4)});
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) {
            // Pixels from 6 to just under 13 away are set, which leaves a hole and so a subpath of
            // its own inside the outline.
            const double ring = std::hypot(x - w * 0.3, row - h * 0.5);
            const double disc = std::hypot(x - (w - 3), row - 8.0);
            // The band moves 1.7 columns per row: at width 129 its middle runs from about column
            // 32 in row 0 to column 100 in row 40, past column 64.
            const double band = std::abs(x - 1.7 * row - w * 0.25);
            bool set = (ring < 13 && ring >= 6) || disc < 7 || band < 2.5;
            for (const auto& [sx, sy, side] : squares)
                set = set || (x >= sx && x < sx + side && row >= sy && row < sy + side);
            // Pixels are only ever set, never cleared, so the bitmap must come in blank.
            if (set)
                bitmap.setPixel(x, row);
        }
}

void writePbm(const pw::TraceBitmap& bitmap, const std::string& path) {
    // The stream closes on return, so the file is complete before the program reads it.
    std::ofstream out(path);
    out << "P1\n" << bitmap.width() << ' ' << bitmap.height() << '\n';
    // PBM starts with the top row, while row 0 of the bitmap is the bottom one; counting upwards
    // would hand the program a mirrored picture.
    for (int row = bitmap.height() - 1; row >= 0; --row) {
        for (int x = 0; x < bitmap.width(); ++x)
            out << (bitmap.pixel(x, row) ? '1' : '0');
        out << '\n';
    }
}

// The subpaths of every "d" attribute of potrace's SVG (y up, in units), in pixels.
std::vector<KVBezierPath> readSvgSubpaths(const QString& svg) {
    std::vector<KVBezierPath> subpaths;
    pf::PointD current, start;
    QChar command;
    std::vector<double> numbers;
    // A relative pair is added to `current`: from (1, 2), the numbers 5000 -10000 give (1.5, 1).
    const auto point = [&](size_t i, bool relative) {
        const pf::PointD p(numbers[i] / Unit, numbers[i + 1] / Unit);
        return relative ? pf::PointD(current.x + p.x, current.y + p.y) : p;
    };
    // Draws the held command once all its numbers are in. One letter may carry several segments: a
    // `c` with 12 numbers gives two curves.
    const auto flush = [&] {
        const bool relative = command.isLower();
        const QChar c = command.toLower();
        const size_t arity = c == 'c' ? 6 : 2;
        for (size_t i = 0; c != 'z' && i + arity <= numbers.size(); i += arity) {
            if (c == 'm') {
                start = current = point(i, relative);
                subpaths.emplace_back().moveToPoint(current.toPoint());
            } else if (c == 'l') {
                current = point(i, relative);
                subpaths.back().lineToPoint(current.toPoint());
            } else {
                // All three points of a relative curve count from the segment's start, so
                // `current` may move only after both control points are read.
                const pf::PointD c1 = point(i, relative), c2 = point(i + 2, relative);
                current = point(i + 4, relative);
                subpaths.back().curveToPoint(current.toPoint(), c1.toPoint(), c2.toPoint());
            }
        }
        if (c == 'z') {
            subpaths.back().closePath();
            // After a close the pen is back at the subpath's start, and a relative move that
            // follows counts from there.
            current = start;
        }
        numbers.clear();
    };
    // The leading space keeps attributes that merely end in d, such as id, from matching.
    static const QRegularExpression pathData(R"(\sd="([^"]*)\")");
    // Whole numbers only; a minus sign also starts a new number, so 10-5 reads as 10 and -5.
    static const QRegularExpression token(R"([MmLlCcZz]|-?\d+)");
    for (const QRegularExpressionMatch& d : pathData.globalMatch(svg)) {
        for (const QRegularExpressionMatch& t : token.globalMatch(d.captured(1))) {
            const QString text = t.captured(0);
            if (text[0].isLetter()) {
                if (!command.isNull())
                    flush();
                command = text[0];
            } else {
                numbers.push_back(text.toDouble());
            }
        }
        // No letter follows the last command, so it is drawn here.
        flush();
        // A z left in place would be flushed again by the next attribute's first letter and close
        // the last subpath twice.
        command = QChar();
    }
    return subpaths;
}

// Starts a new subpath at each move; the path must begin with one, or `back()` would be called on
// an empty vector.
std::vector<KVBezierPath> subpathsOf(const KVBezierPath& path) {
    std::vector<KVBezierPath> subpaths;
    for (const KVPathElement& element : path.elements()) {
        if (element.type == KVMoveToElement)
            subpaths.emplace_back();
        subpaths.back().appendElement(element);
    }
    return subpaths;
}

// Shoelace sum over the end points, ignoring the bulge of curves; only the sign matters to the
// caller. With y up, counterclockwise is positive: (0,0), (1,0), (1,1), (0,1) gives 1.
double signedNodeArea(const KVBezierPath& subpath) {
    double area = 0;
    const auto elements = subpath.elements();
    for (size_t i = 0; i + 1 < elements.size(); ++i) {
        const pf::Point a = elements[i].endPoint(), b = elements[i + 1].endPoint();
        if (elements[i + 1].type != KVClosePathElement)
            area += double(a.x) * b.y - double(b.x) * a.y;
    }
    const pf::Point first = elements.front().endPoint();
    // The subpath must end in a close element, which makes the one before it the last drawn point;
    // the edge from there back to the start is added below.
    const pf::Point last = elements[elements.size() - 2].endPoint();
    return (area + double(last.x) * first.y - double(first.x) * last.y) / 2;
}

::testing::AssertionResult sameElements(const KVBezierPath& ours, const KVBezierPath& theirs) {
    if (ours.elementCount() != theirs.elementCount())
        return ::testing::AssertionFailure()
               << ours.elementCount() << " elements against " << theirs.elementCount();
    for (int i = 0; i < ours.elementCount(); ++i) {
        const KVPathElement& a = ours.elements()[size_t(i)];
        const KVPathElement& b = theirs.elements()[size_t(i)];
        if (a.type != b.type)
            return ::testing::AssertionFailure() << "element " << i << " differs in kind";
        // A curve uses three points, a move or line one and a close none; the other slots are not
        // compared.
        const size_t used = a.type == KVCurveToElement ? 3 : a.type == KVClosePathElement ? 0 : 1;
        for (size_t p = 0; p < used; ++p)
            if (std::abs(a.points[p].x - b.points[p].x) > Tolerance ||
                std::abs(a.points[p].y - b.points[p].y) > Tolerance)
                return ::testing::AssertionFailure()
                       << "element " << i << " point " << p << ": (" << a.points[p].x << ", "
                       << a.points[p].y << ") against (" << b.points[p].x << ", " << b.points[p].y
                       << ")";
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(PotraceProgramComparison, LayersTraceAsThePotraceProgramDoesAcrossWordBoundaries) {
    const QString program = QStandardPaths::findExecutable("potrace");
    ASSERT_FALSE(program.isEmpty()) << "the potrace program (Debian package potrace) is missing";

    for (const int width : {63, 64, 65, 129}) {
        SCOPED_TRACE(testing::Message() << "width " << width);
        KVImageVectRep layer(pf::Size(float(width), 41), 0, 2);
        drawFixture(*layer.bitmap());
        const std::string name = "potrace-layer-" + std::to_string(width);
        const std::string pbm = pwtest::outputPath(name + ".pbm");
        const std::string svg = pwtest::outputPath(name + ".svg");
        writePbm(*layer.bitmap(), pbm);

        // `-t 6` drops speckles of up to 6 pixels, so a lone square of side 2 (4 pixels) goes and
        // one of side 3 (9 pixels) stays. `-u` sets the whole units that `readSvgSubpaths` divides
        // by.
        ASSERT_TRUE(pwtest::programOutput(
            program, {"-b", "svg", "-t", "6", "-a", "1", "-O", "0.2", "-z", "minority", "-u",
                      QString::number(Unit), "-o", QString::fromStdString(svg),
                      QString::fromStdString(pbm)}));
        QFile file(QString::fromStdString(svg));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        std::vector<KVBezierPath> theirs = readSvgSubpaths(QString::fromUtf8(file.readAll()));
        // The program writes holes turning against their outlines; the layer reverses them.
        for (KVBezierPath& subpath : theirs)
            if (signedNodeArea(subpath) < 0)
                subpath = subpath.bezierPathByReversingPath();

        const KVBezierPath* traced = layer.vectorPath();
        ASSERT_NE(traced, nullptr);
        const std::vector<KVBezierPath> ours = subpathsOf(*traced);
        // Keeps a nearly empty trace on both sides from passing as a match.
        ASSERT_GT(ours.size(), 3u);
        // The search below goes only from our subpaths to the program's, so an extra one of theirs
        // would show up only here.
        ASSERT_EQ(ours.size(), theirs.size());
        for (const KVBezierPath& subpath : ours) {
            const pf::Point start = subpath.elements().front().points[0];
            // Subpaths are paired by starting point, so their order may differ, but each must
            // start at the same node as its partner.
            const auto match =
                std::find_if(theirs.begin(), theirs.end(), [&](const KVBezierPath& t) {
                    const pf::Point s = t.elements().front().points[0];
                    return std::abs(s.x - start.x) <= Tolerance &&
                           std::abs(s.y - start.y) <= Tolerance;
                });
            ASSERT_NE(match, theirs.end()) << "no subpath starts at " << start.x << ", " << start.y;
            EXPECT_TRUE(sameElements(subpath, *match));
        }
    }
}
