// The sketch polyline tool on a document's real canvas: clicked and dragged nodes, finishing by
// keys, double click, closing and joining, each one "Sketch" step.
#include "tests/document/RealCanvasFixture.h"

#include "tools/plSketchPolylineInputManager.h"

#include "geometry/KVBezierPath.h"
#include "model/style/StyleAccess.h"
#include "model/elements/plDatabaseShape.h"
#include "model/settings/plDocumentProperty.h"
#include "platform/commands/UserInterfaceItem.h"
#include "platform/commands/CommandRouter.h"
#include "platform/commands/UserInterfaceItem.h"
#include "platform/services/UndoManager.h"
#include "model/database/DrawingAccess.h"
#include "model/elements/DeletedSlot.h"

#include <cmath>

using pwtest::RealCanvasTest;

namespace {

// Drives the sketch polyline tool with pointer and key events on a document's canvas, then checks
// the elements, undo state and archive bytes that come out. The fixture switches snapping off and
// selects tool 8. The helpers turn document points into view points, send the events, and read a
// finished element back in document coordinates. The sketch reaches the database only once it is
// finished, so the tests end it by key, double click, closing or joining before they look at
// outlines.
class SketchToolTest : public RealCanvasTest {
protected:
    void SetUp() override {
        RealCanvasTest::SetUp();
        // With these snaps on, a clicked node could land away from the point given, and the
        // coordinate checks would depend on the page and its grid. Closing on the first node and
        // joining to other paths still work with them off.
        plDocumentProperty& settings = document->documentProperty();
        settings.setSmartSnap(false);
        settings.setSnapToGrid(false);
        settings.setSnapToBorder(false);
        settings.setSnapToMargin(false);
        settings.setSnapToCenter(false);
        selectTool(8);
        settleLayout();
    }
    plSketchPolylineInputManager& tool() {
        // The reference form of the cast throws std::bad_cast if the canvas holds another kind of
        // manager, so a test stops there instead of using a wrong object.
        return dynamic_cast<plSketchPolylineInputManager&>(*canvas().tools().sketchPolyline);
    }
    // A click on a document point, the pointer resting there first.
    void clickAt(pf::Point p) {
        hover(viewPoint(p));
        click(viewPoint(p));
    }
    // The drag passes through the midpoint, so the tool receives two moves with the button down
    // before the release. For node (200, 100) and handle (240, 60) the first move goes to (220,
    // 80).
    void dragNode(pf::Point node, pf::Point handle) {
        hover(viewPoint(node));
        press(viewPoint(node));
        move(viewPoint({(node.x + handle.x) / 2, (node.y + handle.y) / 2}));
        move(viewPoint(handle));
        release(viewPoint(handle));
    }
    // The document outline of element `index`, element by element.
    std::vector<KVPathElement> outline(int index) {
        // The index counts slots, and deleted elements keep theirs, so a merged path can sit at 2
        // while 0 and 1 are deleted. The cast throws if the element there is not a shape.
        const auto& shape = dynamic_cast<const plDatabaseShape&>(*pw::elementAt(database(), index));
        KVBezierPath path = shape.bezierPath();
        // Applies the shape's own transformation to the path, so the result can be compared
        // directly with the clicked document points.
        path.transformUsingAffineTransform(shape.transformation());
        return {path.elements().begin(), path.elements().end()};
    }
    static void expectPoint(pf::Point actual, pf::Point expected) {
        EXPECT_NEAR(actual.x, expected.x, 0.01);
        EXPECT_NEAR(actual.y, expected.y, 0.01);
    }
    int addOpenPath(pf::Point from, pf::Point to) {
        KVBezierPath path;
        path.moveToPoint(from);
        path.lineToPoint(to);
        auto style = document->defaultAttribute();
        // The width of 5 is the mark by which the joining test recognises that the merged path
        // took its style from the paths it joined.
        pw::setStyleStrokeWidth(*style, 5);
        return pw::appendElement(database(),
                                 std::shared_ptr<plDatabaseElement>(
                                     plDatabaseShape::shapeCreateWithKVBezierPath(path, style)));
    }
    pf::UndoManager& undo() { return document->undoManager(); }
};

} // namespace

