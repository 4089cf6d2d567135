// Groups: makers, members, bounds, fitting and flips (rotated members keep their shape), style
// forwarding, hit tests, snapping, contours, mask and compound groups, and the archive.
#include "tests/model/DrawingFixtures.h"
#include "tests/model/ForgedArchive.h"
#include "tests/support/PolylinePath.h"

#include "model/images/kvFilterGenerator.h"
#include "model/style/StyleAccess.h"
#include "model/elements/plDatabaseCompoundGroup.h"
#include "model/elements/plDatabaseGroup.h"
#include "model/elements/plDatabaseMaskGroup.h"
#include "model/elements/plDatabaseShapeRoundRect.h"
#include "model/elements/plDatabaseText.h"
#include "model/elements/plElementExtra.h"
#include "model/database/plLayer.h"

#include "geometry/EULine2d.h"
#include "geometry/EUVector2d.h"
#include "geometry/plBooleans.h"

#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"

#include <gtest/gtest.h>

using pwtest::rectangleShape;
using Members = plDatabaseGroup::Members;

namespace {

// Checks groups, mask groups and compound groups: how they are made from elements, how edits made
// on the group reach its members, how hits and snapping are answered, and how they are archived.
// Most tests build small rectangles or polylines, put them in a group, act on the group and then
// look at the members, often through the pointers they kept, since a group made from plain shapes
// holds those same objects. Outlines are compared in document coordinates, so a member may carry
// its change in its path or in its transformation. The suite setup must run first, as it prepares
// the drawing classes.
class plDatabaseGroupTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pwtest::setUpDrawing(); }
};

// Compares the four parts separately with non-fatal checks, so one failure shows how far off each
// part is. The tolerance absorbs the float rounding of scaled bounds.
void expectRect(pf::Rect actual, pf::Rect expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, tolerance);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, tolerance);
    EXPECT_NEAR(actual.size.width, expected.size.width, tolerance);
    EXPECT_NEAR(actual.size.height, expected.size.height, tolerance);
}

// Closed by default. An open two-point line is what gives the tests below a member with zero
// height.
std::shared_ptr<plDatabaseShape> polyline(std::initializer_list<pf::Point> points,
                                          bool closed = true) {
    return pwtest::pathShape(pwtest::polylinePath(points, closed));
}

// Takes the points by value, so the caller's outline stays as it was and can serve for another
// case.
std::vector<pf::PointD> mapped(std::vector<pf::PointD> points, const pf::AffineTransform& t) {
    for (pf::PointD& p : points)
        p = t.transformPoint(p);
    return points;
}

// A rectangle rotated by 30 degrees and scaled unevenly: a member whose own transformation a
// group edit must not flatten into its bounds.
std::shared_ptr<plDatabaseShape> turnedShape() {
    // The order matters: uneven scaling, then rotation, then the move. A later flip or uneven
    // resize of such a shape cannot be described by a new bounding box alone, so a group that just
    // refits member bounds would distort it visibly.
    auto shape = rectangleShape(pf::Rect(0, 0, 20, 10));
    pf::AffineTransform t = pf::AffineTransform::scaling(1.5, 0.5);
    t.append(pf::AffineTransform::rotationByDegrees(30));
    t.append(pf::AffineTransform::translation(40, 30));
    shape->setTransformation(t);
    return shape;
}

} // namespace

