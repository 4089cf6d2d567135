// Arrow heads: type sizes, derived types, heads on path ends, cut-back strokes, contact sheet.
#include "geometry/kvArrowGenerator.h"

#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/GraphicsContext.h"
#include "tests/geometry/PathFixtures.h"
#include "tests/support/TestSupport.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <string>

namespace {

kvArrowGenerator generatorWithWidth(float width) {
    kvArrowGenerator generator;
    generator.setStrokeWidth(width);
    return generator;
}

kvArrowGenerator computed(const KVBezierPath& path, int startType, int endType, float width = 1.0f,
                          float startSize = 1.0f, float endSize = 1.0f) {
    kvArrowGenerator generator = kvArrowGenerator::arrowGeneratorWithPath(path);
    generator.setArrowStyleStart(startType, endType);
    generator.setStartSize(startSize, endSize);
    generator.setStrokeWidth(width);
    generator.computePath();
    return generator;
}

double distance(pf::Point a, pf::Point b) {
    return std::hypot(double(a.x) - b.x, double(a.y) - b.y);
}

pf::Point lastPoint(const KVBezierPath& path) {
    return path.elements().back().endPoint();
}

bool endsWithClose(const KVBezierPath& path) {
    return !path.isEmpty() && path.elements().back().type == KVClosePathElement;
}

TEST(kvArrowGenerator, ArrowWidthAndPushBackFollowTheStrokeWidth) {
    EXPECT_FLOAT_EQ(kvArrowGenerator::computeArrowWidthForStrokeSize(1, 1), 15);
    EXPECT_FLOAT_EQ(kvArrowGenerator::computeArrowWidthForStrokeSize(2, 0.5f), 12.5f);
    EXPECT_FLOAT_EQ(kvArrowGenerator::computeArrowWidthForStrokeSize(0, 2), 10);

    // e = (w / 2) / c, c = |dx| / |side|: about 1.740 w, 1.000 w and 0.707 w for the three tips.
    const struct {
        const char* name;
        pf::Point from, to;
        double perWidth;
    } cases[] = {
        {"narrow triangle", {0.3f, -1}, {0, 0}, 1.740051},
        {"60 degrees", {0.577f, -1}, {0, 0}, 1.000455},
        {"diamond", {-0.5f, -0.5f}, {0, 0}, 0.707107},
        {"either order", {0, 0}, {0.3f, -1}, 1.740051},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (float w : {1.0f, 3.0f}) {
            EXPECT_NEAR_TOL(generatorWithWidth(w).arrowExtraSizeFromPoint(c.from, c.to),
                            c.perWidth * w, 1e-5);
        }
    }
}

TEST(kvArrowGenerator, BaseTypesHaveTheirLengthsPushBacksAndExtents) {
    // Stroke width 2 and arrow width 25: the tip (highest y) lies one push-back below the origin
    // and the body reaches down by s more.
    const kvArrowGenerator generator = generatorWithWidth(2.0f);
    const float s = 25.0f;
    const struct {
        int type;
        double length, tipY, bottomY, halfWidth;
    } cases[] = {
        {1, 28.48010, -3.48010, -28.48010, 7.5},
        {9, 27.00091, -2.00091, -27.00091, 14.425},
        {17, 17.62591, -2.00091, -27.00091, 14.425}, // the curved back is 0.375 s in
        {25, 26.0, -1.0, -26.0, 12.5},
        {27, 26.41421, -1.41421, -26.41421, 12.5},
        {31, 13.5, -1.0, -13.5, 12.5},
        {39, 1.0, -1.0, -1.0, 12.5},
        {40, 17.41421, -1.0, -23.5, 7.5},
        {43, 17.41421, -1.0, -23.5, 7.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const kvArrowGenerator::ArrowHead head = generator.arrowBezierPath(c.type, s);
        ASSERT_TRUE(head.path.has_value());
        EXPECT_NEAR_TOL(head.length, c.length, 1e-4);
        const pf::Rect box = head.path->bounds();
        EXPECT_NEAR_TOL(pf::maxY(box), c.tipY, 1e-4);
        EXPECT_NEAR_TOL(pf::minY(box), c.bottomY, 1e-4);
        EXPECT_NEAR_TOL(pf::maxX(box), c.halfWidth, 1e-4);
        EXPECT_NEAR_TOL(pf::minX(box), -c.halfWidth, 1e-4);
        // Outlines come back to their start without a close; the half disc to its centre.
        EXPECT_FALSE(head.path->isClosed());
        if (c.type <= 31) {
            EXPECT_EQ(lastPoint(*head.path), head.path->firstPoint());
        }
    }
    const kvArrowGenerator::ArrowHead none = generator.arrowBezierPath(0, s);
    EXPECT_FALSE(none.path.has_value());
    EXPECT_EQ(none.length, 0.0);
}

TEST(kvArrowGenerator, DerivedTypesCloseBarOrTurnTheirSource) {
    const float w = 2.0f;
    const float s = 25.0f;
    const kvArrowGenerator generator = generatorWithWidth(w);
    auto head = [&](int type) { return generator.arrowBezierPath(type, s); };

    for (auto [type, source] : {std::pair{2, 1}, {10, 9}, {18, 17}, {26, 25}, {28, 27}, {32, 31}}) {
        SCOPED_TRACE(type);
        KVBezierPath expected = *head(source).path;
        expected.closePath();
        EXPECT_EQ(*head(type).path, expected);
        EXPECT_TRUE(endsWithClose(*head(type).path));
        EXPECT_EQ(head(type).length, head(source).length);
    }

    for (auto [type, source] : {std::pair{3, 1},
                                {4, 2},
                                {11, 9},
                                {12, 10},
                                {19, 17},
                                {20, 18},
                                {29, 27},
                                {30, 28},
                                {33, 31},
                                {34, 32},
                                {41, 40},
                                {44, 43}}) {
        SCOPED_TRACE(type);
        const KVBezierPath barred = *head(type).path;
        EXPECT_EQ(barred.stringPathDescription(),
                  "M -12.5 -1 L 12.5 -1 " + head(source).path->stringPathDescription());
        EXPECT_EQ(head(type).length, head(source).length);
    }

    // Turned round: y' = -y - w/2 - L, so the back sits w/2 below the origin and the tip points
    // into the path; the length stays (5 and 6 become 0.1 s shorter).
    const struct {
        int type, source;
        double shortening;
    } flipped[] = {{5, 1, 2.5}, {6, 2, 2.5}, {7, 3, 0},   {8, 4, 0},   {13, 9, 0},  {14, 10, 0},
                   {15, 11, 0}, {16, 12, 0}, {21, 17, 0}, {22, 18, 0}, {23, 19, 0}, {24, 20, 0},
                   {35, 31, 0}, {36, 32, 0}, {37, 33, 0}, {38, 34, 0}, {42, 40, 0}, {45, 43, 0}};
    for (const auto& c : flipped) {
        SCOPED_TRACE(c.type);
        const kvArrowGenerator::ArrowHead source = head(c.source);
        const kvArrowGenerator::ArrowHead turned = head(c.type);
        EXPECT_NEAR_TOL(turned.length, source.length - c.shortening, 1e-5);
        ASSERT_EQ(turned.path->elementCount(), source.path->elementCount());
        const double shift = -w / 2.0 - source.length;
        for (int i = 0; i < source.path->elementCount(); ++i) {
            const KVPathElement& a = source.path->elements()[size_t(i)];
            const KVPathElement& b = turned.path->elements()[size_t(i)];
            ASSERT_EQ(a.type, b.type);
            const int used = a.type == KVCurveToElement ? 3 : a.type == KVClosePathElement ? 0 : 1;
            for (int k = 0; k < used; ++k) {
                EXPECT_FLOAT_EQ(b.points[size_t(k)].x, a.points[size_t(k)].x);
                EXPECT_NEAR_TOL(b.points[size_t(k)].y, -a.points[size_t(k)].y + shift, 1e-5);
            }
        }
    }
    // The turned 60-degree head spans from its back at -w/2 to its tip at -(s + w/2).
    const pf::Rect box = head(13).path->bounds();
    EXPECT_NEAR_TOL(pf::maxY(box), -1.0, 1e-4);
    EXPECT_NEAR_TOL(pf::minY(box), -26.0, 1e-4);
}

TEST(kvArrowGenerator, EveryTypeBuildsAndUnknownTypesActAsTheNarrowTriangle) {
    const kvArrowGenerator generator = generatorWithWidth(1.0f);
    for (int type = 1; type < kvArrowGenerator::kArrowTypeCount; ++type) {
        SCOPED_TRACE(type);
        const kvArrowGenerator::ArrowHead head = generator.arrowBezierPath(type, 15);
        ASSERT_TRUE(head.path.has_value());
        EXPECT_FALSE(head.path->isEmpty());
        EXPECT_GT(head.length, 0.0);
    }
    const kvArrowGenerator::ArrowHead narrow = generator.arrowBezierPath(1, 15);
    for (int type : {46, -1, 1000}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(*generator.arrowBezierPath(type, 15).path, *narrow.path);
        EXPECT_EQ(generator.arrowBezierPath(type, 15).length, narrow.length);
    }
}

TEST(kvArrowGenerator, DistanceSearchFindsWhereThePathLeavesTheCircle) {
    const struct {
        const char* name;
        const char* path;
        float radius;
        double expected;
    } cases[] = {
        {"first segment", "M 0 0 L 10 0 L 10 10", 5, 5.0},
        {"second segment", "M 0 0 L 10 0 L 10 10", 12, 10.0 + std::sqrt(44.0)},
        {"never leaves: length at the farthest vertex", "M 0 0 L 10 0 L 10 10 L 0 1", 50, 20.0},
        {"a return towards the start is passed over", "M 0 0 L 8 0 L 1 0 L 1 30", 9,
         15.0 + std::sqrt(80.0)},
        {"each move measures from its own point", "M 0 0 L 3 0 M 100 0 L 100 20", 10, 10.0},
        {"a line after a close measures afresh from the subpath's start", "M 0 0 L 4 0 Z L 0 20",
         10, 10.0},
        // Straight on a quarter circle of radius 100: the chord of 30 meets it at an angle of
        // 2 asin(0.15), an arc of 30.11.
        {"curve", "M 100 0 C 100 55.2285 55.2285 100 0 100", 30, 100 * 2 * std::asin(0.15)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR_TOL(
            kvArrowGenerator::findCurveDistanceFromStartToRadius(c.radius, fromString(c.path)),
            c.expected, 0.05);
    }
}

TEST(kvArrowGenerator, EndHeadOnAStraightLine) {
    // End type 9, size 1, stroke 1: s = 15, L = 15 + e with e about 1.
    const kvArrowGenerator generator = computed(fromString("M 0 0 L 100 0"), 0, 9);
    const double e = generatorWithWidth(1).arrowExtraSizeFromPoint({0.577f, -1}, {0, 0});
    const double length = 15 + e;
    ASSERT_TRUE(generator.strokePath().has_value());
    // The last subpath is reversed: the stroke runs from the cut back to the start.
    const KVBezierPath& stroke = *generator.strokePath();
    ASSERT_EQ(stroke.elementCount(), 2);
    EXPECT_NEAR_TOL(stroke.firstPoint().x, 100 - length, 1e-3);
    EXPECT_EQ(stroke.firstPoint().y, 0.0f);
    EXPECT_EQ(lastPoint(stroke), pf::Point(0, 0));

    EXPECT_FALSE(generator.startArrowPath().has_value());
    ASSERT_TRUE(generator.endArrowPath().has_value());
    const pf::Rect box = generator.endArrowPath()->bounds();
    EXPECT_NEAR_TOL(pf::maxX(box), 100 - e, 1e-3);      // the outline tip, about 1 short of the end
    EXPECT_NEAR_TOL(pf::minX(box), 100 - length, 1e-3); // the back meets the stroke
    EXPECT_NEAR_TOL(pf::maxY(box), 0.577 * 15, 1e-3);
    EXPECT_NEAR_TOL(pf::minY(box), -0.577 * 15, 1e-3);
    EXPECT_EQ(generator.bothArrowPath(), *generator.endArrowPath());
}

TEST(kvArrowGenerator, HeadsPointOutOfBothEnds) {
    // A vertical line: the start head points down (-y), the end head up; a head's tip is the
    // point of the outline farthest along its direction.
    const kvArrowGenerator generator =
        computed(fromString("M 0 0 L 0 100"), 1, 1, 2.0f, 1.0f, 0.5f);
    const double startL = 25 + generatorWithWidth(2).arrowExtraSizeFromPoint({0.3f, -1}, {0, 0});
    const double endL = 12.5 + generatorWithWidth(2).arrowExtraSizeFromPoint({0.3f, -1}, {0, 0});
    const pf::Rect start = generator.startArrowPath()->bounds();
    const pf::Rect end = generator.endArrowPath()->bounds();
    EXPECT_NEAR_TOL(pf::minY(start), startL - 25, 1e-3);
    EXPECT_NEAR_TOL(pf::maxY(start), startL, 1e-3);
    EXPECT_NEAR_TOL(pf::maxY(end), 100 - (endL - 12.5), 1e-3);
    EXPECT_NEAR_TOL(pf::minY(end), 100 - endL, 1e-3);
    EXPECT_NEAR_TOL(pf::width(end), 0.6 * 12.5, 1e-3);

    const KVBezierPath& stroke = *generator.strokePath();
    EXPECT_NEAR_TOL(stroke.firstPoint().y, 100 - endL, 1e-3);
    EXPECT_NEAR_TOL(lastPoint(stroke).y, startL, 1e-3);
    const KVBezierPath both = generator.bothArrowPath();
    EXPECT_EQ(both.elementCount(), generator.startArrowPath()->elementCount() +
                                       generator.endArrowPath()->elementCount());
}

TEST(kvArrowGenerator, AShortPathIsCutAtHalfItsLengthAndTheHeadShrinks) {
    // Length 20 under L of about 16: the cut lands at 10 and the head is scaled by 10 / L.
    const kvArrowGenerator generator = computed(fromString("M 0 0 L 20 0"), 0, 9);
    const double e = generatorWithWidth(1).arrowExtraSizeFromPoint({0.577f, -1}, {0, 0});
    const double scale = 10 / (15 + e);
    EXPECT_NEAR_TOL(generator.strokePath()->firstPoint().x, 10, 1e-3);
    const pf::Rect box = generator.endArrowPath()->bounds();
    EXPECT_NEAR_TOL(pf::minX(box), 10, 1e-3);
    EXPECT_NEAR_TOL(pf::maxX(box), 20 - e * scale, 1e-3);
    EXPECT_NEAR_TOL(pf::height(box), 2 * 0.577 * 15 * scale, 1e-3);
}

TEST(kvArrowGenerator, ClosedOutlinesAndSeveralSubpaths) {
    // A rectangle opens into a run from (0, 0) round and back to (0, 0): the start head lies
    // over the bottom edge pointing back (-x), the end head over the left edge pointing down.
    // Each spans from its outline tip, e inside the end, to its back L in.
    {
        const kvArrowGenerator generator =
            computed(KVBezierPath::bezierPathWithRect({0, 0, 100, 50}), 1, 1);
        const double e = generatorWithWidth(1).arrowExtraSizeFromPoint({0.3f, -1}, {0, 0});
        const pf::Rect start = generator.startArrowPath()->bounds();
        const pf::Rect end = generator.endArrowPath()->bounds();
        EXPECT_NEAR_TOL(pf::minX(start), e, 1e-3);
        EXPECT_NEAR_TOL(pf::maxX(start), 15 + e, 1e-3);
        EXPECT_NEAR_TOL(pf::midY(start), 0.0, 1e-3);
        EXPECT_NEAR_TOL(pf::minY(end), e, 1e-3);
        EXPECT_NEAR_TOL(pf::maxY(end), 15 + e, 1e-3);
        EXPECT_NEAR_TOL(pf::midX(end), 0.0, 1e-3);
        EXPECT_FALSE(generator.strokePath()->isClosed());
    }
    // Two subpaths: heads at the start of the first and the end of the second only; the second
    // stands reversed in the stroke.
    {
        const kvArrowGenerator generator =
            computed(fromString("M 0 0 L 100 0 M 0 50 L 100 50"), 9, 9);
        const double length =
            15 + generatorWithWidth(1).arrowExtraSizeFromPoint({0.577f, -1}, {0, 0});
        const KVBezierPath& stroke = *generator.strokePath();
        ASSERT_EQ(stroke.elementCount(), 4);
        const auto points = stroke.elements();
        EXPECT_NEAR_TOL(points[0].points[0].x, length, 1e-3);
        EXPECT_EQ(points[1].points[0], pf::Point(100, 0));
        EXPECT_EQ(points[2].type, KVMoveToElement);
        EXPECT_NEAR_TOL(points[2].points[0].x, 100 - length, 1e-3);
        EXPECT_EQ(points[2].points[0].y, 50.0f);
        EXPECT_EQ(points[3].points[0], pf::Point(0, 50));
        EXPECT_NEAR_TOL(pf::midY(generator.startArrowPath()->bounds()), 0, 1e-3);
        EXPECT_NEAR_TOL(pf::midY(generator.endArrowPath()->bounds()), 50, 1e-3);
    }
}

TEST(kvArrowGenerator, HeadOnACurveSpansTheChordToTheCut) {
    // A quarter circle of radius 100 ending at (0, 100) travelling -x: the head's back meets the
    // stroke's new start, and its axis runs along that chord.
    const KVBezierPath arc = fromString("M 100 0 C 100 55.2285 55.2285 100 0 100");
    const kvArrowGenerator generator = computed(arc, 0, 10);
    const double e = generatorWithWidth(1).arrowExtraSizeFromPoint({0.577f, -1}, {0, 0});
    const double length = 15 + e;
    const pf::Point cut = generator.strokePath()->firstPoint();
    const double chord = distance(cut, {0, 100});
    // The stroke is cut by length within the trimming's error of 0.1, on the curve.
    EXPECT_NEAR_TOL(chord, length, 0.1);
    EXPECT_NEAR_TOL(distance(cut, {0, 0}), 100, 0.05);
    // The head is scaled by chord / L: its back's middle (its first point) lands on the cut and
    // its outline tip on the chord, the scaled push-back short of the end.
    const KVBezierPath& head = *generator.endArrowPath();
    EXPECT_NEAR_TOL(distance(head.firstPoint(), cut), 0, 1e-3);
    const pf::Point tip = head.elements()[2].points[0];
    EXPECT_NEAR_TOL(distance(tip, {0, 100}), e * chord / length, 1e-3);
    EXPECT_NEAR_TOL(distance(tip, {0, 100}) + distance(tip, cut), chord, 1e-3);
    EXPECT_TRUE(endsWithClose(head));
}

TEST(kvArrowGenerator, EndsWithoutHeadsAndEndsThatCannotTakeOne) {
    const KVBezierPath line = fromString("M 0 0 L 100 0");
    {
        // Both types 0: the stroke is the path as given, no heads.
        const kvArrowGenerator generator = computed(line, 0, 0);
        EXPECT_EQ(generator.strokePath(), line);
        EXPECT_FALSE(generator.startArrowPath().has_value());
        EXPECT_FALSE(generator.endArrowPath().has_value());
        EXPECT_TRUE(generator.bothArrowPath().isEmpty());
    }
    {
        // No path, or a path without subpaths: nothing at all, whatever the types.
        kvArrowGenerator generator;
        generator.setArrowStyleStart(1, 1);
        generator.computePath();
        EXPECT_FALSE(generator.strokePath().has_value());
        const kvArrowGenerator pointOnly = computed(fromString("M 5 5"), 1, 1);
        EXPECT_FALSE(pointOnly.strokePath().has_value());
        const kvArrowGenerator empty = computed(KVBezierPath(), 0, 0);
        EXPECT_FALSE(empty.startArrowPath().has_value());
    }
    // A head length of 0 (a bar on a hairline) or a path without length: the end stays bare and
    // the stroke uncut, with no division by zero.
    const struct {
        const char* name;
        const char* path;
        int type;
        float width;
    } bare[] = {
        {"bar on a hairline", "M 0 0 L 100 0", 39, 0.0f},
        {"zero-length line", "M 5 5 L 5 5", 9, 1.0f},
        {"zero-length curve", "M 5 5 C 5 5 5 5 5 5", 9, 1.0f},
    };
    for (const auto& c : bare) {
        SCOPED_TRACE(c.name);
        const kvArrowGenerator generator = computed(fromString(c.path), c.type, c.type, c.width);
        EXPECT_FALSE(generator.startArrowPath().has_value());
        EXPECT_FALSE(generator.endArrowPath().has_value());
        ASSERT_TRUE(generator.strokePath().has_value());
        EXPECT_FALSE(generator.strokePath()->isNan());
        EXPECT_EQ(generator.strokePath()->bezierPathByReversingPath(), fromString(c.path));
    }
    // A bar with some width still stands.
    const kvArrowGenerator bar = computed(line, 39, 0, 1.0f);
    EXPECT_TRUE(bar.startArrowPath().has_value());
}

// Draws the results as shapes do: the stroke stroked, each head stroked and filled when closed.
void drawArrows(pf::GraphicsContext& context, const kvArrowGenerator& generator, float width) {
    context.setLineWidth(width);
    context.setLineJoin(pf::LineJoin::Miter);
    context.setLineCap(pf::LineCap::Butt);
    context.setStrokeColor({0, 0, 0, 1});
    context.setFillColor({0.85f, 0.2f, 0.1f, 1});
    if (generator.strokePath())
        generator.strokePath()->stroke(context);
    for (const auto* head : {&generator.startArrowPath(), &generator.endArrowPath()}) {
        if (!*head)
            continue;
        if ((*head)->isClosed())
            (*head)->fill(context);
        (*head)->stroke(context);
    }
}

TEST(kvArrowGenerator, ContactSheetOfEveryTypeOnALineAndOnACurve) {
    // 46 cells of 150 x 110 points in rows of six, drawn at 144 dpi: each holds a straight line
    // with the type at both ends and, below it, a curve with the type at both ends.
    constexpr int columns = 6;
    constexpr float cellWidth = 150;
    constexpr float cellHeight = 110;
    constexpr int rows = (kvArrowGenerator::kArrowTypeCount + columns - 1) / columns;
    pf::BitmapSurface surface(int(2 * columns * cellWidth), int(2 * rows * cellHeight), 144.0);
    ASSERT_TRUE(surface.isValid());
    pf::GraphicsContext& context = surface.context();
    context.setFillColor({1, 1, 1, 1});
    context.fillRect({0, 0, columns * cellWidth, rows * cellHeight});

    for (int type = 0; type < kvArrowGenerator::kArrowTypeCount; ++type) {
        const float x = (type % columns) * cellWidth;
        const float y = (rows - 1 - type / columns) * cellHeight; // row 0 at the top
        KVBezierPath line;
        line.moveToPoint({x + 25, y + 75});
        line.lineToPoint({x + 135, y + 75});
        KVBezierPath curve;
        curve.moveToPoint({x + 25, y + 15});
        curve.curveToPoint({x + 135, y + 35}, {x + 55, y + 65}, {x + 95, y - 15});
        for (const KVBezierPath& path : {line, curve}) {
            const kvArrowGenerator generator = computed(path, type, type, 2.0f, 0.8f, 0.8f);
            drawArrows(context, generator, 2.0f);
            // The stroke never runs beyond the path's ends.
            if (type != 0) {
                ASSERT_TRUE(generator.strokePath().has_value());
                EXPECT_LE(generator.strokePath()->length(), path.length() + 1e-3);
            }
        }
    }

    QImage sheet = surface.image().qImage().copy();
    QPainter painter(&sheet);
    painter.setPen(Qt::darkBlue);
    QFont font = painter.font();
    font.setPixelSize(18);
    painter.setFont(font);
    for (int type = 0; type < kvArrowGenerator::kArrowTypeCount; ++type) {
        const int left = int(2 * (type % columns) * cellWidth);
        const int top = int(2 * (type / columns) * cellHeight);
        painter.drawText(left + 10, top + 26, QString::number(type));
    }
    painter.end();
    EXPECT_TRUE(sheet.save(QString::fromStdString(pwtest::outputPath("arrow-types.png"))));
}

} // namespace