TEST_F(SketchToolTest, ClickedAndDraggedNodesMakeLinesAndMirroredCurves) {
    const QByteArray before = archive();
    // The incoming handle is h mirrored through p2: x is 2 * 200 - 240 = 160 and y is 2 * 100 - 60
    // = 140.
    const pf::Point p1{100, 100}, p2{200, 100}, h{240, 60}, p3{300, 150};
    clickAt(p1);
    dragNode(p2, h);
    screenshot("SketchToolDraggedNode.png");
    clickAt(p3);
    hover(viewPoint({320, 250}));
    screenshot("SketchToolRubberSegment.png");
    typeKey(Qt::Key_Return);

    ASSERT_EQ(pw::elementCount(database()), 1);
    const auto e = outline(0);
    // One move and two segments. In a curve, points 0 and 1 are the control points and point 2 is
    // the end.
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[1].type, KVCurveToElement);
    expectPoint(e[1].points[0], p1);                // a clicked node's handle is the node
    expectPoint(e[1].points[1], {160, 140});        // arrives from the mirror image of h
    expectPoint(e[1].points[2], p2);
    EXPECT_EQ(e[2].type, KVCurveToElement);
    expectPoint(e[2].points[0], h);                 // leaves towards h
    expectPoint(e[2].points[2], p3);
    // Finishing hands the canvas back to the selection tool, so another sketch needs selectTool(8)
    // again.
    EXPECT_EQ(&canvas().inputManager(), canvas().tools().selection.get());
    EXPECT_EQ(undo().undoActionName(), "Sketch");
    // A single undo must restore the exact bytes, which shows that the whole sketch is one step
    // and not one per node.
    ASSERT_TRUE(undo().undo());
    EXPECT_EQ(archive(), before);
    screenshot("SketchToolShape.png");
}

TEST_F(SketchToolTest, FinishingRightAfterAClickKeepsItsNodeAndDeleteDropsTheLast) {
    clickAt({100, 100});
    clickAt({200, 100});
    clickAt({200, 200});
    typeKey(Qt::Key_Delete);
    EXPECT_EQ(tool().clickedPoints().size(), 2u);
    clickAt({300, 100});
    // No pointer move comes between the last click and the key, so the click itself must already
    // have stored the node (300, 100).
    typeKey(Qt::Key_Escape); // finishes, keeping the sketch
    ASSERT_EQ(pw::elementCount(database()), 1);
    const auto e = outline(0);
    ASSERT_EQ(e.size(), 3u);
    expectPoint(e[2].points[0], {300, 100});

    // A single node, or none, appends nothing.
    selectTool(8);
    clickAt({400, 400});
    // The hover stretches a segment to (450, 420), but that end is not a node, so the sketch still
    // has only one and is dropped.
    hover(viewPoint({450, 420}));
    typeKey(Qt::Key_Return);
    selectTool(8);
    typeKey(Qt::Key_Return);
    EXPECT_EQ(pw::elementCount(database()), 1);
}

TEST_F(SketchToolTest, ADoubleClickFinishesWithoutADuplicateNode) {
    clickAt({100, 100});
    clickAt({200, 100});
    hover(viewPoint({250, 200}));
    press(viewPoint({250, 200}));
    release(viewPoint({250, 200}));
    press(viewPoint({250, 200}));
    release(viewPoint({250, 200}));
    ASSERT_EQ(pw::elementCount(database()), 1);
    // A move and two lines. A fourth element would mean the second press had added (250, 200)
    // again.
    EXPECT_EQ(outline(0).size(), 3u);
    EXPECT_EQ(undo().undoActionName(), "Sketch");
    // Level 0 means no undo group was left open by the finish.
    EXPECT_EQ(undo().groupingLevel(), 0);
}

TEST_F(SketchToolTest, ANodeOnTheFirstClosesThePathOnceEvenWhenDragged) {
    for (bool dragged : {false, true}) {
        SCOPED_TRACE(dragged);
        const int count = pw::elementCount(database());
        const float x = dragged ? 250 : 0; // apart, so no press continues a click of the last
        selectTool(8);
        settleLayout();
        clickAt({x + 100, 100});
        clickAt({x + 200, 100});
        clickAt({x + 200, 200});
        // Three pixels off the first node: the "close" candidate takes it.
        const QPointF near = viewPoint({x + 100, 100}) + QPointF(3, 2);
        hover(near);
        press(near);
        if (dragged) {
            // The button stays down while the pointer leaves the first node, up to (40, 20) view
            // pixels away. The node must stay where it was pressed and only its handle follow.
            for (int i = 1; i <= 4; ++i)
                move(near + QPointF(10 * i, 5 * i));
            screenshot("SketchToolClosingDrag.png");
        }
        release(near + (dragged ? QPointF(40, 20) : QPointF()));
        // A tool that was still sketching would react to this move, so the counts are checked
        // after it.
        hover(near + QPointF(60, 60));
        ASSERT_EQ(pw::elementCount(database()), count + 1);
        const auto e = outline(count);
        EXPECT_EQ(e.back().type, KVClosePathElement);
        // The last segment ends on the first node itself, not on the pressed position a few pixels
        // away.
        expectPoint(e[e.size() - 2].endPoint(), {x + 100, 100});
        EXPECT_EQ(e[e.size() - 2].type, dragged ? KVCurveToElement : KVLineToElement);
        EXPECT_EQ(undo().groupingLevel(), 0);
    }
}

