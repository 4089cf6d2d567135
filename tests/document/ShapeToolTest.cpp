// Drawing shapes with the shape tool by dragging on a document's real canvas.
#include "document/window/PreferenceCache.h"
#include "document/window/plApplicationController.h"
#include "document/window/plDocumentWindow.h"

#include "canvas/plView.h"
#include "model/style/StyleAccess.h"
#include "model/database/DrawingAccess.h"
#include "model/elements/plDatabaseShapePolygon.h"
#include "model/elements/plDatabaseShapeRoundRect.h"
#include "model/elements/plDatabaseShapeStar.h"
#include "model/settings/plDocumentProperty.h"
#include "model/elements/plElementExtra.h"
#include "model/settings/plHighlightObject.h"
#include "platform/archives/KeyedArchiver.h"
#include "platform/services/UndoManager.h"
#include "platform/services/UserDefaults.h"
#include "tests/document/RealCanvasFixture.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Compared whole with the status bar, so the wording and spacing have to match exactly.
const QString ShapeMessage =
    QStringLiteral("Drag to create the shape. Alt To create from center. Shift To constrain squared.");

// Drags are given in view pixels on the canvas of the base fixture, and the expected bounds are
// computed by converting the same pixels with documentPoint. The tests thus hold wherever the view
// has scrolled to, as long as the points are converted before the drag.
class ShapeToolTest : public pwtest::RealCanvasTest {
protected:
    void SetUp() override {
        // The base has to run first, because setSnapping needs the document.
        RealCanvasTest::SetUp();
        // Drags land wherever the view happens to put them: nothing may pull their ends.
        setSnapping(false);
    }

    // Only smart snapping follows the argument. The grid stays off either way, so a snapped result
    // cannot come from it.
    void setSnapping(bool on) {
        plDocumentProperty& settings = document->documentProperty();
        settings.setSmartSnap(on);
        settings.setSnapToGrid(false);
    }

    // New elements are appended, so the highest index is the newest. An empty drawing would ask
    // for index -1.
    std::shared_ptr<plDatabaseElement> lastElement() {
        return pw::elementAt(database(), pw::elementCount(database()) - 1);
    }
};

// Uses an absolute tolerance, because the expected sizes are differences of converted points and
// carry their float rounding.
void expectRectNear(const pf::Rect& actual, const pf::Rect& expected) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-3);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-3);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3);
}

} // namespace

TEST_F(ShapeToolTest, EachShapeTypeIsDrawnByADragAsOneShapeStep) {
    const QPoint from(300, 250), to(450, 330);
    // Type 3 must give a rounded rectangle, 4 a polygon and 5 a star; 1 and 2 must give none of
    // these.
    for (int type = 1; type <= 5; ++type) {
        SCOPED_TRACE(type);
        // The previous shape may have widened the scrollable area: let the view settle first.
        settleLayout();
        const QByteArray before = archive();
        // The count before the drag is also the index the new shape will get.
        const int count = pw::elementCount(database());
        // Needed on every pass, since finishing a shape hands the canvas back to the selection
        // tool.
        selectTool(type);
        EXPECT_EQ(&canvas().inputManager(), canvas().tools().shape.get());
        EXPECT_EQ(canvas().statusBarText().string(), ShapeMessage);
        // Taken before the drag: the new shape may widen the scrollable area and move the view.
        const pf::Point a = documentPoint(from), b = documentPoint(to);
        drag(from, to);

        ASSERT_EQ(pw::elementCount(database()), count + 1);
        expectRectNear(lastElement()->bounds(), {a.x, a.y, b.x - a.x, b.y - a.y});
        // Comparing two booleans checks both directions: the class must appear for its own type
        // and must not appear for the other four.
        EXPECT_EQ(type == 3, dynamic_cast<plDatabaseShapeRoundRect*>(lastElement().get()) != nullptr);
        EXPECT_EQ(type == 4, dynamic_cast<plDatabaseShapePolygon*>(lastElement().get()) != nullptr);
        EXPECT_EQ(type == 5, dynamic_cast<plDatabaseShapeStar*>(lastElement().get()) != nullptr);
        // The selection tool is back and holds the new shape.
        EXPECT_EQ(&canvas().inputManager(), canvas().tools().selection.get());
        EXPECT_EQ(pw::selectedIndexes(database()), std::vector<int>{count});

        pf::UndoManager& undo = document->undoManager();
        EXPECT_EQ(undo.groupingLevel(), 0);
        EXPECT_EQ(undo.undoActionName(), QStringLiteral("Shape"));
        const QByteArray after = archive();
        ASSERT_TRUE(undo.undo());
        EXPECT_EQ(archive(), before);
        // The redo is compared with the archive too, and leaves the shape in place, so the drawing
        // grows by one on each pass.
        ASSERT_TRUE(undo.redo());
        EXPECT_EQ(pw::elementCount(database()), count + 1);
        EXPECT_EQ(archive(), after);
    }
}