TEST_F(plDatabaseGroupTest, MakersRefuseAnEmptyListAndMakeParametricShapesPlain) {
    // All three makers return null for an empty list instead of an empty group, so callers have to
    // check the result.
    EXPECT_EQ(plDatabaseGroup::groupCreateFromElements({}), nullptr);
    EXPECT_EQ(plDatabaseGroup::maskCreateFromElements({}), nullptr);
    EXPECT_EQ(plDatabaseGroup::compoundCreateFromElements({}), nullptr);

    auto extra = std::make_shared<plElementExtra>();
    extra->setRoundRectRadius(4);
    std::shared_ptr<plDatabaseElement> rounded = plDatabaseShape::shapeCreate(
        plDatabaseShape::ShapeRoundRect, pf::Rect(10, 20, 30, 40), nullptr, extra);
    rounded->setAttributeValue(pw::Value(3.0f), u"strokeWidth");
    rounded->concatenateTransformation(pf::AffineTransform::rotationByDegrees(20));
    // Taken after the rotation and before grouping, so the comparison below covers both the
    // rounded corners and the transformation.
    const auto before = pwtest::documentOutline(static_cast<plDatabaseShape&>(*rounded));

    auto group = plDatabaseGroup::groupCreateFromElements({rounded});
    ASSERT_EQ(group->elementsInGroup().size(), 1u);
    const auto& member = group->elementsInGroup().front();
    // typeid compares the exact dynamic class: the member must be a plain shape, where a cast
    // would also accept a class derived from it.
    EXPECT_EQ(typeid(*member), typeid(plDatabaseShape));
    // The replacement shape has a style object of its own with the same values; the stroke width
    // of 3 set above must survive the conversion.
    EXPECT_NE(member->attribute(), rounded->attribute());
    EXPECT_EQ(pw::styleStroke(*member->attribute()).width, 3.0f);
    pwtest::expectSameOutline(pwtest::documentOutline(static_cast<plDatabaseShape&>(*member)),
                              before, 1e-3);
    EXPECT_EQ(typeid(*plDatabaseGroup::maskCreateFromElements({rounded})),
              typeid(plDatabaseMaskGroup));
    EXPECT_EQ(typeid(*plDatabaseGroup::compoundCreateFromElements({rounded})),
              typeid(plDatabaseCompoundGroup));
}

TEST_F(plDatabaseGroupTest, BoundsCountALineAndFitProportionally) {
    auto group = plDatabaseGroup::groupCreateFromElements(
        {polyline({{0, 5}, {10, 5}}, false), rectangleShape(pf::Rect(20, 20, 10, 10))});
    // The line at y 5 has no height but still counts: x runs from 0 to 30 and y from 5 to 30. A
    // union that skipped empty rectangles would answer (20, 20, 10, 10).
    expectRect(group->bounds(), pf::Rect(0, 5, 30, 25));
    EXPECT_EQ(plDatabaseGroup().bounds(), pf::ZeroRect);

    auto fitted = plDatabaseGroup::groupCreateFromElements(
        {rectangleShape(pf::Rect(0, 0, 10, 10)), rectangleShape(pf::Rect(5, 0, 5, 10))});
    // The old bounds are (0, 0, 10, 10), so the factors are 20 / 10 = 2 and 40 / 10 = 4. The
    // second member goes from x 5 to 100 + 5 * 2 = 110 and from 5 by 10 to 10 by 40.
    fitted->setBounds(pf::Rect(100, 100, 20, 40));
    expectRect(fitted->elementsInGroup()[1]->bounds(), pf::Rect(110, 100, 10, 40));
    expectRect(fitted->bounds(), pf::Rect(100, 100, 20, 40));
}

TEST_F(plDatabaseGroupTest, TwoHorizontalLinesResizeWithFactorOneVertically) {
    auto group = plDatabaseGroup::groupCreateFromElements(
        {polyline({{0, 5}, {10, 5}}, false), polyline({{0, 5}, {20, 5}}, false)});
    // Horizontally 20 becomes 40, a factor of 2. Vertically the old height is 0 and 30 / 0 has no
    // finite value, so the factor stays 1 and the lines simply move to y 50.
    group->setBounds(pf::Rect(10, 50, 40, 30));
    const pf::Rect b = group->bounds();
    EXPECT_TRUE(std::isfinite(b.origin.y) && std::isfinite(b.size.height));
    // With the tolerance of 0.001 this accepts heights from 0 to about 0.002, in other words still
    // a flat group.
    expectRect(b, pf::Rect(10, 50, 40, 0.001f));
}

TEST_F(plDatabaseGroupTest, FlipMirrorsTheTriangleInPlace) {
    auto triangle = polyline({{0, 0}, {10, 0}, {0, 10}});
    auto group = plDatabaseGroup::groupCreateFromElements({triangle});
    group->flipHorizontally();
    const auto& shape = static_cast<const plDatabaseShape&>(*group->elementsInGroup()[0]);
    // The mirror axis is the middle of the bounds, x = 5, so x becomes 10 - x: (0, 0) goes to (10,
    // 0) and (0, 10) to (10, 10). The points keep their order.
    pwtest::expectSameOutline(pwtest::documentOutline(shape),
                              {{10, 0}, {0, 0}, {10, 10}}, 1e-5);
    // The flip is carried out on the members; the group's own transformation must not record it as
    // well, or it would count twice.
    EXPECT_TRUE(group->transformation().isIdentity());
}

