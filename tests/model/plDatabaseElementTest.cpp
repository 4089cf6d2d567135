// The element base: the empty slot, transformation order, room outside the bounds, handles,
// rotation about the centre and the element drawn into an image of its own.
#include "tests/model/ElementFixtures.h"

#include "model/style/StyleAccess.h"
#include "model/elements/plDatabaseText.h"

#include <gtest/gtest.h>

#include <numbers>

using pwtest::FakeTextOnPath;

namespace {

// Checks the element base class, and the shape and text classes used with it, through their public
// calls. Each test builds its own elements, changes them through style setters or transformations,
// and compares bounds, extra size, stroked path, handle numbers or image pixels with values worked
// out by hand. The suite setup registers the element classes once, before the first test runs. The
// fixture holds no data of its own, so one test cannot leave a changed element behind for the
// next.
class plDatabaseElementTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pwtest::registerElementClasses(); }

    static std::unique_ptr<plDatabaseShape> rectangle(pf::Rect r) {
        return plDatabaseShape::shapeCreate(plDatabaseShape::ShapeRectangle, r, nullptr, nullptr);
    }
};

} // namespace

TEST_F(plDatabaseElementTest, PlainElementIsTheEmptySlot) {
    plDatabaseElement slot;
    // Half the stroke width goes on every side: 4 / 2 = 2 turns the zero rectangle into (-2, -2,
    // 4, 4), while bounds() itself stays zero. That extra room must not make the slot hittable,
    // even with a tolerance of 100.
    pw::setStyleStrokeWidth(*slot.attribute(), 4.0f);
    EXPECT_EQ(slot.bounds(), pf::ZeroRect);
    EXPECT_EQ(slot.boundsWithExtra(), pf::Rect(-2, -2, 4, 4));
    EXPECT_FALSE(slot.pick({0, 0}, 100.0f));
    EXPECT_FALSE(slot.containsPoint({0, 0}));
    EXPECT_TRUE(slot.imageRappresentation(nullptr, 72.0f).pixelAt(1, 1) == 0)
        << "the empty slot draws nothing";
    // The list is compared in order, so adding a key path or reordering keyPaths() fails here.
    EXPECT_EQ(slot.keyPaths(), (QStringList{"elementExtra", "attribute", "transform",
                                            "contentsTransformation", "filterGenerator"}));
}

TEST_F(plDatabaseElementTest, ConcatenatedTransformationActsInDocumentSpace) {
    auto shape = rectangle({0, 0, 100, 50});
    // The turn makes the 100 by 50 box 50 wide. The shape's own x axis then runs along the
    // document's y axis, so a move applied before the rotation would shift y; applied after it,
    // the move shifts x by 10 and leaves y alone.
    shape->concatenateTransformation(pf::AffineTransform::rotationByDegrees(90));
    const pf::Rect rotated = shape->bounds();
    shape->concatenateTransformation(pf::AffineTransform::translation(10, 0));
    const pf::Rect moved = shape->bounds();
    EXPECT_FLOAT_EQ(moved.origin.x, rotated.origin.x + 10.0f);
    EXPECT_FLOAT_EQ(moved.origin.y, rotated.origin.y);
    EXPECT_EQ(moved.size, rotated.size);
    EXPECT_NEAR(rotated.size.width, 50.0f, 1e-4);
}

