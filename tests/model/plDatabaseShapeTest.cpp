// Shapes: the outline's normalisation, contents that follow the outline, flips of transformed
// shapes, picking, and the edits and factories that tools, panels, paste and drop call.
#include "tests/model/ElementFixtures.h"

#include "model/services/FillTextSystem.h"
#include "model/images/KVImage.h"
#include "model/style/StyleAccess.h"
#include "model/elements/plDatabaseShapePolygon.h"
#include "model/elements/plDatabaseShapeRoundRect.h"
#include "model/elements/plDatabaseShapeStar.h"
#include "model/elements/plElementExtra.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <numbers>

using pwtest::documentOutline;
using pwtest::expectSameOutline;
using pwtest::FakeTextOnPath;

namespace {

// Holds no state: the tests build their shapes on their own, without a database.
class plDatabaseShapeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pwtest::registerElementClasses(); }
};

// A triangle that no mirror maps onto itself.
KVBezierPath triangle() {
    // Its bounds are (0, 0, 60, 40), so it is already normalised, and the first vertex sits on a
    // corner of them. A vertical flip takes that vertex to (0, 40), a horizontal one to (60, 0).
    KVBezierPath path;
    path.moveToPoint({0, 0});
    path.lineToPoint({60, 10});
    path.lineToPoint({20, 40});
    path.closePath();
    return path;
}

std::shared_ptr<KVImage> smallImage() {
    QImage pixels(4, 2, QImage::Format_ARGB32);
    // QImage leaves the pixels of a new image uninitialised, so they are filled before use.
    pixels.fill(Qt::red);
    return KVImage::imageWithNSImage(pf::Image(pixels));
}

// append() adds a step that runs after the existing ones. The rotation comes first, so the local
// origin ends up exactly at (dx, dy); in the other order the offset would be rotated too.
pf::AffineTransform rotationThenMove(double degrees, double dx, double dy) {
    pf::AffineTransform t = pf::AffineTransform::rotationByDegrees(degrees);
    t.append(pf::AffineTransform::translation(dx, dy));
    return t;
}

} // namespace

TEST_F(plDatabaseShapeTest, SetBezierPathNormalisesAndKeepsTheOutlineInPlace) {
    auto shape = plDatabaseShape::shapeCreate(plDatabaseShape::ShapeRectangle, {5, 5, 1, 1},
                                              nullptr, nullptr);
    // Set before the path is replaced, so that the shift made by normalising has to be carried
    // through a rotation and not merely added to the offset.
    shape->setTransformation(rotationThenMove(30, 5, 5));
    KVBezierPath moved = triangle();
    moved.transformUsingAffineTransform(pf::AffineTransform::translation(10, 20));
    // The new bounds start at (10, 20). Normalising takes that off the path, so the transformation
    // must gain a translation by (10, 20) that runs before the rotation.
    shape->setBezierPath(moved);

    EXPECT_EQ(shape->bezierPath().bounds().origin, pf::ZeroPoint);
    EXPECT_EQ(shape->size(), pf::Size(60, 40));
    // Built from the unshifted path and the original transformation, this gives the document
    // outline that the normalised shape must still produce.
    plDatabaseShape reference;
    reference.setShapePath(moved);
    reference.setTransformation(rotationThenMove(30, 5, 5));
    expectSameOutline(documentOutline(*shape), documentOutline(reference), 1e-4);

    // A damaged path without one finite point leaves the transformation as it was, so the
    // shape can still be saved and read.
    KVBezierPath broken;
    // With no finite point there is no usable bounds origin. Folding such an offset into the
    // transformation would fill it with NAN or infinity.
    broken.moveToPoint({INFINITY, INFINITY});
    broken.lineToPoint({NAN, 1});
    const pf::AffineTransform before = shape->transformation();
    shape->setBezierPath(broken);
    EXPECT_EQ(shape->transformation(), before);
    // The shape must survive packing and reading back even while it holds the broken path.
    EXPECT_NE(pwtest::readBack(shape->packed()), nullptr);
}