TEST_F(plDatabaseGroupTest, RotatedAndScaledMembersFollowFlipsAndResizesExactly) {
    auto turned = turnedShape();
    auto square = rectangleShape(pf::Rect(0, 0, 10, 10));
    // A second turned shape one level down shows that edits pass through a nested group with the
    // same result.
    std::shared_ptr<plDatabaseGroup> inner = plDatabaseGroup::groupCreateFromElements({turnedShape()});
    auto group = plDatabaseGroup::groupCreateFromElements({turned, square, inner});
    const pf::Rect b = group->bounds();
    // Reaches the shape inside the nested group: member 2 of the outer group, then its member 0.
    const auto& nested = static_cast<const plDatabaseShape&>(
        *static_cast<const plDatabaseGroup&>(*group->elementsInGroup()[2]).elementsInGroup()[0]);

    struct Case {
        const char* name;
        std::function<void(plDatabaseGroup&)> edit;
        pf::AffineTransform expected;
    };
    // Computed in double so that the expected outlines stay well within the 1e-4 tolerance.
    const double cx = b.origin.x + b.size.width / 2.0, cy = b.origin.y + b.size.height / 2.0;
    // Mirror about the horizontal line through the centre: bring the centre to the origin, negate
    // y, move back.
    pf::AffineTransform flipV = pf::AffineTransform::translation(-cx, -cy);
    flipV.append(pf::AffineTransform::scaling(1, -1));
    flipV.append(pf::AffineTransform::translation(cx, cy));
    // Fit to the new rectangle: bring the old origin to zero, scale by new size over old size,
    // then move to the new origin (10, 20).
    pf::AffineTransform fit = pf::AffineTransform::translation(-b.origin.x, -b.origin.y);
    fit.append(pf::AffineTransform::scaling(200.0 / b.size.width, 50.0 / b.size.height));
    fit.append(pf::AffineTransform::translation(10, 20));
    const Case cases[] = {
        {"flipVertically", [](plDatabaseGroup& g) { g.flipVertically(); }, flipV},
        {"setBounds", [](plDatabaseGroup& g) { g.setBounds(pf::Rect(10, 20, 200, 50)); }, fit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case edits a fresh copy, so the flip does not leak into the resize and the
        // original shapes keep supplying the starting outlines.
        auto copy = group->copy();
        // These references are taken before the edit and read after it, so the test counts on the
        // edit changing the members in place and not replacing them.
        const auto& member = static_cast<const plDatabaseShape&>(*copy->elementsInGroup()[0]);
        const auto& deep = static_cast<const plDatabaseShape&>(
            *static_cast<const plDatabaseGroup&>(*copy->elementsInGroup()[2]).elementsInGroup()[0]);
        const auto expected = mapped(pwtest::documentOutline(*turned), c.expected);
        const auto expectedDeep = mapped(pwtest::documentOutline(nested), c.expected);
        c.edit(*copy);
        pwtest::expectSameOutline(pwtest::documentOutline(member), expected, 1e-4);
        pwtest::expectSameOutline(pwtest::documentOutline(deep), expectedDeep, 1e-4);
    }
}

TEST_F(plDatabaseGroupTest, StyleAndChainReachEveryMemberAsTheirOwnCopies) {
    EXPECT_NE(plDatabaseGroup().attribute(), nullptr);

    auto a = rectangleShape(pf::Rect(0, 0, 10, 10));
    auto b = rectangleShape(pf::Rect(20, 0, 10, 10));
    auto c = rectangleShape(pf::Rect(40, 0, 10, 10));
    a->setAttributeValue(pw::Value(2.0f), u"strokeWidth");
    b->setAttributeValue(pw::Value(5.0f), u"strokeWidth");
    pw::setStyleFillColor(*c->attribute(), pf::Color(1, 0, 0));
    std::shared_ptr<plDatabaseGroup> nested = plDatabaseGroup::groupCreateFromElements({b, c});
    std::shared_ptr<plDatabaseGroup> group = plDatabaseGroup::groupCreateFromElements({a, nested});
    EXPECT_NE(group->attribute(), a->attribute()) << "a copy of the first member's";
    // The group starts with the first member's values, width 2 from a and not 5 from b.
    EXPECT_FLOAT_EQ(pw::styleStroke(*group->attribute()).width, 2.0f);

    // The value is set once on the outer group and must also arrive at b and c, which sit one
    // level deeper.
    group->setAttributeValue(pw::Value(0.5f), u"opacity");
    for (const auto& member : {a, b, c})
        EXPECT_FLOAT_EQ(pw::styleOpacity(*member->attribute()), 0.5f);
    EXPECT_FLOAT_EQ(pw::styleOpacity(*group->attribute()), 0.5f) << "the group shows what was set";
    // The layer is the group's alone: its members keep theirs, archived and copied.
    pw::setStyleLayer(*group->attribute(), 7);
    group->setAttributeValue(pw::Value(uint32_t(9)), u"layer");
    EXPECT_EQ(pw::styleLayer(*group->attribute()), 9u);
    for (const auto& member : {a, b, c})
        EXPECT_EQ(pw::styleLayer(*member->attribute()), 0u);
    EXPECT_EQ(pw::styleLayer(*group->copy()->attribute()), 9u);
    // A failed read becomes a null pointer through valueOr, which the assertion then catches
    // before the result is used.
    const auto archived = pf::KeyedUnarchiver::unarchiveObjectOfClass<plDatabaseGroup>(
                              pf::KeyedArchiver::archivedDataWithRootObject(group), "root")
                              .valueOr(nullptr);
    ASSERT_NE(archived, nullptr);
    EXPECT_EQ(pw::styleLayer(*archived->attribute()), 9u);
    EXPECT_EQ(pw::styleLayer(*archived->elementsInGroup().front()->attribute()), 0u);
    // Setting opacity touched that one key: the different stroke widths and the red fill of the
    // members are still there.
    EXPECT_FLOAT_EQ(pw::styleStroke(*a->attribute()).width, 2.0f);
    EXPECT_FLOAT_EQ(pw::styleStroke(*b->attribute()).width, 5.0f);
    EXPECT_EQ(pw::styleFillColor(*c->attribute()), pf::Color(1, 0, 0));

    auto style = pw::newStyle();
    pw::setStyleStrokeWidth(*style, 7);
    // Replacing the whole style does overwrite the members' differences, but every one gets a
    // separate copy. With a shared object, a later change to one member would show in the others.
    group->setAttribute(style);
    EXPECT_NE(a->attribute(), b->attribute());
    EXPECT_NE(b->attribute(), c->attribute());
    EXPECT_NE(c->attribute(), style);
    EXPECT_FLOAT_EQ(pw::styleStroke(*c->attribute()).width, 7.0f);

    // Filter chains follow the same rule as styles: the chain passed in is copied for the members,
    // not handed on.
    auto chain = kvFilterGenerator::filterGenerator();
    group->setFilterGenerator(chain);
    EXPECT_NE(a->filterGenerator(), c->filterGenerator());
    EXPECT_NE(c->filterGenerator(), chain);
}

TEST_F(plDatabaseGroupTest, HitsAndRubberBandPassToTheMembers) {
    auto a = rectangleShape(pf::Rect(0, 0, 10, 10));
    auto b = rectangleShape(pf::Rect(50, 0, 10, 10));
    // Both shapes get a fill so that points in their interior count as hits.
    pw::setStyleFillMode(*a->attribute(), pw::StyleCode::FillColor);
    pw::setStyleFillMode(*b->attribute(), pw::StyleCode::FillColor);
    auto group = plDatabaseGroup::groupCreateFromElements({a, b});
    EXPECT_TRUE(group->containsPoint({55, 5}));
    EXPECT_TRUE(group->pick({5, 5}, 1));
    // The point (30, 5) lies within the group's bounds, x 0 to 60, but in the gap between the
    // members, so bounds alone must not decide.
    EXPECT_FALSE(group->containsPoint({30, 5}));
    // The band from x 48 to 68 covers the second member and not the first, yet the group answers
    // true: one member is enough. The next band, x 20 to 40, lies in the gap.
    EXPECT_TRUE(group->inside(pf::Rect(48, -2, 20, 20)));
    EXPECT_FALSE(group->inside(pf::Rect(20, -2, 20, 20)));
}

TEST_F(plDatabaseGroupTest, SnapsThroughTheFirstMemberThatAnswers) {
    auto a = rectangleShape(pf::Rect(0, 0, 10, 10));
    auto b = rectangleShape(pf::Rect(50, 0, 10, 10));
    auto group = plDatabaseGroup::groupCreateFromElements({a, b});
    pf::Point converted, found, alone, aloneFound;
    // Only the second member's right edge lies within the gravity.
    const int answer = group->findBoundAlignment({59.5f, 3}, converted, found, 1);
    // The group must hand on the member's answer unchanged, with the same code and the same two
    // points; 0 means that nothing was in reach.
    EXPECT_EQ(answer, b->findBoundAlignment({59.5f, 3}, alone, aloneFound, 1));
    EXPECT_NE(answer, 0);
    EXPECT_EQ(converted, alone);
    EXPECT_EQ(found, aloneFound);
    EXPECT_EQ(group->findBoundAlignment({30, 30}, converted, found, 1), 0);

    // Here the point is half a unit from both the right and the top edge of the second member,
    // next to its corner (60, 0).
    EXPECT_EQ(group->findBorderOrEdgePointInSelection({59.5f, 0.5f}, converted, 1),
              b->findBorderOrEdgePointInSelection({59.5f, 0.5f}, alone, 1));
    EXPECT_EQ(converted, alone);

    pf::Point hit;
    // The horizontal line at y 5 crosses the sides at x 0, 10, 50 and 60; the point passed in
    // picks the crossing near 60. At y 50 the line passes both boxes by.
    EXPECT_TRUE(group->insersectWithLine(EULine2d(EUPoint2d(0, 5), EUVector2d(1, 0)), {60, 5},
                                         hit, 2));
    EXPECT_NEAR(hit.x, 60, 1e-4);
    EXPECT_FALSE(group->insersectWithLine(EULine2d(EUPoint2d(0, 50), EUVector2d(1, 0)), {0, 50},
                                          hit, 2));
}

// Contour arrays combine even-odd, so the members here lie apart.
TEST_F(plDatabaseGroupTest, ContoursOfTheMembersUniteToTheirCombinedArea) {
    auto group = plDatabaseGroup::groupCreateFromElements(
        {rectangleShape(pf::Rect(0, 0, 10, 10)), rectangleShape(pf::Rect(20, 0, 10, 10))});
    const pw::ContourArray contours = group->contoursFromShape();
    ASSERT_EQ(contours.size(), 2u);
    const pw::ContourArray tool = rectangleShape(pf::Rect(50, 0, 5, 5))->contoursFromShape();
    const auto united = plBooleans::booleanOperation(plBooleans::kUnite, tool, {contours});
    ASSERT_TRUE(united);
    double area = 0;
    for (const auto& contour : *united) {
        double own = 0;
        for (size_t i = 0; i < contour.size(); ++i) {
            const auto& p = contour[i];
            const auto& q = contour[(i + 1) % contour.size()];
            // Shoelace formula: half the sum of the cross products of neighbouring points, with
            // the modulo joining the last point to the first.
            own += (double(p.x) * q.y - double(q.x) * p.y) / 2.0;
        }
        // The sign depends on the direction of the contour, so the absolute value is summed. This
        // is right just for contours without holes, as here.
        area += std::abs(own);
    }
    // Two squares of 100 and the tool square of 25 make 225.
    EXPECT_NEAR(area, 225.0, 0.5);
}

TEST_F(plDatabaseGroupTest, MaskGroupsHitOnlyInsideTheirMask) {
    auto content = rectangleShape(pf::Rect(0, 0, 40, 40));
    pw::setStyleFillMode(*content->attribute(), pw::StyleCode::FillColor);
    auto mask = rectangleShape(pf::Rect(10, 10, 10, 10));
    pw::setStyleFillMode(*mask->attribute(), pw::StyleCode::FillColor);

    // With a single member there is no content and mask pair, so nothing is hit although (5, 5)
    // lies inside the filled square.
    auto alone = plDatabaseGroup::maskCreateFromElements({content});
    EXPECT_FALSE(alone->containsPoint({5, 5}));
    EXPECT_FALSE(alone->pick({5, 5}, 2));

    // The last member acts as the mask: (15, 15) lies in both squares, while (5, 5) lies in the
    // content alone.
    auto masked = plDatabaseGroup::maskCreateFromElements({content, mask});
    EXPECT_TRUE(masked->containsPoint({15, 15}));
    EXPECT_FALSE(masked->containsPoint({5, 5}));
    EXPECT_FALSE(masked->pick({9.5f, 15}, 2)); // near the mask, but not in it

    // The mask may itself be a group; its member's area then decides in the same way.
    std::shared_ptr<plDatabaseGroup> groupMask = plDatabaseGroup::groupCreateFromElements({mask});
    auto byGroup = plDatabaseGroup::maskCreateFromElements({content, groupMask});
    EXPECT_TRUE(byGroup->containsPoint({15, 15}));
    EXPECT_FALSE(byGroup->containsPoint({5, 5}));
}

TEST_F(plDatabaseGroupTest, CompoundJoinsNestedOutlinesWithTheLastMembersStyle) {
    auto outer = rectangleShape(pf::Rect(0, 0, 40, 40));
    auto hole = rectangleShape(pf::Rect(10, 10, 10, 10));
    auto spot = rectangleShape(pf::Rect(0, 50, 5, 5));
    auto dot = rectangleShape(pf::Rect(50, 0, 5, 5));
    // Just the last member gets a fill, and it is the last member's style that the joined shape
    // takes, so hits inside the outer square work too.
    pw::setStyleFillMode(*dot->attribute(), pw::StyleCode::FillColor);
    pw::setStyleFillColor(*dot->attribute(), pf::Color(0, 0, 1));
    std::shared_ptr<plDatabaseGroup> nested = plDatabaseGroup::groupCreateFromElements({hole, spot});
    auto compound = plDatabaseGroup::compoundCreateFromElements({outer, nested, dot});
    auto& c = static_cast<plDatabaseCompoundGroup&>(*compound);
    auto shape = c.compoundElement();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->bezierPath().windingRule(), KVEvenOddWindingRule);
    // Four contours: outer, hole and spot from the nested group, and dot.
    EXPECT_EQ(shape->contoursFromShape().size(), 4u);
    EXPECT_EQ(pw::styleFillColor(*shape->attribute()), pf::Color(0, 0, 1));
    // Even-odd counting: (5, 5) lies in one outline and is filled; (15, 15) lies in the outer
    // square and in the hole, two outlines, and stays empty.
    EXPECT_TRUE(compound->containsPoint({5, 5}));
    EXPECT_FALSE(compound->containsPoint({15, 15}));
    EXPECT_TRUE(compound->containsPoint({52, 2}));
    EXPECT_TRUE(compound->containsPoint({2, 52}));

    // Recolouring a member that is not the last must leave the joined shape blue.
    pw::setStyleFillColor(*outer->attribute(), pf::Color(1, 0, 0));
    EXPECT_EQ(pw::styleFillColor(*c.compoundElement()->attribute()), pf::Color(0, 0, 1));
    // A compound group without members has no joined shape at all, and hit tests have to cope with
    // that null.
    EXPECT_EQ(plDatabaseCompoundGroup().compoundElement(), nullptr);
    EXPECT_FALSE(plDatabaseCompoundGroup().containsPoint({0, 0}));
}

