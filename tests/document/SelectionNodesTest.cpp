// The selection tool on the path open in the node editor, on a document's real canvas: node and
// handle drags, joining paths at their ends, the click and double-click edits, the hover feedback
// and what a click off the path does to the editor.
#include "document/commands/PathCommands.h"
#include "tests/document/RealCanvasFixture.h"
#include "tests/support/BeepCounter.h"

#include "tools/SelectionCursors.h"
#include "tools/plSelectionInputManager.h"

#include "geometry/KVBezierPath.h"
#include "model/database/plBezierPathEditor.h"
#include "model/database/plDatabaseManager.h"
#include "model/elements/plDatabaseShape.h"
#include "model/settings/plDocumentProperty.h"
#include "platform/services/UndoManager.h"
#include "model/database/plDatabase.h"

#include <QCursor>

#include <cmath>

namespace {

// The trailing space belongs to the text, since the status is compared as a whole string. The tool
// shows this again once a drag has ended or been cancelled.
const QString StartStatus =
    QStringLiteral("Drag to select elements. Drag handle to resize. Ctrl to rotate. ");

// M 100,200  L 200,200  C 230,200 260,160 300,200: node 1 joins a line and a curve smoothly, and
// its only handle is the outgoing one.
KVBezierPath lineThenCurve() {
    KVBezierPath path;
    path.moveToPoint({100, 200});
    path.lineToPoint({200, 200});
    // curveToPoint() takes the end point first and the two control points after it. The outgoing
    // control (230, 200) continues the line from (100, 200), which is what makes node 1 smooth.
    path.curveToPoint({300, 200}, {230, 200}, {260, 160});
    return path;
}

// Two curves meeting at node 1 (200, 200) with handles 30 and 60 long; `corner` turns the
// outgoing one off the line, so that the node is not smooth.
KVBezierPath twoCurves(bool corner = false) {
    KVBezierPath path;
    path.moveToPoint({100, 200});
    path.curveToPoint({200, 200}, {130, 160}, {170, 200});
    // Both variants are 60 long, along x to (260, 200) or straight up to (200, 140), so the two
    // differ only in direction.
    path.curveToPoint({300, 200}, corner ? pf::Point(200, 140) : pf::Point(260, 200),
                      {270, 160});
    return path;
}

// The first point starts the path and the rest add lines; an empty list gives an empty path. The
// path stays open until the caller closes it.
KVBezierPath polyline(std::initializer_list<pf::Point> points) {
    KVBezierPath path;
    for (const pf::Point& p : points) {
        if (path.isEmpty())
            path.moveToPoint(p);
        else
            path.lineToPoint(p);
    }
    return path;
}

void expectNear(pf::Point actual, pf::Point expected, float tolerance = 0.05f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// The tests put paths on the canvas with addPath(), open one with openEditor(), and then act
// through the pointer alone. Results are read back from the editor for nodes and handles, from
// pathOf() for the stored outline, and from archive() for the whole document.
class SelectionNodesTest : public pwtest::RealCanvasTest {
protected:
    void SetUp() override {
        RealCanvasTest::SetUp();
        // Without snapping a node lands where it is dropped. The one test about snapping turns it
        // back on itself.
        document->documentProperty().setSmartSnap(false);
    }

    pf::UndoManager& undo() { return document->undoManager(); }
    plBezierPathEditor& editor() { return database().bezierPathEditor(); }
    const plDatabaseElement& element(int index) { return *database().getElement(index); }
    // The cast is unchecked, so the index must belong to a shape. The path comes back as a copy in
    // the element's own coordinates, which need the element's transformation before they can be
    // compared with document points.
    KVBezierPath pathOf(int index) {
        return static_cast<const plDatabaseShape&>(element(index)).bezierPath();
    }

    int addPath(const KVBezierPath& path) {
        document->appendElement(
            plDatabaseShape::shapeCreateWithKVBezierPath(path, document->defaultAttribute()));
        settle();
        // The new path is left unselected and out of the editor, so several can be added before
        // one of them is opened.
        document->setSelectedElements({});
        undo().removeAllActions();
        return database().nextIndex() - 1;
    }
    // Opens the element in the node editor with no undo step left.
    void openEditor(int index) {
        // The edit command works on the current selection, so the element is selected first. For a
        // path that is already open the command is skipped, and only the selection and the undo
        // history are reset.
        document->setSelectedElements({index});
        if (database().bezierPathElement() != index)
            pw::PathCommands(document->myDocument()).editCurrentElementPath();
        settle();
        undo().removeAllActions();
        // A failed ASSERT returns from this helper only. The test calling it is marked as failed
        // but runs on.
        ASSERT_EQ(database().bezierPathElement(), index);
    }

    // The point isn't rounded to a whole pixel here, unlike in tests that need exact numbers, and
    // so the comparisons of nodes allow a small tolerance.
    QPointF at(pf::Point document) { return viewPoint(document); }
    // Presses at `from` and moves in `steps` to `to`, leaving the button down.
    void pressAndDrag(pf::Point from, pf::Point to, Qt::KeyboardModifiers modifiers = {},
                      int steps = 4) {
        const QPointF a = at(from), b = at(to);
        press(a, modifiers);
        // The last step, with i equal to steps, is the end point itself, so a release at the same
        // place adds no further movement.
        for (int i = 1; i <= steps; ++i)
            move(a + (b - a) * i / steps, modifiers);
    }
    void dragPoint(pf::Point from, pf::Point to, Qt::KeyboardModifiers modifiers = {}) {
        pressAndDrag(from, to, modifiers);
        release(at(to), modifiers);
    }
    // Two clicks at one place: the canvas counts the second press as a double click.
    void doubleClickAt(pf::Point point, Qt::KeyboardModifiers modifiers = {}) {
        click(at(point), modifiers);
        click(at(point), modifiers);
    }

    // All cursors made from pictures report the same shape, so the pixmap's cache key tells them
    // apart. Copies of one pixmap share the key, while a second pixmap drawn alike would not
    // match.
    bool cursorIs(pw::SelectionCursor expected) {
        const QCursor shown = canvas().cursor();
        return shown.shape() == Qt::BitmapCursor &&
               shown.pixmap().cacheKey() == pw::selectionCursor(expected).pixmap().cacheKey();
    }
    QString status() { return canvas().statusBarText().string(); }

    // Ends a row of a table: the element goes, and a click off the page ends the run of clicks
    // that the next row's first click would otherwise continue.
    void removeRow(int index) {
        // Nothing may stay selected when the element goes, and with the selection cleared the next
        // row starts from the same state as the first.
        document->setSelectedElements({});
        document->serverDispatcher().deleteElement(index);
        // This is a view point, not a document point, so it doesn't pass through at().
        click({4, 4});
        settle();
    }
};

} // namespace

TEST_F(SelectionNodesTest, ModifiersMakeTheEditorsMoveMode) {
    // The plain mode is 2. Option replaces it with 4, and Command gives 1 whether or not Option is
    // held. Shift and Control keep the 2 and add 8 or 16, so Shift alone gives 10 and Control
    // alone 18.
    struct Case {
        const char* name;
        unsigned flags;
        int mode;
    } cases[] = {
        {"none", 0, 2},
        {"command", pf::CommandKeyMask, 1},
        {"option", pf::OptionKeyMask, 4},
        {"option and command", pf::OptionKeyMask | pf::CommandKeyMask, 1},
        {"shift", pf::ShiftKeyMask, 8 + 2},
        {"control", pf::ControlKeyMask, 16 + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plSelectionInputManager::pathPointMoveMode(c.flags), c.mode);
    }
}

TEST_F(SelectionNodesTest, ANodeDragIsOneEditPathStepPreviewedAtEachStepAndUndoneByteEqual) {
    const int index = addPath(lineThenCurve());
    openEditor(index);
    const pf::Point node = editor().pointAtIndex(1);
    // The editor reports handles for the active node only, so node 1 is made active to read where
    // its handle starts.
    editor().setActivePoint(1, false);
    const pf::Point handle = *editor().outgoingHandle();
    const QByteArray before = archive();
    // The node goes from (200, 200) to (230, 250). Its handle must make the same move, from (230,
    // 200) to (260, 250), which keeps the curve's direction at the node.
    const pf::Point target(node.x + 30, node.y + 50);

    pressAndDrag(node, target);
    EXPECT_NE(pathOf(index), lineThenCurve()) << "each step shows on the canvas";
    EXPECT_EQ(status(), QStringLiteral("Drag to move the path point"));
    release(at(target));

    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Edit Path"));
    EXPECT_EQ(editor().activePoint(), 1);
    expectNear(editor().pointAtIndex(1), target);
    ASSERT_TRUE(editor().outgoingHandle());
    expectNear(*editor().outgoingHandle(), {handle.x + 30, handle.y + 50});
    EXPECT_EQ(status(), StartStatus);
    // The exclusion lasts only for the drag; left in place, it would keep this path out of later
    // vertex searches.
    EXPECT_FALSE(database().excludeFromVertexSearch().has_value());
    const QByteArray after = archive();

    ASSERT_TRUE(undo().undo());
    EXPECT_FALSE(undo().canUndo()) << "the whole drag is one step";
    EXPECT_EQ(archive(), before);
    // Redo must give the same bytes as the drag did, so the step stores its result completely.
    ASSERT_TRUE(undo().redo());
    EXPECT_EQ(archive(), after);
}

// The incoming handle of node 1 dragged to (180, 220): the outgoing handle, 60 long, follows the
// modifier keys.
// A square and a closed run of two curves in one path: every node of both contours drags, and a
// curve node of the second shows both handles.
TEST_F(SelectionNodesTest, EveryNodeOfBothContoursOfACompoundPathDrags) {
    KVBezierPath path = polyline({{50, 50}, {150, 50}, {150, 150}, {50, 150}});
    path.closePath();
    path.moveToPoint({250, 50});
    path.curveToPoint({350, 100}, {300, 40}, {350, 60});
    path.curveToPoint({250, 150}, {350, 140}, {300, 160});
    path.closePath();
    const int index = addPath(path);
    openEditor(index);
    const QByteArray before = archive();

    int dragged = 0;
    // Indices count path elements, closing ones included. The square takes 0 to 3 and its close 4,
    // and the curves' contour has its nodes at 5, 6 and 7. Indices without a node are skipped,
    // which leaves the seven that are counted below.
    for (int node = 0; node < editor().pointCount(); ++node) {
        if (!editor().isValidPoint(node))
            continue;
        SCOPED_TRACE(node);
        const pf::Point from = editor().pointAtIndex(node);
        dragPoint(from, {from.x + 6, from.y + 8});
        EXPECT_EQ(undo().undoActionName(), QStringLiteral("Edit Path"));
        EXPECT_EQ(editor().activePoint(), node);
        expectNear(editor().pointAtIndex(node), {from.x + 6, from.y + 8});
        // Node 6 is (350, 100), where the two curves meet, so it has a handle on either side.
        if (node == 6) {
            EXPECT_TRUE(editor().incomingHandle() && editor().outgoingHandle());
        }
        // Undone before the next node is dragged, so each drag starts from the same path and a
        // fault at one node can't spread to the next.
        ASSERT_TRUE(undo().undo());
        EXPECT_EQ(archive(), before);
        ++dragged;
    }
    EXPECT_EQ(dragged, 7) << "four corners and three curve nodes";
}

TEST_F(SelectionNodesTest, AHandleDragMovesTheOppositeHandleAsTheModifiersSay) {
    const pf::Point node(200, 200);
    // The incoming handle is dragged to (180, 220), down and to the left of the node, so the
    // collinear direction is up and to the right. A length of 60 along that diagonal is about
    // 42.43 on each axis, which puts the outgoing handle near (242.43, 157.57). Mirroring takes
    // over the dragged length too and gives (220, 180).
    const float r = 60.0f / std::sqrt(2.0f);
    struct Case {
        const char* name;
        bool corner;
        Qt::KeyboardModifiers modifiers;
        pf::Point outgoing;
    } cases[] = {
        {"smooth: collinear at its own length", false, {}, {200 + r, 200 - r}},
        {"smooth, option: mirrored", false, Qt::AltModifier, {220, 180}},
        {"smooth, command: stays", false, Qt::ControlModifier, {260, 200}},
        {"corner: stays", true, {}, {200, 140}},
        {"corner, option: mirrored", true, Qt::AltModifier, {220, 180}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int index = addPath(twoCurves(c.corner));
        openEditor(index);
        // The click makes the node active; before that the editor has no handles of it to offer
        // for dragging.
        click(at(node));
        ASSERT_EQ(editor().activePoint(), 1);
        ASSERT_TRUE(editor().incomingHandle());
        const QByteArray before = archive();

        dragPoint(*editor().incomingHandle(), {180, 220}, c.modifiers);
        EXPECT_EQ(undo().undoActionName(), QStringLiteral("Edit Path"));
        ASSERT_TRUE(editor().incomingHandle() && editor().outgoingHandle());
        expectNear(*editor().incomingHandle(), {180, 220});
        expectNear(*editor().outgoingHandle(), c.outgoing);
        // Dragging a handle must leave the node itself in place, whichever modifier is held.
        expectNear(editor().pointAtIndex(1), node);
        ASSERT_TRUE(undo().undo());
        EXPECT_EQ(archive(), before);
        // The next row puts its path at the same coordinates, where the old one would lie under
        // the pointer.
        removeRow(index);
    }
}

TEST_F(SelectionNodesTest, DoubleClicksAddRemoveConvertAndDeleteAsOneStepEach) {
    // The path starts with 3 elements, M L C. Adding a node makes 4, while deleting a node or a
    // segment leaves 2. Converting a node changes only its handles, so the count stays at 3.
    // Removing a segment is recorded under the same name as adding a point.
    struct Case {
        const char* name;
        pf::Point point;
        Qt::KeyboardModifiers modifiers;
        const char* actionName; // nullptr: refused with a beep, nothing recorded
        int nodes;              // path elements afterwards
    } cases[] = {
        {"outline: a node is added", {150, 200}, {}, "Add Path Point", 4},
        {"outline, option: the segment goes", {150, 200}, Qt::AltModifier, "Add Path Point", 2},
        {"smooth node: sharpened", {200, 200}, {}, "Convert Path Point", 3},
        {"node, option: deleted", {200, 200}, Qt::AltModifier, "Delete Path Point", 2},
        {"end node: cannot be smoothed", {100, 200}, {}, nullptr, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int index = addPath(lineThenCurve());
        openEditor(index);
        const QByteArray before = archive();
        // Created anew for each row, so that a beep from an earlier row is not counted here.
        pwtest::BeepCounter beeps;

        doubleClickAt(c.point, c.modifiers);
        EXPECT_EQ(pathOf(index).elementCount(), c.nodes);
        EXPECT_EQ(database().bezierPathElement(), index) << "the editor stays open";
        if (!c.actionName) {
            // An end node has a segment on one side only, so there is nothing to make it smooth
            // with. The refusal must leave no undo step behind, not even an empty one.
            EXPECT_EQ(beeps.count(), 1);
            EXPECT_FALSE(undo().canUndo());
            EXPECT_EQ(archive(), before);
        } else {
            EXPECT_EQ(beeps.count(), 0);
            EXPECT_EQ(undo().undoActionName(), QString::fromUtf8(c.actionName));
            // Converting keeps the element count, so this comparison is what shows that the
            // sharpening took place.
            EXPECT_NE(pathOf(index), lineThenCurve());
            ASSERT_TRUE(undo().undo());
            EXPECT_FALSE(undo().canUndo()) << "one step";
            EXPECT_EQ(archive(), before);
        }
        removeRow(index);
    }
}

// Dropped exactly on the other end, or near it: the end search reaches 5 / viewScale, and the
// dragged end is put on the other one so that they meet.
TEST_F(SelectionNodesTest, AnEndDroppedOnAnotherPathsEndJoinsThemAndUndoRestoresBoth) {
    // Dividing by the view scale makes this 3 view pixels at any zoom. The second row is off by
    // that much on both axes, about 4.24 pixels in all, which is still within the reach of 5.
    const float near = 3.0f / database().viewScale();
    struct Case {
        const char* name;
        pf::Point drop;
    } cases[] = {
        {"on the end", {300, 100}},
        {"near the end", {300 - near, 100 + near}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int edited = addPath(polyline({{100, 100}, {200, 100}}));
        const int other = addPath(polyline({{300, 100}, {400, 150}, {400, 250}}));
        openEditor(edited);
        const QByteArray before = archive();

        dragPoint({200, 100}, c.drop);
        EXPECT_EQ(undo().undoActionName(), QStringLiteral("Join Path"));
        // The other element's slot remains and is marked as deleted, so the index stays usable and
        // undo can bring the path back under it.
        EXPECT_TRUE(plDatabase::isDeletedSlot(element(other)));
        const KVBezierPath joined = pathOf(edited);
        // The joined path is in the edited element's own coordinates, so its points are mapped to
        // the document before they are compared.
        const pf::AffineTransform toDocument = element(edited).transformation();
        // Two nodes and three nodes share the meeting point, which leaves 2 + 3 - 1 = 4 elements:
        // (100, 100), (300, 100), (400, 150) and (400, 250).
        EXPECT_EQ(joined.elementCount(), 4) << "one subpath through both";
        const std::vector<pf::Point> ends = joined.endPoints();
        ASSERT_EQ(ends.size(), 2u);
        expectNear(toDocument.transformPoint(ends[0]), {100, 100});
        expectNear(toDocument.transformPoint(ends[1]), {400, 250});
        // The tolerance is far tighter than elsewhere: in the second row it tells an end that was
        // put on the other one from an end left where it was dropped.
        expectNear(toDocument.transformPoint(joined.elements()[1].endPoint()), {300, 100},
                   0.001f);
        EXPECT_EQ(database().bezierPathElement(), edited);
        EXPECT_EQ(editor().activePoint(), -1) << "the nodes are numbered anew";

        ASSERT_TRUE(undo().undo());
        EXPECT_FALSE(undo().canUndo()) << "the drag and the join are one step";
        EXPECT_EQ(archive(), before);
        // The undo has brought both paths back, so both must be removed before the next row adds
        // its own.
        removeRow(other);
        removeRow(edited);
    }
}

// The first end of an open path lands exactly on its last within 5 / viewScale, which closes the
// path; it does not join itself. An inner node is pulled onto either end.
TEST_F(SelectionNodesTest, AnEndDraggedNearItsOwnOtherEndLandsOnItWithoutJoining) {
    const float near = 3.0f / database().viewScale();
    const int index = addPath(polyline({{100, 100}, {200, 100}, {200, 200}}));
    openEditor(index);

    // The drop is 3 view pixels off the last node on both axes, so only the pull onto that end can
    // produce the exact position checked below.
    dragPoint({100, 100}, {200 + near, 200 - near});
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Edit Path"));
    expectNear(editor().pointAtIndex(0), {200, 200}, 0.001f);
    EXPECT_FALSE(plDatabase::isDeletedSlot(element(index)));
    // endPoints() lists the ends of open subpaths, so an empty result means that the path is
    // closed.
    EXPECT_TRUE(pathOf(index).endPoints().empty()) << "the ends met exactly";
    EXPECT_EQ(pathOf(index).elementCount(), 3) << "M L Z: nothing joined";
    document->setSelectedElements({});

    const int other = addPath(polyline({{100, 300}, {200, 300}, {200, 400}}));
    openEditor(other);
    // Node 1 lies between two segments and cannot join anything, yet it is still pulled onto the
    // first end at (100, 300).
    dragPoint({200, 300}, {100 + near, 300 + near});
    expectNear(editor().pointAtIndex(1), {100, 300}, 0.001f);
}

// With smart snapping on, a dragged node snaps to another element (here the line along its
// bounds' edge) but not to its own path, which is left out of the candidates while it is dragged.
TEST_F(SelectionNodesTest, ADraggedNodeSnapsToOtherElementsOnly) {
    document->documentProperty().setSmartSnap(true);
    addPath(polyline({{400, 500}, {480, 500}}));
    const int index = addPath(polyline({{100, 100}, {150, 100}, {200, 100}, {250, 100}}));
    openEditor(index);

    // The drop is 3 units below the line at y 500 and 3 to the left of its start. Only y is
    // pulled, to 500, while x stays at 397.
    dragPoint({150, 100}, {397, 503});
    expectNear(editor().pointAtIndex(1), {397, 500}, 0.05f);
    // Exact equality shows that the node took over the line's own coordinate and did not merely
    // come close.
    EXPECT_EQ(editor().pointAtIndex(1).y, 500.0f);
    // This drop is just as near, 3 units on each axis, to the path's own node at (200, 100). The
    // node must stay at (203, 103), since its own path offers nothing to snap to.
    dragPoint(editor().pointAtIndex(1), {203, 103});
    expectNear(editor().pointAtIndex(1), {203, 103}, 0.05f);
}

TEST_F(SelectionNodesTest, EscapeMidDragRollsTheStepsBack) {
    const int index = addPath(lineThenCurve());
    openEditor(index);
    const QByteArray before = archive();

    pressAndDrag({200, 200}, {250, 260});
    ASSERT_NE(pathOf(index), lineThenCurve());
    // The button is still down, so the cancel has to undo the steps already shown on the canvas
    // without waiting for a release.
    key(QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_EQ(archive(), before);
    EXPECT_FALSE(undo().canUndo());
    // The rolled-back steps must not be offered for redo either, or a cancelled drag could come
    // back.
    EXPECT_FALSE(undo().canRedo());
    expectNear(editor().pointAtIndex(1), {200, 200});
    EXPECT_FALSE(database().excludeFromVertexSearch().has_value());
    EXPECT_EQ(status(), StartStatus);
    EXPECT_EQ(database().bezierPathElement(), index);

    // A drag that moves nothing records nothing.
    press(at({200, 200}));
    // A move event alone is no edit: with the pointer where it was pressed, the path keeps its
    // bytes and the release records no step.
    move(at({200, 200}));
    release(at({200, 200}));
    EXPECT_EQ(archive(), before);
    EXPECT_FALSE(undo().canUndo());
}

TEST_F(SelectionNodesTest, ClicksSelectNodesAndAClickOffThePathLeavesTheEditor) {
    const int index = addPath(lineThenCurve());
    const int elsewhere = addPath(polyline({{100, 400}, {300, 400}}));
    openEditor(index);

    click(at({200, 200}));
    EXPECT_EQ(editor().activePoint(), 1);
    // With Shift the clicked node becomes the active one, and node 1, active until now, moves to
    // the secondary selection and is not lost.
    click(at({300, 200}), Qt::ShiftModifier);
    EXPECT_EQ(editor().activePoint(), 2);
    EXPECT_EQ(editor().secondarySelection(), std::set<int>{1});
    EXPECT_FALSE(undo().canUndo()) << "selecting nodes is no edit";

    struct Case {
        const char* name;
        pf::Point point;
        bool staysOpen;
        std::vector<int> selection;
    } cases[] = {
        {"the path's own outline", {150, 200}, true, {index}},
        {"another element", {200, 400}, false, {elsewhere}},
        {"empty canvas", {500, 600}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opened again for each row, because a click on another element or on the empty canvas
        // closes the editor.
        openEditor(index);
        click(at(c.point));
        // A click on the outline between nodes still counts as being on the path. Off the path,
        // the same click that leaves the editor also sets the selection: the element that was hit,
        // or nothing on an empty spot.
        EXPECT_EQ(database().bezierPathElement() == index, c.staysOpen);
        EXPECT_EQ(editor().element() != nullptr, c.staysOpen);
        EXPECT_EQ(database().selectedElements(), c.selection);
    }
}

TEST_F(SelectionNodesTest, HoverOverNodesAndTheOutlineTellsWhatAPressWouldDo) {
    const int index = addPath(lineThenCurve());
    openEditor(index);
    const QString onNode = QStringLiteral(
        "Drag to move, double click to smooth/sharpen, Alt Double click to delete element");
    const QString onOutline =
        QStringLiteral("Double click to insert a point,Alt Double click to delete element");
    struct Case {
        const char* name;
        pf::Point point;
        Qt::KeyboardModifiers modifiers;
        pw::SelectionCursor cursor;
        QString status;
    } cases[] = {
        {"node", {200, 200}, {}, pw::SelectionCursor::NodeMove, onNode},
        {"node, option", {200, 200}, Qt::AltModifier, pw::SelectionCursor::NodeRemove, onNode},
        {"outline", {150, 200}, {}, pw::SelectionCursor::NodeAdd, onOutline},
        {"outline, option", {150, 200}, Qt::AltModifier, pw::SelectionCursor::NodeRemove,
         onOutline},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No button is pressed, so the cursor and the text follow from the position and the
        // modifiers alone. Option changes the cursor but not the text, which already names both
        // actions.
        hover(at(c.point), c.modifiers);
        EXPECT_TRUE(cursorIs(c.cursor));
        EXPECT_EQ(status(), c.status);
    }
    // Handles can be hovered and dragged only on the active node, so the node is clicked before
    // its outgoing handle is looked up.
    click(at({200, 200}));
    hover(at(*editor().outgoingHandle()));
    EXPECT_TRUE(cursorIs(pw::SelectionCursor::NodeMove));
    press(at(*editor().outgoingHandle()));
    // The text for a handle appears once the drag is under way and differs from the one for a
    // node, because here the modifiers change how the opposite handle follows.
    move(at({250, 150}));
    EXPECT_EQ(status(), QStringLiteral("Drag to move the point,Shift To constrain angle, Alt Same "
                                       "size, Ctrl Independent move"));
    release(at({250, 150}));
}

TEST_F(SelectionNodesTest, PictureOfANodeDraggedWithItsHandles) {
    const int index = addPath(twoCurves());
    openEditor(index);
    click(at({200, 200}));
    // The drag is left open, so the picture shows the node and its handles in the middle of it.
    pressAndDrag({200, 200}, {210, 240});
    const QImage shot = screenshot("selection-node-drag.png");
    const QPointF dot = at({210, 240});
    const QColor centre = shot.pixelColor(dot.toPoint());
    // Only white is ruled out, the colour of the bare page; the dot's own colour is left free to
    // change.
    EXPECT_NE(centre, QColor(Qt::white)) << "the active node's dot is drawn where it went";
    release(at({210, 240}));
}