TEST_F(ShapeToolTest, OptionAndShiftDrawASquareCentredOnThePress) {
    selectTool(1);
    const QPoint from(400, 300), to(460, 320);
    const pf::Point c = documentPoint(from), b = documentPoint(to);
    drag(from, to, Qt::AltModifier | Qt::ShiftModifier);
    ASSERT_EQ(pw::elementCount(database()), 1);
    // The press is the centre and the longer distance decides: at one pixel per unit the drag
    // covers 60 by 20, so half is 60 and the square is 120 wide.
    const float half = std::max(std::fabs(b.x - c.x), std::fabs(b.y - c.y));
    expectRectNear(lastElement()->bounds(), {c.x - half, c.y - half, 2 * half, 2 * half});
}

TEST_F(ShapeToolTest, AClickOrADragOfOneUnitDrawsNothing) {
    // Either side being too small is enough: (401, 380) is 80 high but only 1 wide. As nothing is
    // drawn, the count stays 0 through all the cases.
    const struct {
        const char* name;
        QPoint to;
    } cases[] = {{"click", {400, 300}}, {"one unit wide", {401, 380}}, {"one unit high", {480, 301}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        selectTool(2);
        drag({400, 300}, c.to);
        EXPECT_EQ(pw::elementCount(database()), 0);
        EXPECT_FALSE(document->undoManager().canUndo());
        EXPECT_EQ(document->undoManager().groupingLevel(), 0);
    }
}

TEST_F(ShapeToolTest, ASecondPressOrClosingMidDragLeavesTheModelUnchanged) {
    const QByteArray before = archive();
    selectTool(5);
    press({300, 250});
    move({420, 340});
    // A second button pressed during the drag abandons the shape, and the left release that
    // follows must not complete it.
    QTest::mousePress(&canvas(), Qt::RightButton, {}, QPoint(420, 340));
    settle();
    release({420, 340});
    EXPECT_EQ(document->undoManager().groupingLevel(), 0);
    EXPECT_FALSE(document->undoManager().canUndo());
    EXPECT_EQ(archive(), before);

    press({300, 250});
    move({420, 340});
    // The window closes with the button still down. The fixture keeps the document, so its model
    // and undo stack can still be checked.
    document->documentWindow().close();
    settle();
    EXPECT_FALSE(canvas().isGestureRunning());
    EXPECT_EQ(document->undoManager().groupingLevel(), 0);
    EXPECT_FALSE(document->undoManager().canUndo());
    EXPECT_EQ(archive(), before);
}

TEST_F(ShapeToolTest, WithKeepToolActiveTheShapeToolStaysCurrent) {
    pw::preferenceCache().keepToolActive = true;
    selectTool(1);
    drag({300, 250}, {400, 330});
    EXPECT_EQ(pw::elementCount(database()), 1);
    EXPECT_EQ(&canvas().inputManager(), canvas().tools().shape.get());
    EXPECT_EQ(canvas().statusBarText().string(), ShapeMessage);
    // With the tool kept, the new shape is not selected, unlike after a normal drag.
    EXPECT_TRUE(pw::selectedIndexes(database()).empty());
}

TEST_F(ShapeToolTest, ShapesTakeTheCurrentStyleAndParametersAndSoDoesThePreview) {
    // The style is set before any drawing, so the preview and both finished shapes must pick it up
    // without further steps.
    plAttribute& style = document->inspectorAttribute();
    pw::setStyleFillMode(style, pw::StyleCode::FillColor);
    pw::setStyleFillColor(style, {1, 0, 0, 1});
    pw::setStyleStrokeColor(style, {0, 0, 1, 1});
    pw::setStyleStrokeWidth(style, 4);
    pw::setStyleDashStyle(style, pw::StyleCode::DashSolid);
    document->elementExtra().setPolygonSides(7);
    document->elementExtra().setStarInnerRadius(0.3f);
    settle();

    selectTool(4);
    const QPoint from(300, 250), to(500, 420);
    press(from);
    move(to);
    const QImage preview = canvas().grab().toImage();
    preview.save(QString::fromStdString(pwtest::outputPath("shape-tool-preview.png")));
    // The middle of the drag: x (300 + 500) / 2 = 400 and y (250 + 420) / 2 = 335, well away from
    // the stroke.
    EXPECT_EQ(preview.pixelColor(400, 335), QColor(Qt::red)) << "the preview's fill";
    // One pixel below the top of the drag. A stroke 4 wide, centred on the outline, reaches 2
    // units inwards and so covers it at one pixel per unit. Red must be low as well, or the fill
    // would be showing through.
    const QColor edge = preview.pixelColor(400, 251);
    EXPECT_GT(edge.blue(), 200) << "the preview's stroke at the top edge";
    EXPECT_LT(edge.red(), 60);
    release(to);

    selectTool(5);
    drag(from, to);
    ASSERT_EQ(pw::elementCount(database()), 2);
    auto* polygon = dynamic_cast<plDatabaseShapePolygon*>(pw::elementAt(database(), 0).get());
    auto* star = dynamic_cast<plDatabaseShapeStar*>(pw::elementAt(database(), 1).get());
    // Fatal, because both pointers are dereferenced next.
    ASSERT_TRUE(polygon && star);
    EXPECT_EQ(polygon->sideCount(), 7);
    EXPECT_FLOAT_EQ(star->elementExtra()->starInnerRadius(), 0.3f);
    for (int index : {0, 1}) {
        const std::shared_ptr<plAttribute> made = pw::elementAt(database(), index)->attribute();
        EXPECT_EQ(pw::styleFillColor(*made), pf::Color(1, 0, 0, 1));
        EXPECT_EQ(pw::styleStrokeColor(*made), pf::Color(0, 0, 1, 1));
        EXPECT_EQ(pw::styleStroke(*made).width, 4.0f);
    }
}

TEST_F(ShapeToolTest, ADragStartingBesideThePageCornerStartsExactlyOnIt) {
    setSnapping(true);
    selectTool(1);
    const pf::Point corner = canvas().viewport().viewportTransform().transformPoint(pf::Point(0, 0));
    // Two pixels inside the page on both axes: near enough for both borders to pull the press, yet
    // far enough that an unsnapped origin would show.
    const QPoint from(int(std::lround(corner.x)) + 2, int(std::lround(corner.y)) + 2);
    const QPoint to = from + QPoint(120, 80);
    press(from);
    // The press snapped to the corner: the canvas holds the two borders' hints to draw.
    QStringList labels;
    for (const auto& hint : canvas().highlightDatabase())
        if (hint->type() == plHighlightObject::TypeText)
            labels << hint->text();
    // Sorted, so the test does not depend on the order in which the hints were added.
    labels.sort();
    EXPECT_EQ(labels, (QStringList{"left border", "top border"}));
    const QImage hinted = canvas().grab().toImage();
    hinted.save(QString::fromStdString(pwtest::outputPath("shape-tool-corner-hints.png")));
    // The page's left edge runs down the whole view (its top may lie above it).
    const QColor border = hinted.pixelColor(int(std::floor(corner.x)), hinted.height() / 2);
    const pf::Color snap = plHighlightObject::snapColor();
    // The tolerance of 0.1 leaves room for slight blending where the line is drawn.
    EXPECT_NEAR(border.redF(), snap.red, 0.1) << "the left border's hint line";
    EXPECT_NEAR(border.greenF(), snap.green, 0.1);
    EXPECT_NEAR(border.blueF(), snap.blue, 0.1);
    move(to);
    release(to);
    ASSERT_TRUE(lastElement());
    // Compared without tolerance: the shape has to start at the snapped corner itself, not merely
    // close to it.
    EXPECT_EQ(lastElement()->bounds().origin, pf::Point(0, 0));
}