TEST_F(plDatabaseGroupTest, TextMembersTakeTransformationsAndAddNoOutline) {
    std::shared_ptr<plDatabaseElement> text =
        plDatabaseText::createWithText(pf::AttributedString("A"), pf::Rect(0, 0, 30, 20), nullptr);
    auto compound = plDatabaseGroup::compoundCreateFromElements({text});
    // Unlike an empty compound group, one holding a text does yield a shape, but its path has no
    // elements.
    EXPECT_EQ(static_cast<plDatabaseCompoundGroup&>(*compound).compoundElement()->bezierPath()
                  .elements().size(),
              0u);
    auto group = plDatabaseGroup::groupCreateFromElements({text});
    group->concatenateTransformation(pf::AffineTransform::translation(5, 6));
    // The group holds the text object itself, so the move can be read from the original pointer,
    // while the group's own transformation stays identity.
    EXPECT_EQ(text->transformation(), pf::AffineTransform::translation(5, 6));
    EXPECT_TRUE(group->transformation().isIdentity());
}

TEST_F(plDatabaseGroupTest, CopiesShareNoMember) {
    auto group = plDatabaseGroup::maskCreateFromElements(
        {rectangleShape(pf::Rect(0, 0, 10, 10)), rectangleShape(pf::Rect(2, 2, 5, 5))});
    auto copy = group->copy();
    // The copy must keep the exact class: a mask group copied as a plain group would hit and draw
    // differently.
    EXPECT_EQ(typeid(*copy), typeid(plDatabaseMaskGroup));
    ASSERT_EQ(copy->elementsInGroup().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NE(copy->elementsInGroup()[i], group->elementsInGroup()[i]);
        EXPECT_NE(copy->elementsInGroup()[i]->attribute(),
                  group->elementsInGroup()[i]->attribute());
    }
    // Equal archives show that the copy matches in everything that is saved, although no member or
    // style object is shared.
    EXPECT_EQ(copy->packed(), group->packed());
}