TEST_F(SketchToolTest, APressDragRightAfterTheClosingClickMakesOneShape) {
    clickAt({100, 100});
    clickAt({200, 100});
    clickAt({200, 200});
    click(viewPoint({100, 100}) + QPointF(2, 3)); // the closing click, without a pointer move
    press(viewPoint({300, 300}));
    for (int i = 1; i <= 5; ++i)
        move(viewPoint({300, 300}) + QPointF(8 * i, 4 * i));
    release(viewPoint({300, 300}) + QPointF(40, 20));
    hover(viewPoint({400, 400}));
    // The drag after the closing click must neither start another sketch nor append a second
    // shape.
    EXPECT_EQ(pw::elementCount(database()), 1);
    EXPECT_EQ(outline(0).back().type, KVClosePathElement);
    EXPECT_EQ(undo().groupingLevel(), 0);
}

TEST_F(SketchToolTest, EndingOnTwoPathsMergesAllThreeAsOneStep) {
    const int left = addOpenPath({50, 300}, {100, 300});
    const int right = addOpenPath({300, 300}, {350, 300});
    // Taken after both paths exist, so the undo below has to bring them back as well as remove the
    // merged one.
    const QByteArray before = archive();
    clickAt({100, 300});
    clickAt({200, 250});
    clickAt({300, 300});
    hover(viewPoint({320, 400}));
    ASSERT_EQ(pw::elementCount(database()), 3);
    EXPECT_TRUE(pw::isDeletedSlot(*pw::elementAt(database(), left)));
    EXPECT_TRUE(pw::isDeletedSlot(*pw::elementAt(database(), right)));
    const auto e = outline(2);
    // A move to 50, then lines to 100, 200, 300 and 350 make five elements. The shared ends at 100
    // and 300 appear once each.
    EXPECT_EQ(e.size(), 5u) << "one run from 50 to 350";
    EXPECT_FLOAT_EQ(pw::styleStroke(*pw::elementAt(database(), 2)->attribute()).width, 5);
    EXPECT_EQ(undo().undoActionName(), "Sketch");
    ASSERT_TRUE(undo().undo());
    EXPECT_EQ(archive(), before);
}

TEST_F(SketchToolTest, UndoRedoAndDeleteAreOffWhileSketching) {
    for (const char* action : {"undo:", "redo:", "delete:"}) {
        pf::UserInterfaceItem item{QByteArray(action)};
        // The tool claims these actions and then refuses them. This holds even before the first
        // node is set.
        EXPECT_TRUE(tool().respondsToAction(action));
        EXPECT_FALSE(tool().validateUserInterfaceItem(item)) << action;
    }
    pf::UserInterfaceItem other{QByteArray("copy:")};
    EXPECT_TRUE(tool().validateUserInterfaceItem(other));
}

TEST_F(SketchToolTest, MidSketchTheRouterRefusesUndoAndDeleteTakesTheLastNode) {
    // Something to undo before the sketch starts.
    selectTool(1);
    // Without this shape the router could refuse undo merely because there was nothing to undo,
    // and the test would prove little.
    drag(viewPoint({300, 300}), viewPoint({360, 340}));
    selectTool(8);
    settleLayout();
    ASSERT_EQ(undo().undoActionName(), "Shape");
    const QByteArray before = archive();

    clickAt({100, 100});
    clickAt({200, 100});
    clickAt({200, 200});
    ASSERT_EQ(tool().clickedPoints().size(), 3u);
    pf::CommandRouter& router = document->commandRouter();
    for (const char* action : {"undo:", "redo:", "delete:"})
        EXPECT_FALSE(router.sendAction(pf::UserInterfaceItem(action))) << action;
    EXPECT_EQ(archive(), before) << "the drawing's own undo stack was left alone";
    EXPECT_EQ(undo().undoActionName(), "Shape");

    // The key takes a different way from the refused "delete:" command: it reaches the tool and
    // removes (200, 200), leaving two nodes.
    typeKey(Qt::Key_Delete);
    EXPECT_EQ(tool().clickedPoints().size(), 2u) << "Delete drops the last node";
}
