// The basic shapes of an SVG document read with their attributes.
#include "import/svg/ImportFromSVG.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// With no viewBox and sizes without units, the drawing is not scaled, so the shapes below come out
// with the coordinates they are written with. The tag is left open; the loop adds the body and the
// closing tag.
const QByteArray Head = "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100'>";

std::vector<pf::PathElement> elementsOf(const ImportFromSVG::Shape& shape) {
    return shape.path.elements();
}

// For moves and lines, which use one point. The other two are set to zero so that whole elements
// can be compared for equality.
pf::PathElement element(pf::PathElementType type, pf::PointD point) {
    return {type, {point, pf::PointD{}, pf::PointD{}}};
}

TEST(ImportFromSVGTest, ShapesWithTheirColoursAndPaths) {
    using Check = std::function<void(const ImportFromSVG::Shapes&)>;
    const struct {
        const char* name;
        QByteArray body;
        Check check;
    } cases[] = {
        {"rectangle with the default colours", "<rect x='10' y='20' width='30' height='40'/>",
         [](const ImportFromSVG::Shapes& shapes) {
             // An ASSERT leaves only the function it stands in, here the lambda: it guards the
             // indexing below, and the remaining cases still run.
             ASSERT_EQ(shapes.size(), 1u);
             EXPECT_EQ(shapes[0].path.bounds(), pf::Rect(10, 20, 30, 40));
             EXPECT_EQ(shapes[0].fill, pf::Color::black());
             EXPECT_FALSE(shapes[0].stroke);
             // Defaults are filled in among the attributes, so a shape that names no stroke width
             // still has one to read.
             EXPECT_EQ(shapes[0].attributes.value("stroke-width"), "1");
         }},
        {"group style inherited",
         "<g style='fill: #ff0000 ; stroke-width:3'><circle cx='50' cy='50' r='10'/></g>"
         "<circle cx='5' cy='5' r='1'/>",
         [](const ImportFromSVG::Shapes& shapes) {
             ASSERT_EQ(shapes.size(), 2u);
             // The spaces around the value in the style attribute do not spoil the colour, and the
             // circle takes it from its group.
             EXPECT_EQ(shapes[0].fill, pf::Color(1, 0, 0));
             EXPECT_EQ(shapes[0].attributes.value("stroke-width"), "3");
             EXPECT_EQ(shapes[0].path.bounds(), pf::Rect(40, 40, 20, 20));
             EXPECT_EQ(shapes[1].fill, pf::Color::black()); // the group has ended
         }},
        {"opacity folded into the colour",
         "<ellipse cx='0' cy='0' rx='2' ry='1' fill='#00ff00' fill-opacity='0.5' "
         "stroke='rgb(0, 0, 255)' stroke-opacity='0.25'/>",
         [](const ImportFromSVG::Shapes& shapes) {
             ASSERT_EQ(shapes.size(), 1u);
             // The opacity ends up as the colour's alpha, separately for fill and stroke. One half
             // and one quarter are exact in a float, so plain equality works.
             EXPECT_EQ(shapes[0].fill, pf::Color(0, 1, 0, 0.5f));
             EXPECT_EQ(shapes[0].stroke, pf::Color(0, 0, 1, 0.25f));
         }},
        {"closed triangle", "<path d='M0,0 L10,0 L10 10 Z'/>",
         [](const ImportFromSVG::Shapes& shapes) {
             ASSERT_EQ(shapes.size(), 1u);
             // Commas and spaces both separate coordinates, and Z adds an element of its own
             // without a point, so three corners make four elements.
             const std::vector<pf::PathElement> expected{
                 element(pf::PathElementType::MoveTo, {0, 0}),
                 element(pf::PathElementType::LineTo, {10, 0}),
                 element(pf::PathElementType::LineTo, {10, 10}),
                 pf::PathElement{pf::PathElementType::ClosePath, {}}};
             EXPECT_EQ(elementsOf(shapes[0]), expected);
         }},
        {"numbers without their letter end the path", "<path d='M0 0 L10 0 10 10 Z'/>",
         [](const ImportFromSVG::Shapes& shapes) {
             ASSERT_EQ(shapes.size(), 1u);
             // Only the move and the first line remain. Reading stops at the bare 10, so the Z
             // after it is lost as well and the path stays open.
             EXPECT_EQ(shapes[0].path.elementCount(), 2);
         }},
        {"relative and smooth curves", "<path d='m10 10 c0 10 10 10 10 0 s10 -10 10 0 h5 v5'/>",
         [](const ImportFromSVG::Shapes& shapes) {
             ASSERT_EQ(shapes.size(), 1u);
             const std::vector<pf::PathElement> elements = elementsOf(shapes[0]);
             // A move, two curves and two lines. In a curve the first two points are the controls
             // and the third is the end; a line has its end in the first.
             ASSERT_EQ(elements.size(), 5u);
             EXPECT_EQ(elements[1].points[2], pf::PointD(20, 10));
             // The first curve's second control is (20, 20) and its end (20, 10), so the mirrored
             // control is 2 * (20, 10) - (20, 20) = (20, 0).
             EXPECT_EQ(elements[2].points[0], pf::PointD(20, 0)); // reflected control point
             EXPECT_EQ(elements[2].points[2], pf::PointD(30, 10));
             // Relative steps add up from the last end: (30, 10), then h5 gives (35, 10) and v5
             // gives (35, 15).
             EXPECT_EQ(elements[4].points[0], pf::PointD(35, 15));
         }},
        {"path data that draws before it moves ends there",
         // Found by fuzzing the paste of SVG data: the line had no point to start from.
         "<path d='L0 0 L10 2'/><path d='Z'/><path d='h5 M0 0 L1 1'/>",
         [](const ImportFromSVG::Shapes& shapes) {
             // The shapes still appear in the list, only with empty paths. In the third, the valid
             // move after h5 is not taken up again, as reading has already ended.
             ASSERT_EQ(shapes.size(), 3u);
             for (const ImportFromSVG::Shape& shape : shapes)
                 EXPECT_EQ(shape.path.elementCount(), 0);
         }},
        {"a polygon's points end at the first that cannot be read",
         // Found by fuzzing the paste of SVG data: a letter among the points never ended.
         "<polygon points='1,1 5,5 9,1'/><polygon points='1H1 5,5 9,1'/>"
         "<polygon points='0,0 4,0 4'/>",
         [](const ImportFromSVG::Shapes& shapes) {
             ASSERT_EQ(shapes.size(), 3u);
             EXPECT_EQ(shapes[0].path.elementCount(), 4); // three points, closed
             // The first point already fails at the H, so nothing is drawn, yet the shape itself
             // is kept.
             EXPECT_EQ(shapes[1].path.elementCount(), 0);
             // The lone 4 has no partner: two points and the closing element remain.
             EXPECT_EQ(shapes[2].path.elementCount(), 3); // the odd coordinate is dropped
         }},
        {"polyline, unknown elements and a path without data give nothing",
         "<polyline points='0,0 1,1'/><text>hi</text><path/>",
         [](const ImportFromSVG::Shapes& shapes) { EXPECT_TRUE(shapes.empty()); }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case has its own parser, so no canvas size or setting carries over from one
        // document to the next.
        ImportFromSVG parser;
        const std::optional<ImportFromSVG::Shapes> shapes =
            parser.parseSVGData(Head + test.body + "</svg>");
        // In the test's own body an ASSERT ends the whole test, so a document that does not parse
        // stops the cases after it too.
        ASSERT_TRUE(shapes);
        test.check(*shapes);
    }
}

TEST(ImportFromSVGTest, ReversedCoordinatesTurnOverTheCanvasHeight) {
    ImportFromSVG parser;
    // Set before parsing, as the paths are turned while the document is read: y becomes the canvas
    // height less y, so 10 gives 90 and 30 gives 70, while x stays.
    parser.setReverseCoords(true);
    const std::optional<ImportFromSVG::Shapes> shapes =
        parser.parseSVGData("<svg width='50' height='100'><line x1='0' y1='10' x2='0' y2='30' "
                            "stroke-width='2'/></svg>");
    ASSERT_TRUE(shapes);
    ASSERT_EQ(shapes->size(), 1u);
    EXPECT_EQ(parser.mCanvasHeight(), 100);
    EXPECT_EQ((*shapes)[0].path.elementAt(0).points[0], pf::PointD(0, 90));
    EXPECT_EQ((*shapes)[0].path.elementAt(1).points[0], pf::PointD(0, 70));
    EXPECT_EQ((*shapes)[0].path.lineWidth(), 2);
}

// The canvas takes librsvg's intrinsic size in points, and shapes map from the viewBox onto it.
TEST(ImportFromSVGTest, CanvasInPointsWithShapesMappedFromTheViewBox) {
    // The corner shows the scale from viewBox to canvas: 400.8 / 534.4 = 0.75 takes 10 to 7.5. A
    // missing side follows the viewBox's proportions, 750 * 500 / 1000 = 375 or 144 * 300 / 100 =
    // 432. Without a viewBox the corner stays at 10, even when the size is in centimetres. In the
    // centred case the scale is 1 and the spare height 100 - 50 is halved, so y is 10 + 25 = 35.
    const struct {
        const char* root;
        // Expected sizes are in points, 72 to the inch: 2in is 144 and 10cm is 720 / 2.54. A size
        // without a unit is taken as points unchanged.
        float width;
        float height;
        pf::PointD corner; // where the rectangle's corner (10, 10) lands
    } cases[] = {
        {"width='400.8pt' height='200pt' viewBox='0 0 534.4 266.67'", 400.8f, 200.0f,
         {7.5, 7.5}},
        {"width='750pt' viewBox='0 0 1000 500'", 750.0f, 375.0f, {7.5, 7.5}},
        {"height='2in' viewBox='0 0 300 100'", 432.0f, 144.0f, {14.4, 14.4}},
        {"width='10cm' height='5cm'", float(720 / 2.54), float(360 / 2.54), {10, 10}},
        {"viewBox='0 0 40 20'", 40.0f, 20.0f, {10, 10}},
        // Fitted whole and centred: the viewBox is half as tall as the box.
        {"width='100' height='100' viewBox='0 0 100 50'", 100.0f, 100.0f, {10, 35}},
        {"width='120' height='60'", 120.0f, 60.0f, {10, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root);
        ImportFromSVG parser;
        const std::optional<ImportFromSVG::Shapes> shapes = parser.parseSVGData(
            QByteArray("<svg xmlns='http://www.w3.org/2000/svg' ") + c.root +
            "><rect x='10' y='10' width='5' height='5'/></svg>");
        ASSERT_TRUE(shapes);
        ASSERT_EQ(shapes->size(), 1u);
        EXPECT_NEAR(parser.mCanvasWidth(), c.width, 1e-3);
        EXPECT_NEAR(parser.mCanvasHeight(), c.height, 1e-3);
        // A rectangle's path begins with the move to its own corner, so the first element tells
        // where (10, 10) went.
        const pf::PointD corner = (*shapes)[0].path.elementAt(0).points[0];
        // The tolerance is wider than the canvas's because a rounded viewBox such as 266.67 makes
        // the scales of the two axes differ slightly.
        EXPECT_NEAR(corner.x, c.corner.x, 0.01);
        EXPECT_NEAR(corner.y, c.corner.y, 0.01);
    }
}

// Found by fuzzing the paste of SVG data: a percentage of a viewBox past a float's range.
TEST(ImportFromSVGTest, ASizePastAFloatsRangeIsNoSize) {
    ImportFromSVG parser;
    // Half of 4e44 is still far beyond the largest float, about 3.4e38, and would become infinite
    // if simply converted. The document must parse all the same, with both sizes finite.
    ASSERT_TRUE(parser.parseSVGData("<svg xmlns='http://www.w3.org/2000/svg' width='10cm' "
                                    "height='50%' viewBox='-5 0 100 4e44'></svg>"));
    EXPECT_TRUE(std::isfinite(parser.mCanvasWidth()));
    EXPECT_TRUE(std::isfinite(parser.mCanvasHeight()));
}

TEST(ImportFromSVGTest, XmlErrorsAndEntityBombsGiveNothing) {
    QByteArray bomb = "<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY a0 'lollollollol'>";
    // Each entity repeats the one before ten times, so a9 would unfold to 10^9 copies of 12
    // characters, some 12 billion. It stands in an attribute, which has to be expanded merely to
    // read the element.
    for (int level = 1; level < 10; ++level)
        bomb += "<!ENTITY a" + QByteArray::number(level) + " '" +
                QByteArray("&a" + QByteArray::number(level - 1) + ";").repeated(10) + "'>";
    bomb += "]><svg><g id='&a9;'/></svg>";
    ImportFromSVG parser;
    EXPECT_FALSE(parser.parseSVGData(bomb));
    // The rect is never closed, so the end tag does not match and the whole document is refused,
    // not just the shape.
    EXPECT_FALSE(parser.parseSVGData("<svg><rect width='1'></svg>"));
    EXPECT_FALSE(parser.parseSVGFile(QString()));
    EXPECT_FALSE(parser.parseSVGFile("/no/such/file.svg"));
}

TEST(ImportFromSVGTest, ColoursAndTransforms) {
    // White space around the value is ignored, and 0x80 is 128 of 255.
    EXPECT_EQ(ImportFromSVG::parseColor(" #0080ff\n"), pf::Color(0, 128 / 255.0f, 1));
    // Colour names and three-digit hex are not read: both give black, not the absence of a colour.
    // Only none, in whatever case, gives no colour.
    EXPECT_EQ(ImportFromSVG::parseColor("red"), pf::Color::black());
    EXPECT_EQ(ImportFromSVG::parseColor("#f00"), pf::Color::black());
    EXPECT_FALSE(ImportFromSVG::parseColor("None"));
    // The sixth number is missing: the five given are still used, and tY stays 0.
    const pf::AffineTransform matrix = ImportFromSVG::parseTransform("matrix(2 0 0 3 10)");
    EXPECT_EQ(matrix.m11, 2);
    EXPECT_EQ(matrix.m22, 3);
    EXPECT_EQ(matrix.tX, 10);
    EXPECT_EQ(matrix.tY, 0);
}

} // namespace