TEST_F(plDatabaseGroupTest, DeeplyNestedGroupsArchiveAndReadBack) {
    std::shared_ptr<plDatabaseElement> element = rectangleShape(pf::Rect(1, 2, 3, 4));
    // Cycles through plain, mask and compound groups. The last depth, 59, gives 59 % 3 = 2, so the
    // outermost is a compound group. Sixty levels have to be readable; the forged archive test
    // further down uses 400 levels, which have to be refused.
    for (int depth = 0; depth < 60; ++depth)
        element = std::shared_ptr<plDatabaseElement>(
            depth % 3 == 1 ? plDatabaseGroup::maskCreateFromElements({element})
            : depth % 3 == 2 ? plDatabaseGroup::compoundCreateFromElements({element})
                             : plDatabaseGroup::groupCreateFromElements({element}));
    QString error;
    auto back = pwtest::readBack(element->packed(), &error);
    ASSERT_NE(back, nullptr) << error.toStdString();
    EXPECT_EQ(typeid(*back), typeid(*element));
    EXPECT_EQ(back->packed(), element->packed());
}

TEST_F(plDatabaseGroupTest, ForgedMemberListsAreRefused) {
    auto shape = rectangleShape(pf::Rect(0, 0, 5, 5));
    struct Case {
        const char* name;
        std::function<void(pf::KeyedArchiver&)> write;
    };
    // Every writer fills the same key, "groupElements", in a different wrong way: a layer where an
    // element belongs, one shape in two entries, a lone object in place of an array, and nesting
    // of 400 levels.
    const Case cases[] = {
        {"not an element",
         [](pf::KeyedArchiver& c) {
             c.encodeArray(std::vector<std::shared_ptr<plLayer>>{std::make_shared<plLayer>()},
                           "groupElements");
         }},
        {"listed twice",
         [shape](pf::KeyedArchiver& c) {
             c.encodeArray(std::vector<std::shared_ptr<plDatabaseShape>>{shape, shape},
                           "groupElements");
         }},
        {"not an array",
         [shape](pf::KeyedArchiver& c) { c.encodeObject(shape, "groupElements"); }},
        {"too deep",
         [](pf::KeyedArchiver& c) {
             std::shared_ptr<plDatabaseElement> element = rectangleShape(pf::Rect(0, 0, 1, 1));
             for (int depth = 0; depth < 400; ++depth)
                 element = std::shared_ptr<plDatabaseElement>(
                     plDatabaseGroup::groupCreateFromElements({element}));
             c.encodeArray(std::vector{element}, "groupElements");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        // Refusal means a null result together with an error text; a partly filled group would not
        // do.
        EXPECT_EQ(pwtest::readBack(pwtest::forgedArchive(plDatabaseGroup::ClassName, c.write),
                                   &error),
                  nullptr);
        EXPECT_FALSE(error.isEmpty());
    }
}
