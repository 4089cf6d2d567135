// Where new elements land and how they look: a shape drawn after the stroke was switched off,
// copies and groups made while another layer is current, and a reset of neutral controls.
#include "tests/user/InspectorUser.h"

#include "model/database/plLayer.h"
#include "model/elements/plDatabaseGroup.h"
#include "model/database/DrawingAccess.h"
#include "model/style/StyleAccess.h"

namespace {

using NewElementsUserTest = InspectorUser;

bool white(QRgb pixel) {
    return qRed(pixel) > 240 && qGreen(pixel) > 240 && qBlue(pixel) > 240;
}

} // namespace

// Dash set to None on a rectangle, a click on empty canvas, another rectangle drawn: the new
// one has a stroke, so that it shows on the white page even with its white fill.
TEST_F(NewElementsUserTest, AShapeDrawnAfterTheStrokeWasSwitchedOffShowsItsOutline) {
    drawRectangle({100, 100}, {200, 200});
    showInspector();
    pick(*controls().dashStyle, pw::StyleCode::DashNone);
    const plDatabaseElement& first = *pw::elementAt(database(), 0);
    ASSERT_EQ(pw::styleStroke(*first.attribute()).lineDash, pw::StyleCode::DashNone);

    window().activateWindow();
    canvas().setFocus();
    click(viewPoint({400, 400}));
    ASSERT_TRUE(pw::selectedIndexes(database()).empty());
    drawRectangle({300, 100}, {400, 200});
    choose("deselectAll:");

    ASSERT_EQ(liveElements().size(), 2u);
    EXPECT_NE(pw::styleStroke(*pw::elementAt(database(), 1)->attribute()).lineDash,
              pw::StyleCode::DashNone);
    const QImage shot = canvas().grab().toImage();
    screenshot("user-new-shape-after-no-stroke.png");
    int ink = 0;
    for (float y = 110; y < 190; y += 10)
        for (float dx : {-1.0f, 0.0f, 1.0f})
            ink += white(shot.pixel(viewPoint({300 + dx, y}).toPoint())) ? 0 : 1;
    EXPECT_GT(ink, 0) << "the new rectangle's left edge shows";
}

// Two rectangles on two layers, then a third layer made current: a copy made by Duplicate and
// a group of both go to the current layer; the group's members keep their own layers.
TEST_F(NewElementsUserTest, DuplicatesAndGroupsGoToTheCurrentLayerAndMembersKeepTheirs) {
    drawRectangle({100, 100}, {200, 200});
    choose("addNewLayer:"); // Edit › New Layer
    drawRectangle({300, 100}, {400, 200});
    const uint32_t bottom = pw::styleLayer(*pw::elementAt(database(), 0)->attribute());
    const uint32_t middle = pw::styleLayer(*pw::elementAt(database(), 1)->attribute());
    ASSERT_NE(bottom, middle);
    choose("addNewLayer:");
    const uint32_t current = pw::currentLayerOf(database());
    ASSERT_NE(current, middle);

    choose("selectTool:");
    click(viewPoint({150, 150}));
    choose("duplicate:");
    ASSERT_EQ(liveElements().size(), 3u);
    const int copy = liveElements().back();
    EXPECT_EQ(pw::styleLayer(*pw::elementAt(database(), copy)->attribute()), current);
    EXPECT_EQ(pw::styleLayer(*pw::elementAt(database(), 0)->attribute()), bottom)
        << "the source stays";
    choose("delete:");

    choose("selectAll:");
    choose("group:"); // Arrange › Group
    ASSERT_EQ(liveElements().size(), 1u);
    const auto& group =
        dynamic_cast<const plDatabaseGroup&>(*pw::elementAt(database(), liveElements().front()));
    EXPECT_EQ(pw::styleLayer(*group.attribute()), current);
    ASSERT_EQ(group.elementsInGroup().size(), 2u);
    EXPECT_EQ(pw::styleLayer(*group.elementsInGroup()[0]->attribute()), bottom);
    EXPECT_EQ(pw::styleLayer(*group.elementsInGroup()[1]->attribute()), middle);
}

// Arrange › Image › Reset Image Controls on a shape whose controls are neutral already still
// makes its step, which Undo names.
TEST_F(NewElementsUserTest, ResettingNeutralImageControlsIsAStepOfItsOwn) {
    drawRectangle({100, 100}, {200, 200});
    ASSERT_EQ(pw::styleImageControls(*pw::elementAt(database(), 0)->attribute()).exposure, 0);
    const auto before = undoManager().changeCount();
    choose("resetImageControls:");
    EXPECT_EQ(undoManager().changeCount(), before + 1);
    EXPECT_EQ(undoManager().undoActionName(),
              QStringLiteral("Reset Image Controls"));
}
