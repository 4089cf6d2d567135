// Groups drawn: a group, a nested group, a shape mask, a group mask, a compound path with a hole
// and the handles of a group and a mask group, saved as pictures and probed.
#include "tests/model/DrawingFixtures.h"

#include "model/style/StyleAccess.h"
#include "model/elements/plDatabaseGroup.h"

#include <gtest/gtest.h>

using pwtest::Page;
using pwtest::rectangleShape;
using pwtest::rgba;

namespace {

class GroupPicturesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pwtest::setUpDrawing(); }
};

std::shared_ptr<plDatabaseShape> filled(pf::Rect box, pf::Color colour, bool oval = false) {
    std::shared_ptr<plDatabaseShape> shape(plDatabaseShape::shapeCreate(
        oval ? plDatabaseShape::ShapeOval : plDatabaseShape::ShapeRectangle, box, nullptr, nullptr));
    pw::setStyleFillMode(*shape->attribute(), pw::StyleCode::FillColor);
    pw::setStyleFillColor(*shape->attribute(), colour);
    shape->setAttributeValue(pw::Value(0), u"lineDashStyle");
    return shape;
}

void draw(Page& page, plDatabaseElement& element) {
    plDatabaseGroup::drawMember(element, pf::Rect(0, 0, 400, 120), page.context(), false, nullptr,
                                72.0f);
}

const pf::Color Red(1, 0, 0), Blue(0, 0, 1), Green(0, 0.6f, 0);

} // namespace

TEST_F(GroupPicturesTest, GroupsMasksAndACompoundWithAHole) {
    Page page(400, 120);
    // A group of a red square and a rotated blue bar.
    auto bar = filled(pf::Rect(10, 40, 60, 15), Blue);
    bar->rotateAngle(30);
    auto group = plDatabaseGroup::groupCreateFromElements({filled(pf::Rect(10, 10, 40, 40), Red), bar});
    draw(page, *group);
    // A nested group: the group again, moved, with a green oval.
    auto nested = plDatabaseGroup::groupCreateFromElements(
        {std::shared_ptr<plDatabaseGroup>(group->copy()), filled(pf::Rect(60, 60, 20, 20), Green, true)});
    nested->concatenateTransformation(pf::AffineTransform::translation(80, 0));
    draw(page, *nested);
    // A red square masked by an oval.
    auto shapeMask = plDatabaseGroup::maskCreateFromElements(
        {filled(pf::Rect(170, 10, 60, 60), Red), filled(pf::Rect(180, 20, 40, 40), Blue, true)});
    draw(page, *shapeMask);
    // A blue square masked by a group: drawn unclipped.
    auto groupMask = plDatabaseGroup::maskCreateFromElements(
        {filled(pf::Rect(240, 10, 60, 60), Blue),
         std::shared_ptr<plDatabaseGroup>(
             plDatabaseGroup::groupCreateFromElements({filled(pf::Rect(250, 20, 10, 10), Red)}))});
    draw(page, *groupMask);
    // A green square with a square hole.
    auto compound = plDatabaseGroup::compoundCreateFromElements(
        {filled(pf::Rect(310, 10, 60, 60), Red), filled(pf::Rect(325, 25, 30, 30), Green)});
    draw(page, *compound);
    page.save("group_pictures");

    EXPECT_TRUE(pwtest::near(page.at(20, 20), rgba(Red), 3));
    EXPECT_TRUE(pwtest::near(page.at(100, 20), rgba(Red), 3));  // the nested copy
    EXPECT_TRUE(pwtest::near(page.at(150, 70), rgba(Green), 3)); // its oval
    EXPECT_TRUE(pwtest::near(page.at(200, 40), rgba(Red), 3));   // inside the mask
    EXPECT_TRUE(pwtest::near(page.at(172, 12), pwtest::White, 3)); // clipped away
    EXPECT_TRUE(pwtest::near(page.at(242, 12), rgba(Blue), 3));  // a group mask clips nothing
    EXPECT_TRUE(pwtest::near(page.at(255, 25), rgba(Blue), 3));  // and is never drawn
    EXPECT_TRUE(pwtest::near(page.at(315, 15), rgba(Green), 3)); // the last member's style
    EXPECT_TRUE(pwtest::near(page.at(340, 40), pwtest::White, 3)); // the hole stays empty
}

TEST_F(GroupPicturesTest, GroupAndMaskHighlights) {
    Page page(200, 100);
    auto bar = filled(pf::Rect(20, 40, 60, 15), Blue);
    bar->rotateAngle(30);
    auto group = plDatabaseGroup::groupCreateFromElements({filled(pf::Rect(10, 10, 40, 40), Red), bar});
    auto mask = plDatabaseGroup::maskCreateFromElements(
        {filled(pf::Rect(110, 10, 60, 60), Red), filled(pf::Rect(120, 20, 40, 40), Blue, true)});
    draw(page, *group);
    draw(page, *mask);
    {
        pf::GraphicsContext::CurrentContextScope scope(&page.context());
        group->drawHiglightPoints(pf::Color(1, 0, 1), 1.0f);
        mask->drawHiglightPoints(pf::Color(1, 0, 1), 1.0f);
    }
    page.save("group_highlights");
    const pf::Rect b = group->bounds();
    // A handle at the group's top-left corner: white inside, outlined.
    EXPECT_TRUE(pwtest::near(page.at(b.origin.x, b.origin.y), pwtest::White, 3));
    EXPECT_FALSE(pwtest::near(page.at(b.origin.x + 2.6, b.origin.y), pwtest::White, 3));
}

// The picture of an image-filled member follows its outline through a group flip and resize.
TEST_F(GroupPicturesTest, FillImageStaysOnTheOutlineThroughFlipAndResize) {
    std::shared_ptr<plDatabaseShape> frame(plDatabaseShape::shapeCreateWithImage(
        pwtest::testPicture(), pf::Point(10, 10), pf::Size(40, 20), nullptr));
    auto group = plDatabaseGroup::groupCreateFromElements({frame});
    group->flipHorizontally();
    Page flipped(100, 60);
    draw(flipped, *group);
    flipped.save("group_image_flipped");
    EXPECT_TRUE(pwtest::near(flipped.at(45, 20), pwtest::Cyan, 8));
    EXPECT_TRUE(pwtest::near(flipped.at(15, 13), pwtest::Green, 8));
    EXPECT_TRUE(pwtest::near(flipped.at(15, 27), pwtest::Yellow, 8));

    group->setBounds(pf::Rect(10, 10, 80, 40));
    Page resized(100, 60);
    draw(resized, *group);
    resized.save("group_image_resized");
    EXPECT_TRUE(pwtest::near(resized.at(85, 30), pwtest::Cyan, 8));
    EXPECT_TRUE(pwtest::near(resized.at(20, 15), pwtest::Green, 8));
    EXPECT_TRUE(pwtest::near(resized.at(20, 45), pwtest::Yellow, 8));
}