TEST_F(plDatabaseElementTest, ExtraSizeOfStrokeShadowAndArrows) {
    struct Case {
        const char* name;
        int dash;
        float width;
        bool shadow;
        int startArrow, endArrow;
        float startSize, endSize;
        float expected;
    };
    // Both arrow rows fit half the width plus ten times width times arrow size: 2 + 4 * 10 * 1 =
    // 42, and 1 + 2 * 10 * 3 = 61 with the larger size. With dash style 0 the width of 4 adds
    // nothing, and the shadow's 30 is left.
    const Case cases[] = {
        {"stroke 4 and a start arrow of size 1", 1, 4, false, 1, 0, 1, 1, 42},
        {"the larger arrow wins", 1, 2, false, 1, 2, 1, 3, 61},
        {"no stroke, shadow 15 + 15", 0, 4, true, 0, 0, 1, 1, 30},
        {"new style", 1, 1, false, 0, 0, 1, 1, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plDatabaseElement element;
        plAttribute& style = *element.attribute();
        pw::setStyleDashStyle(style, c.dash);
        pw::setStyleStrokeWidth(style, c.width);
        pw::setStyleHasShadow(style, c.shadow);
        pw::setStyleStartArrow(style, int8_t(c.startArrow));
        pw::setStyleEndArrow(style, int8_t(c.endArrow));
        pw::setStyleStartArrowSize(style, c.startSize);
        pw::setStyleEndArrowSize(style, c.endSize);
        EXPECT_FLOAT_EQ(element.extraSize(), c.expected);
    }
}

// Arrow heads cut the stroked path short; without them the stroke follows the outline itself,
// and heads taken off leave none behind.
TEST_F(plDatabaseElementTest, StrokeFollowsTheOutlineUnlessArrowHeadsCutIt) {
    auto line = plDatabaseShape::shapeCreateWithKVBezierPath(
        [] {
            KVBezierPath path;
            path.moveToPoint({0, 0});
            path.lineToPoint({100, 0});
            return path;
        }(),
        nullptr);
    plAttribute& style = *line->attribute();
    pw::setStyleStrokeWidth(style, 2.0f);
    ASSERT_NE(line->strokedPath(), nullptr);
    EXPECT_EQ(*line->strokedPath(), line->shapePath());

    pw::setStyleStartArrow(style, 1);
    // The arrow was written straight into the style object, so the shape is told to work out its
    // stroked path and arrow paths again before they are read.
    line->setPathAttribute();
    ASSERT_NE(line->strokedPath(), nullptr);
    EXPECT_NE(*line->strokedPath(), line->shapePath());
    EXPECT_TRUE(line->strokeArrowPath1());

    // Going back to arrow 0 checks that the recalculation also clears what the previous one
    // stored, the arrow path and its fill.
    pw::setStyleStartArrow(style, 0);
    line->setPathAttribute();
    ASSERT_NE(line->strokedPath(), nullptr);
    EXPECT_EQ(*line->strokedPath(), line->shapePath());
    EXPECT_FALSE(line->strokeArrowPath1());
    EXPECT_FALSE(line->arrowFill1());
}

TEST_F(plDatabaseElementTest, HandleHitsAtAViewScale) {
    auto box = rectangle({0, 0, 100, 50});
    auto tiny = rectangle({0, 0, 2, 2});
    struct Case {
        const char* name;
        const plDatabaseShape* element;
        pf::Point point;
        float scale;
        unsigned expected;
    };
    // The reach is kept in view units: at scale 2 a handle answers from 2.5 units away but not
    // from 2.6, and at scale 1 the same 2.6 is a hit. On the 2 by 2 box several handles are in
    // reach at once, so the search order decides and handle 0 wins even at the opposite corner.
    const Case cases[] = {
        {"handle 0 at scale 2 from 2.5 away", box.get(), {2.5f, 0}, 2, 0},
        {"just beyond 2.5 at scale 2", box.get(), {2.6f, 0}, 2, pw::NotFound},
        {"same distance at scale 1", box.get(), {2.6f, 0}, 1, 0},
        {"edge middle 5", box.get(), {50, 51}, 2, 5},
        {"tiny element: the lower number wins", tiny.get(), {1, 1}, 1, 0},
        {"tiny element from its far corner", tiny.get(), {2, 2}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.element->onSignificantPoint(c.point, c.scale), c.expected);
    }

    box->setTransformation(pf::AffineTransform::translation(10, 20));
    // The drawn squares have a side of 5 / scale = 2.5 and are centred on the handles. Handle 0 is
    // the moved origin (10, 20), less 1.25 each way; handle 2 is the opposite corner (110, 70),
    // less the same.
    const std::array<pf::Rect, 8> squares = box->signficantPointsArray(2.0f);
    EXPECT_EQ(squares[0], pf::Rect(8.75f, 18.75f, 2.5f, 2.5f));
    EXPECT_EQ(squares[2], pf::Rect(108.75f, 68.75f, 2.5f, 2.5f));
}

TEST_F(plDatabaseElementTest, RotationByDegreesKeepsTheCentreOfTheBounds) {
    auto shape = rectangle({10, 20, 100, 50});
    // The centre is (10 + 100 / 2, 20 + 50 / 2) = (60, 45). A rotation about the document origin
    // would carry it elsewhere, whereas here just width and height trade places.
    shape->rotateAngle(90.0);
    const pf::Rect b = shape->bounds();
    EXPECT_NEAR(pf::midX(b), 60.0, 1e-4);
    EXPECT_NEAR(pf::midY(b), 45.0, 1e-4);
    EXPECT_NEAR(b.size.width, 50.0, 1e-4);
    EXPECT_NEAR(b.size.height, 100.0, 1e-4);
}

// The glyphs of a text on path are laid out in the shape's own coordinates: under a scale and a
// move they must join the bounds where they are drawn.
TEST_F(plDatabaseElementTest, BoundsWithExtraTakeTheTextOnPathThroughTheTransformation) {
    auto shape = rectangle({0, 0, 50, 50});
    pw::setStyleTextOnPath(*shape->attribute(),
                           std::make_shared<FakeTextOnPath>("along", pf::Rect(0, -20, 30, 10)));
    // Scale first, then move: in the other order the offset of 100 would be doubled too.
    pf::AffineTransform t = pf::AffineTransform::scaling(2, 2);
    t.append(pf::AffineTransform::translation(100, 100));
    shape->setTransformation(t);
    // Box (100, 100, 100, 100), glyph (100, 60, 60, 20), grown by half the stroke.
    EXPECT_EQ(shape->boundsWithExtra(), pf::Rect(99.5f, 59.5f, 101, 141));

    plDatabaseText text(pf::AttributedString("x"), {0, 0, 50, 50}, shape->attribute());
    EXPECT_EQ(text.boundsWithExtra(), pf::Rect(-0.5f, -0.5f, 51, 51))
        << "only shapes carry their text on path";
}

TEST_F(plDatabaseElementTest, ImageOfTheElementShowsItsTopAtRowZero) {
    plDatabaseText text(pf::AttributedString("Hg"), {30, 40, 100, 50}, nullptr);
    text.concatenateTransformation(pf::AffineTransform::translation(5, 0));
    // At 72 dots per inch one unit is one pixel. Neither the box's origin nor the added move may
    // show up in the size or shift the content inside the image.
    const pf::Image image = text.imageRappresentation(nullptr, 72.0f);
    // Bounds 100 x 50 grown by half the default stroke on every side.
    ASSERT_EQ(image.pixelsWide(), 101);
    ASSERT_EQ(image.pixelsHigh(), 51);
    // The green frame runs along row 0 (the box's top, half a unit in).
    EXPECT_GT(image.pixelAt(50, 0) >> 24, 0u);
    // Alpha sits in the top byte and green in bits 8 to 15. The check before this one rules out
    // zero alpha, for which the comparison would hold trivially.
    EXPECT_EQ((image.pixelAt(50, 0) >> 8) & 0xff, (image.pixelAt(50, 0) >> 24) & 0xff)
        << "green at full strength for its alpha";
    // The text's first line hangs from the top: ink in the upper half, none near the bottom.
    int upper = 0, lower = 0;
    // Three pixels are left out along each side so that the frame is not counted as ink.
    for (int y = 3; y < 48; ++y)
        for (int x = 3; x < 98; ++x)
            (y < 25 ? upper : lower) += (image.pixelAt(x, y) >> 24) != 0;
    EXPECT_GT(upper, 20);
    EXPECT_EQ(lower, 0);
}