// A contents point (where a fill image pixel sits) must stay glued to the outline: it does not
// move when only the path's representation changes, and moves with the outline otherwise.
TEST_F(plDatabaseShapeTest, ContentsPointsFollowTheOutline) {
    const pf::PointD contentsPoint(30, 10);
    const pf::PointD pivot(50, 50);
    struct Case {
        const char* name;
        std::function<void(plDatabaseShape&)> edit;
        // Where the contents point's local position (before the edit) ends up in the document.
        std::function<pf::PointD(const pf::AffineTransform& oldTransform, pf::PointD local)>
            expected;
    };
    const pf::AffineTransform scale = pf::AffineTransform::scaling(2.0, 0.5);
    // Maps x to x + 0.3 * y and leaves y alone, so (19, 7) becomes (21.1, 7).
    const pf::AffineTransform shear(1.0, 0.0, 0.3, 1.0, 0.0, 0.0);
    // For edits made in the shape's own space: the edit applies first, then the transformation
    // from before it. The inner lambda captures the matrix by value because it outlives this call.
    const auto throughLocal = [](const pf::AffineTransform& local) {
        return [local](const pf::AffineTransform& t, pf::PointD p) {
            return t.transformPoint(local.transformPoint(p));
        };
    };
    const Case cases[] = {
        {"new path representation",
         [](plDatabaseShape& s) {
             // The new path differs in size and origin, yet the expected edit is the identity.
             // When setBezierPath() shifts the outline to the origin, the contents transformation
             // has to take the opposite correction.
             KVBezierPath p = triangle();
             p.transformUsingAffineTransform(pf::AffineTransform(1.5, 0.2, 0, 2, 7, 3));
             s.setBezierPath(p);
         },
         throughLocal(pf::AffineTransform())},
        {"scale", [&](plDatabaseShape& s) { s.shapeApplyTransformation(scale); },
         throughLocal(scale)},
        {"shear", [&](plDatabaseShape& s) { s.shapeApplyTransformation(shear); },
         throughLocal(shear)},
        {"rotation about a document point",
         [&](plDatabaseShape& s) { s.rotateAroundPoint(pivot.toPoint(), 0.7); },
         [&](const pf::AffineTransform& t, pf::PointD p) {
             // The pivot is a document point, so this rotation runs after the old transformation,
             // unlike the edits that go through throughLocal.
             pf::AffineTransform aboutPivot = pf::AffineTransform::translation(-pivot.x, -pivot.y);
             aboutPivot.append(pf::AffineTransform::rotationByRadians(0.7f));
             aboutPivot.append(pf::AffineTransform::translation(pivot.x, pivot.y));
             return aboutPivot.transformPoint(t.transformPoint(p));
         }},
        {"vertical flip", [](plDatabaseShape& s) { s.flipVertically(); },
         throughLocal(pf::AffineTransform(1, 0, 0, -1, 0, 50))},
        {"horizontal flip", [](plDatabaseShape& s) { s.flipHorizontally(); },
         throughLocal(pf::AffineTransform(-1, 0, 0, 1, 100, 0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh shape for each case, so that edits do not pile up.
        auto shape =
            plDatabaseShape::shapeCreateWithImage(smallImage(), {10, 20}, {100, 50}, nullptr);
        // Sends the contents point (30, 10) to (19, 7) in the shape. In the 100 by 50 box a
        // vertical flip then gives (19, 43) and a horizontal one (81, 7).
        shape->setContentsTransformation(pf::AffineTransform(0.5, 0, 0, 0.5, 4, 2));
        // This and the local point must be read before the edit, which may change both
        // transformations.
        const pf::AffineTransform oldTransform = shape->transformation();
        const pf::PointD local = shape->contentsTransformation().transformPoint(contentsPoint);
        c.edit(*shape);
        // The point goes through the contents transformation first and the shape's second. An edit
        // may split its effect between the two in whatever way keeps this product right.
        const pf::PointD actual = shape->transformation().transformPoint(
            shape->contentsTransformation().transformPoint(contentsPoint));
        const pf::PointD expected = c.expected(oldTransform, local);
        EXPECT_NEAR(actual.x, expected.x, 1e-4);
        EXPECT_NEAR(actual.y, expected.y, 1e-4);
    }
}

TEST_F(plDatabaseShapeTest, FlipsOfTransformedShapesStayInTheirBoxAndUndoThemselves) {
    struct Case {
        const char* name;
        pf::AffineTransform transform;
    };
    // An unequal scale followed by a rotation, so the shape's own axes are neither aligned with
    // the document's nor equally long.
    pf::AffineTransform scaledAndRotated = pf::AffineTransform::scaling(2.0, 0.5);
    scaledAndRotated.append(rotationThenMove(-35, 300, 40));
    const Case cases[] = {
        {"unrotated", pf::AffineTransform::translation(10, 10)},
        {"rotated 30", rotationThenMove(30, 100, 20)},
        {"scaled", pf::AffineTransform(3, 0, 0, 0.25, 5, 5)},
        {"scaled and rotated", scaledAndRotated},
    };
    for (const Case& c : cases) {
        for (bool vertical : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (vertical ? " vertical" : " horizontal"));
            auto shape = plDatabaseShape::shapeCreateWithKVBezierPath(triangle(), nullptr);
            shape->setTransformation(c.transform);
            const auto original = documentOutline(*shape);
            // The flip has to keep this document box. Mirroring in the shape's own axes would not
            // do: for the triangle rotated by 30 degrees, a horizontal mirror of that kind widens
            // the box from about 49.6 to 57.
            const pf::Rect bounds = shape->bounds();
            const auto flip = [&] {
                vertical ? shape->flipVertically() : shape->flipHorizontally();
            };

            flip();
            const pf::Rect flippedBounds = shape->bounds();
            EXPECT_NEAR(flippedBounds.origin.x, bounds.origin.x, 1e-4);
            EXPECT_NEAR(flippedBounds.origin.y, bounds.origin.y, 1e-4);
            EXPECT_NEAR(flippedBounds.size.width, bounds.size.width, 1e-4);
            EXPECT_NEAR(flippedBounds.size.height, bounds.size.height, 1e-4);
            // A flip that did nothing would pass both the box check and the double flip below, so
            // the first vertex must have moved by more than 1.
            EXPECT_GT(std::hypot(documentOutline(*shape)[0].x - original[0].x,
                                 documentOutline(*shape)[0].y - original[0].y),
                      1.0)
                << "a flip mirrors the outline";
            // A second flip about the same line must restore the outline, and not just the box.
            flip();
            expectSameOutline(documentOutline(*shape), original, 1e-4);
        }
    }
}

TEST_F(plDatabaseShapeTest, Picking) {
    // The boxes start at (0, 0) and the transformation is set after creation, so it alone places
    // the shape in the document.
    const auto shapeWith = [](int type, pf::Rect box, int fillMode, bool fillText,
                              const pf::AffineTransform& transform) {
        auto style = pw::newStyle();
        pw::setStyleFillMode(*style, fillMode);
        pw::setStyleHasFillText(*style, fillText);
        auto shape = plDatabaseShape::shapeCreate(type, box, style, nullptr);
        shape->setTransformation(transform);
        return std::shared_ptr<plDatabaseShape>(std::move(shape));
    };
    const int rect = plDatabaseShape::ShapeRectangle;
    const pf::AffineTransform at10 = pf::AffineTransform::translation(10, 10);
    const pf::AffineTransform scale2 = pf::AffineTransform::scaling(2, 2);
    // Brings the centre (50, 50) to the origin, rotates, then moves it to (100, 100). The half
    // diagonal is about 70.7, so the top corner is near (100, 29.3): (100, 33) is inside, while
    // (40, 40) is within the bounds but outside the square.
    pf::AffineTransform rotated45 = pf::AffineTransform::translation(-50, -50);
    rotated45.append(rotationThenMove(45, 100, 100));
    const auto filled = shapeWith(rect, {0, 0, 100, 50}, pw::StyleCode::FillColor, false, at10);
    const auto unfilled = shapeWith(rect, {0, 0, 100, 50}, pw::StyleCode::FillNone, false, at10);
    // The gravity counts in the shape's own units: at scale 2, y = 8 is 4 from the top edge and
    // hits, and y = 12 is 6 from it and misses.
    const auto unfilledScaled =
        shapeWith(rect, {0, 0, 100, 50}, pw::StyleCode::FillNone, false, scale2);
    const auto textFilled = shapeWith(rect, {0, 0, 100, 50}, pw::StyleCode::FillNone, true, at10);
    const auto oval = shapeWith(plDatabaseShape::ShapeOval, {0, 0, 100, 50},
                                pw::StyleCode::FillColor, false, pf::AffineTransform());
    const auto diamond =
        shapeWith(rect, {0, 0, 100, 100}, pw::StyleCode::FillColor, false, rotated45);
    // Every x collapses to 0, so there is no inverse to bring a document point back into the
    // shape. Even (0, 10), which lies on the collapsed outline, must be a miss.
    const auto singular = shapeWith(rect, {0, 0, 100, 50}, pw::StyleCode::FillColor, false,
                                    pf::AffineTransform::scaling(0, 1));
    // Unfilled, so that only its text can answer. The point (20, -5) is (10, -15) in the shape,
    // inside the text box but 15 above the outline.
    const auto alongText = shapeWith(rect, {0, 0, 100, 50}, pw::StyleCode::FillNone, false, at10);
    pw::setStyleTextOnPath(*alongText->attribute(),
                           std::make_shared<FakeTextOnPath>("along", pf::Rect(0, -20, 30, 10)));

    struct Case {
        const char* name;
        const plDatabaseShape* shape;
        pf::Point point;
        bool expected;
    };
    // For shapes moved by (10, 10), take 10 off both coordinates: (60, 13) is 3 below the top edge
    // and (60, 16) is 6 below it, on either side of the gravity of 5.
    const Case cases[] = {
        {"filled rectangle at its centre", filled.get(), {60, 35}, true},
        {"unfilled rectangle at its centre", unfilled.get(), {60, 35}, false},
        {"unfilled within gravity of its edge", unfilled.get(), {60, 13}, true},
        {"unfilled beyond gravity", unfilled.get(), {60, 16}, false},
        {"scale 2: 8 document units is 4 local", unfilledScaled.get(), {100, 8}, true},
        {"scale 2: 12 document units is 6 local", unfilledScaled.get(), {100, 12}, false},
        {"fill text counts as filled", textFilled.get(), {60, 35}, true},
        {"oval misses its box corner", oval.get(), {1, 1}, false},
        {"oval hit inside", oval.get(), {50, 25}, true},
        {"45 degrees: the centre", diamond.get(), {100, 100}, true},
        {"45 degrees: inside the bounds, outside the square", diamond.get(), {40, 40}, false},
        {"45 degrees: inside, near the top corner", diamond.get(), {100, 33}, true},
        {"on the text along the path, far from the outline", alongText.get(), {20, -5}, true},
        {"singular transformation", singular.get(), {0, 10}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.shape->pick(c.point, 5.0f), c.expected);
    }
    // containsPoint() must also cope with a transformation that can't be inverted.
    EXPECT_FALSE(singular->containsPoint({0, 10}));
    EXPECT_TRUE(diamond->containsPoint({100, 100}));
}

TEST_F(plDatabaseShapeTest, EditsOfToolsAndPanels) {
    auto star = plDatabaseShape::shapeCreate(plDatabaseShape::ShapeStar, {10, 10, 60, 40}, nullptr,
                                             nullptr);
    // Leaves a rotation in the transformation, so that setBounds() starts from a shape that is not
    // aligned with the axes.
    star->rotateAngle(33);
    star->setBounds({0, 0, 200, 100});
    EXPECT_EQ(star->bounds(), pf::Rect(0, 0, 200, 100));
    // The outline has to fill the box without help from the transformation. Because the box starts
    // at (0, 0), not even a translation is left.
    EXPECT_EQ(star->transformation(), pf::AffineTransform());

    // A vertical line has no width to scale: its x keeps the factor 1.
    KVBezierPath line;
    line.moveToPoint({5, 0});
    line.lineToPoint({5, 30});
    auto stick = plDatabaseShape::shapeCreateWithKVBezierPath(line, nullptr);
    // Height 30 becomes 60, a factor of 2, but 50 / 0 has no usable value for x. The width
    // therefore stays 0 although 50 was asked for.
    stick->setBounds({20, 0, 50, 60});
    EXPECT_EQ(stick->size(), pf::Size(0, 60));
    // Normalising took 5 off x, and the factor of 2 moved the lower end from 30 to 60.
    EXPECT_EQ(stick->bezierPath().elements()[1].points[0], pf::Point(0, 60));

    const float thirtyDegrees = float(std::numbers::pi / 6.0);
    struct AngleCase {
        const char* name;
        pf::AffineTransform transform;
        float expected;
    };
    // The mirror sends the x axis to the left, so an angle read from that axis would be off by pi.
    // The expected values leave the mirror out and report just the rotation.
    pf::AffineTransform mirroredAndRotated = pf::AffineTransform::scaling(-1, 1);
    mirroredAndRotated.append(pf::AffineTransform::rotationByDegrees(30));
    // Angles come back from 0 up to a full turn, so -30 degrees is expected as 330. The singular
    // case has no direction at all and must give 0, not NAN.
    const AngleCase angles[] = {
        {"rotated 30", rotationThenMove(30, 7, 8), thirtyDegrees},
        {"rotated -30", pf::AffineTransform::rotationByDegrees(-30),
         2 * float(std::numbers::pi) - thirtyDegrees},
        {"mirrored", pf::AffineTransform::scaling(-1, 1), 0.0f},
        {"mirrored then rotated 30", mirroredAndRotated, thirtyDegrees},
        {"singular", pf::AffineTransform::scaling(0, 0), 0.0f},
    };
    for (const AngleCase& c : angles) {
        SCOPED_TRACE(c.name);
        // Replaces the whole transformation, so one star serves all the cases.
        star->setTransformation(c.transform);
        EXPECT_NEAR(star->elementAngle(), c.expected, 1e-6);
    }
}

TEST_F(plDatabaseShapeTest, FactoriesByTypeAndForImages) {
    const pf::Rect box{10, 20, 30, 40};
    auto extra = std::make_shared<plElementExtra>();
    // Numbers on both sides of the range 2 to 5 must fall back to a plain rectangle and not fail.
    for (int type : {0, 1, 6, -3}) {
        SCOPED_TRACE(type);
        auto shape = plDatabaseShape::shapeCreate(type, box, nullptr, extra);
        EXPECT_STREQ(shape->className(), "plDatabaseShape");
        // The path holds just the size, at the origin; the position (10, 20) is in the
        // transformation, and bounds() puts the two together.
        EXPECT_EQ(shape->bezierPath(), KVBezierPath::bezierPathWithRect({0, 0, 30, 40}));
        EXPECT_EQ(shape->bounds(), box);
    }
    auto oval = plDatabaseShape::shapeCreate(2, box, nullptr, extra);
    EXPECT_STREQ(oval->className(), "plDatabaseShape");
    // The oval keeps the base class and differs in its path. Its curves are compared by element
    // count, and its size with a tolerance, not point by point.
    EXPECT_EQ(oval->bezierPath().elementCount(),
              KVBezierPath::bezierPathWithOvalInRect(box).elementCount());
    EXPECT_NEAR(oval->bezierPath().bounds().size.width, 30.0, 1e-4);
    EXPECT_NEAR(oval->bezierPath().bounds().size.height, 40.0, 1e-4);
    // The types are written as numbers here, so a change in what a number creates shows up.
    EXPECT_STREQ(plDatabaseShape::shapeCreate(3, box, nullptr, extra)->className(),
                 "plDatabaseShapeRoundRect");
    EXPECT_STREQ(plDatabaseShape::shapeCreate(4, box, nullptr, extra)->className(),
                 "plDatabaseShapePolygon");
    EXPECT_STREQ(plDatabaseShape::shapeCreate(5, box, nullptr, extra)->className(),
                 "plDatabaseShapeStar");

    auto given = pw::newStyle();
    // A value the image factory has no reason to change; finding 3 on the frame shows that the
    // given style was carried over and not replaced by a default one.
    pw::setStyleStrokeWidth(*given, 3.0f);
    auto frame = plDatabaseShape::shapeCreateWithImage(smallImage(), {10, 20}, {30, 40}, given);
    EXPECT_EQ(pw::styleFillMode(*frame->attribute()), pw::StyleCode::FillImage);
    EXPECT_EQ(pw::styleImageFillStyle(*frame->attribute()), 2);
    EXPECT_EQ(pw::styleStroke(*frame->attribute()).lineDash, pw::StyleCode::DashNone);
    // An assertion, so the test stops here if the image did not reach the style.
    ASSERT_NE(pw::styleFillImage(*frame->attribute()), nullptr);
    EXPECT_EQ(pw::styleStroke(*frame->attribute()).width, 3.0f);
    EXPECT_EQ(frame->bounds(), box);
    // The frame has the image fill while the given style keeps its colour fill, so the factory
    // must work on a copy. Without one, other users of the same style would change too.
    EXPECT_EQ(pw::styleFillMode(*given), pw::StyleCode::FillColor)
        << "the caller's style is not touched";

    pf::PlatformPath platformPath;
    // The path starts at a negative x, so normalising has to shift it right by 5 and up by 7, and
    // the transformation must put it back at (-5, 7).
    platformPath.moveTo({-5, 7});
    platformPath.lineTo({15, 27});
    auto fromPlatform = plDatabaseShape::shapeCreateWithBezierPath(platformPath, nullptr);
    EXPECT_EQ(fromPlatform->bounds(), pf::Rect(-5, 7, 20, 20));
    EXPECT_EQ(fromPlatform->bezierPath().elements()[0].points[0], pf::ZeroPoint);
}

TEST_F(plDatabaseShapeTest, PreparesTheFillTextSystem) {
    // Stores what the shape hands over and draws nothing.
    struct RecordingTextSystem : pw::FillTextSystem {
        void setContainerSize(pf::Size size) override { containerSize = size; }
        void setBezierPath(const pf::PlatformPath& path) override {
            elements = path.elementCount();
        }
        void drawText(pf::GraphicsContext&, const pf::AttributedString&) override {}
        bool overlap() const override { return false; }
        pf::Size containerSize;
        // No path has -1 elements, so this value remaining would show that setBezierPath() was not
        // called.
        int elements = -1;
    } textSystem;
    auto oval =
        plDatabaseShape::shapeCreate(plDatabaseShape::ShapeOval, {3, 4, 50, 20}, nullptr, nullptr);
    oval->setTextSystem(textSystem);
    // The container is the size alone; the shape's position (3, 4) is not part of it.
    EXPECT_EQ(textSystem.containerSize, pf::Size(50, 20));
    // The text system must get the oval's own path and not a rectangle of the container's size.
    EXPECT_EQ(textSystem.elements, oval->bezierPath().elementCount());
}
