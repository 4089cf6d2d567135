// The node editor over a real database and edit layer: hit testing, selection, handle modes,
// structural edits committed as undo steps, and its picture.
#include "tests/model/EditLayerFixture.h"
#include "tests/support/BeepCounter.h"
#include "tests/support/PolylinePath.h"
#include "tests/support/TestSupport.h"

#include "model/database/BezierPathEditCommit.h"
#include "model/database/plBezierPathEditor.h"


#include <cmath>
#include <functional>
#include <numbers>

using namespace pwtest;

namespace {

using Editor = plBezierPathEditor;

// M 100,100  C 130,100 170,140 200,100  L 200,200: nodes 0, 1, 2; node 1 has an incoming
// handle only.
KVBezierPath curveThenLine() {
    KVBezierPath path;
    path.moveToPoint({100, 100});
    path.curveToPoint({200, 100}, {130, 100}, {170, 140});
    path.lineToPoint({200, 200});
    return path;
}

// An open run of two curves meeting smoothly at node 1 (200, 100).
KVBezierPath smoothJoint() {
    KVBezierPath path;
    path.moveToPoint({100, 100});
    // Node 1's handles lie on the line y = 100, 30 units before it and 20 after. The joint is
    // therefore smooth with unequal handle lengths, which lets the tests tell keeping a length
    // from mirroring it.
    path.curveToPoint({200, 100}, {130, 60}, {170, 100});
    path.curveToPoint({300, 100}, {220, 100}, {270, 60});
    return path;
}

// Two closed contours; the second is all curves.
KVBezierPath twoContours() {
    KVBezierPath path;
    path.moveToPoint({50, 50});
    path.lineToPoint({150, 50});
    path.lineToPoint({150, 150});
    path.lineToPoint({50, 150});
    // The close takes an element index of its own: the square uses 0 to 3, the close 4, the second
    // move 5, and the curves end at 6 and 7. Tests that address node 6 depend on this count.
    path.closePath();
    path.moveToPoint({250, 50});
    path.curveToPoint({350, 100}, {300, 40}, {350, 60});
    path.curveToPoint({250, 150}, {350, 140}, {300, 160});
    path.closePath();
    return path;
}

// The result lies between -pi and pi, so two equal directions can differ by a full turn. Compare
// angles through a remainder, not by plain subtraction.
double angleOf(pf::Point from, pf::Point to) {
    return std::atan2(double(to.y) - from.y, double(to.x) - from.x);
}

double distanceOf(pf::Point a, pf::Point b) { return std::hypot(double(a.x) - b.x, a.y - b.y); }

void expectNear(pf::Point actual, pf::Point expected, double tolerance = 0.01) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

class plBezierPathEditorTest : public EditLayerTest {
protected:
    // Puts `path` into the drawing as element 0 and opens it in the editor.
    Editor& edit(const KVBezierPath& path) {
        auto shape = plDatabaseShape::shapeCreateWithKVBezierPath(path, nullptr);
        // The next two calls use the literal index 0, so the shape must be the first element of a
        // fresh database. A second edit() in the same test would append at 1 yet reopen the first
        // shape, hence the TearDown and SetUp pairs before repeated use.
        database().appendDbElement(std::shared_ptr<plDatabaseElement>(std::move(shape)));
        database().setSelectedElementsInDatabase({0});
        database().setEditableBezierPathElement(0);
        return editor();
    }
    Editor& editor() { return database().bezierPathEditor(); }
    // Handles are addressed by two indices just past the nodes: with three nodes, 3 is the
    // incoming and 4 the outgoing one. Both are computed on each call because adding or deleting a
    // node shifts them.
    int handleIn() { return editor().pointCount(); }
    int handleOut() { return editor().pointCount() + 1; }
    // The node at `index` of the working path, in document coordinates.
    pf::Point workingNode(int index) {
        const KVBezierPath path = editor().getBezierPath();
        const auto e = path.elements()[size_t(index)];
        return static_cast<plDatabaseShape&>(*editor().element())
            .transformation()
            .transformPoint(e.endPoint());
    }
    // A control point belongs to the curve element that holds it, not to a node. The incoming
    // handle of node n is (n, 1) and its outgoing handle is (n + 1, 0), so node 1 is read through
    // (1, 1) and (2, 0).
    pf::Point workingPoint(int element, int point) {
        const KVBezierPath path = editor().getBezierPath();
        const auto e = path.elements()[size_t(element)];
        return static_cast<plDatabaseShape&>(*editor().element())
            .transformation()
            .transformPoint(e.points[size_t(point)]);
    }
};

} // namespace

TEST_F(plBezierPathEditorTest, HitTestingPrefersLaterNodesAndHandles) {
    // A handle 4 units from its node: halfway between them the handle wins the tie.
    KVBezierPath path;
    path.moveToPoint({100, 100});
    path.curveToPoint({200, 100}, {130, 100}, {196, 100});
    // This move starts a new contour exactly where the curve ended, which puts nodes 1 and 2 on
    // the same spot.
    path.moveToPoint({200, 100});
    path.lineToPoint({260, 100});
    Editor& e = edit(path);
    EXPECT_EQ(e.pathPointIndex({200, 100}), 2) << "two nodes on one spot: the later";
    e.setActivePoint(1, false);
    // The point is 2 units from the handle at 196 and 2 from the nodes at 200. The handle has the
    // higher index and must win, or a short handle would be hard to grab.
    EXPECT_EQ(e.pathPointIndex({198, 100}), handleIn());
    EXPECT_EQ(e.pathPointIndex({200, 106}), -1) << "beyond the gravity of 5";
    EXPECT_TRUE(e.onPathPoint({100, 104}));
    // The curve's control points all have y = 100, so it runs flat and these two probes are
    // exactly 2 and 4 units off it. The outline's reach is shorter than a node's, which still
    // accepts 4 units above.
    EXPECT_TRUE(e.onPath({150, 102}));
    EXPECT_FALSE(e.onPath({150, 104}));
    // Node 1 is active and has an incoming handle, yet looking up the handle's index yields a
    // default point: this lookup serves nodes, and handles are read through incomingHandle() and
    // outgoingHandle().
    EXPECT_EQ(e.pointAtIndex(handleIn()), pf::Point());
    // The index alone decides this: node 1 is followed by a move and has no outgoing curve, but
    // the outgoing slot still counts as a control point.
    EXPECT_TRUE(e.isAControlPoint(handleOut()));
}

TEST_F(plBezierPathEditorTest, HandlesShowOnlyAtTheActiveNodeAndForCurves) {
    Editor& e = edit(curveThenLine());
    EXPECT_FALSE(e.incomingHandle());
    e.setActivePoint(1, false);
    ASSERT_TRUE(e.incomingHandle());
    expectNear(*e.incomingHandle(), {170, 140});
    EXPECT_FALSE(e.outgoingHandle()) << "the span after node 1 is straight";

    // The outgoing handle of a straight span cannot be dragged: true, nothing changes.
    const KVBezierPath before = e.getBezierPath();
    EXPECT_TRUE(e.movePoint(handleOut(), {260, 120}, Editor::kCollinearHandles));
    EXPECT_EQ(e.getBezierPath(), before);
    // False means the index names nothing, unlike the true above for a known handle that cannot
    // move. Valid indices run from 0 to handleOut(), so one past it and -1 are both refused.
    EXPECT_FALSE(e.movePoint(handleOut() + 1, {260, 120}, 0));
    EXPECT_FALSE(e.movePoint(-1, {260, 120}, 0));
}

TEST_F(plBezierPathEditorTest, EveryContourOfACompoundPathIsEditable) {
    Editor& e = edit(twoContours());
    const int node = 6; // the end of the first curve of the second contour
    ASSERT_TRUE(e.isValidPoint(node));
    EXPECT_EQ(e.pathPointIndex({350, 100}), node);
    e.setActivePoint(node, false);
    ASSERT_TRUE(e.incomingHandle() && e.outgoingHandle());
    expectNear(*e.incomingHandle(), {350, 60});
    expectNear(*e.outgoingHandle(), {350, 140});
    EXPECT_TRUE(e.convertPoint()) << "a smooth node of the second contour becomes a corner";
    expectNear(*e.incomingHandle(), {350, 100});
    // Both retracted handles now share the node's position and have higher indices, so by the tie
    // rule they would win. Getting the node back shows that they are left out of hit testing.
    EXPECT_EQ(e.pathPointIndex({350, 100}), node) << "handles on their node cannot be hit";
}

TEST_F(plBezierPathEditorTest, ShiftSnapsTheHandleDirectionWithinNineDegrees) {
    struct Case {
        double degrees;
        double expected;
    };
    // 50 is 5 degrees from 45 and snaps; 60 is 15 away and stays. 358 and 3 approach the
    // horizontal from both sides, which covers the wrap at a full turn.
    for (const Case c : {Case{50, 45}, Case{60, 60}, Case{358, 360}, Case{3, 0}}) {
        SCOPED_TRACE(c.degrees);
        // GoogleTest calls these once per test, not per loop pass, so each case rebuilds the
        // document by hand. The framework's own TearDown handles the last one. References to the
        // editor must be fetched again afterwards.
        TearDown();
        SetUp();
        Editor& e = edit(smoothJoint());
        e.setActivePoint(1, false);
        const pf::Point node{200, 100};
        const double a = c.degrees * std::numbers::pi / 180;
        const pf::Point target{float(200 + 40 * std::cos(a)), float(100 + 40 * std::sin(a))};
        // The mode argument combines flags: the snap bit is added to a handle mode with a bitwise
        // or.
        ASSERT_TRUE(e.movePoint(handleOut(), target,
                                Editor::kIndependentHandles | Editor::kSnapHandleAngle));
        const pf::Point handle = workingPoint(2, 0);
        const double expected = c.expected * std::numbers::pi / 180;
        // For 358 degrees the expected angle is 2 pi while the measured one is about 0. The
        // remainder folds that difference to 0 instead of a full turn.
        EXPECT_NEAR(std::remainder(angleOf(node, handle) - expected, 2 * std::numbers::pi), 0,
                    1e-4);
        // Snapping turns the handle but keeps the dragged distance of 40.
        EXPECT_NEAR(distanceOf(node, handle), 40, 1e-3);
    }
}

TEST_F(plBezierPathEditorTest, HandleModesDecideWhatTheOppositeHandleDoes) {
    // Node 1 at (200, 100); its incoming handle is dragged to (170, 80), 36 from the node.
    const pf::Point node{200, 100};
    const pf::Point dragged{170, 80};
    const double l = distanceOf(node, dragged);
    // The outgoing handle starts 70 long, from 200 to 270. Turned to point away from the dragged
    // one, it keeps that length: l is about 36.06, which gives roughly (258.24, 138.83).
    const pf::Point keptLength{float(200 + 30 / l * 70), float(100 + 20 / l * 70)};
    // The dragged handle is offset by (-30, -20) from the node, so its mirror image is offset by
    // (30, 20).
    const pf::Point mirrored{230, 120};
    struct Case {
        const char* name;
        bool corner;
        int mode;
        pf::Point outgoing;
    };
    const Case cases[] = {
        {"smooth, no modifier: collinear at its own length", false, Editor::kCollinearHandles,
         keptLength},
        {"smooth, Option: mirrored", false, Editor::kMirroredHandles, mirrored},
        {"smooth, Command: only the dragged one", false, Editor::kIndependentHandles, {270, 100}},
        {"corner, no modifier: only the dragged one", true, Editor::kCollinearHandles, {240, 70}},
        {"corner, Option: mirrored", true, Editor::kMirroredHandles, mirrored},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        KVBezierPath path;
        path.moveToPoint({100, 100});
        path.curveToPoint(node, {130, 60}, {130, 100});
        // The incoming handle starts at (130, 100). An outgoing handle at (270, 100) is in line
        // with it and makes the node smooth; (240, 70) bends away and makes a corner. Without a
        // modifier, that starting shape decides whether the opposite handle follows.
        path.curveToPoint({300, 100}, c.corner ? pf::Point{240, 70} : pf::Point{270, 100},
                          {270, 60});
        Editor& e = edit(path);
        e.setActivePoint(1, false);
        ASSERT_TRUE(e.movePoint(handleIn(), dragged, c.mode));
        expectNear(workingPoint(1, 1), dragged);
        expectNear(workingPoint(2, 0), c.outgoing, 0.02);
    }
}

TEST_F(plBezierPathEditorTest, ANodeMoveCarriesBothHandles) {
    Editor& e = edit(smoothJoint());
    e.setActivePoint(1, false);
    ASSERT_TRUE(e.movePoint(1, {210, 130}, Editor::kMirroredHandles));
    expectNear(workingNode(1), {210, 130});
    // Both handles shift by the node's own (10, 30) and stay 30 and 20 units away from it. The
    // mirrored mode passed in has no effect when a node is dragged.
    expectNear(workingPoint(1, 1), {180, 130});
    expectNear(workingPoint(2, 0), {230, 130});
}

TEST_F(plBezierPathEditorTest, SecondarySelectionFollowsClicksAndShiftClicks) {
    struct Step {
        int index;
        bool shift;
        int active;
        std::set<int> secondary;
    };
    // Nodes 0 to 3 of a polyline.
    const std::vector<Step> steps = {
        {1, false, 1, {}},     {2, true, 2, {1}},   {3, true, 3, {1, 2}},
        {1, true, 3, {2}},     {3, true, -1, {2}},  {0, false, 0, {}},
        {0, false, 0, {0}},    {0, true, 0, {}},    {2, true, 2, {0}},
        {0, false, 0, {0, 2}}, {9, false, 0, {0, 2}}, {-1, true, 0, {0, 2}},
    };
    Editor& e = edit(polylinePath({{100, 100}, {200, 100}, {200, 200}, {100, 200}}, false));
    // The steps share one editor, so their order matters. Shift-clicking a new node moves the old
    // active one into the secondary set; shift-clicking a secondary node drops it, and
    // shift-clicking the active node leaves none active. A plain click outside the set clears it,
    // while one on the active node or a member keeps the set and adds the previous active node.
    // Indices 9 and -1 are ignored.
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        e.setActivePoint(steps[i].index, steps[i].shift);
        EXPECT_EQ(e.activePoint(), steps[i].active);
        EXPECT_EQ(e.secondarySelection(), steps[i].secondary);
    }
    // A drag of the active node moves the whole selection by the same displacement.
    ASSERT_TRUE(e.moveSelectedPoints(0, {110, 95}, Editor::kCollinearHandles));
    // Node 0 is both active and in the secondary set here, yet it moves by (10, -5) once, not
    // twice. Node 2 follows by the same amount, and the unselected node 1 stays.
    expectNear(workingNode(0), {110, 95});
    expectNear(workingNode(2), {210, 195});
    expectNear(workingNode(1), {200, 100});
}

TEST_F(plBezierPathEditorTest, StructuralEditsCommitAsOneStepBackToAByteEqualArchive) {
    struct Case {
        const char* name;
        KVBezierPath path;
        std::function<bool(Editor&)> edit;
        QString actionName;
    };
    const std::vector<Case> cases = {
        {"add on a line", curveThenLine(), [](Editor& e) { return e.addPoint({200, 150}); },
         "Add Path Point"},
        {"add on a curve", curveThenLine(), [](Editor& e) { return e.addPoint({150, 115}); },
         "Add Path Point"},
        {"remove a segment", curveThenLine(),
         [](Editor& e) { return e.removeElementAtPoint({201, 150}); }, "Add Path Point"},
        {"convert smooth to corner", smoothJoint(),
         [](Editor& e) {
             e.setActivePoint(1, false);
             return e.convertPoint();
         },
         "Convert Path Point"},
        {"convert corner to smooth", curveThenLine(),
         [](Editor& e) {
             e.setActivePoint(1, false);
             return e.convertPoint();
         },
         "Convert Path Point"},
        {"delete a node", smoothJoint(),
         [](Editor& e) {
             e.setActivePoint(1, false);
             return e.deleteActivePoint();
         },
         "Delete Path Point"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Editor& e = edit(c.path);
        const QByteArray before = document->archives();
        const int nodesBefore = e.pointCount();
        ASSERT_TRUE(c.edit(e));
        // Adding, removing and deleting change the node numbering and leave no active node; a
        // conversion keeps node 1 active. The action name serves here to tell the two groups
        // apart.
        EXPECT_EQ(e.activePoint() < 0, c.actionName != "Convert Path Point");
        ASSERT_TRUE(pw::commitBezierPathEdit(*manager, c.actionName));
        endEvent();
        const QByteArray after = document->archives();
        EXPECT_NE(after, before);
        EXPECT_EQ(undo().undoActionName(), c.actionName);
        // After the commit, the working path and the path stored in the element must agree again.
        EXPECT_EQ(e.getBezierPath(), static_cast<plDatabaseShape&>(*e.element()).bezierPath());
        // This check is chosen by the start of the case name, so renaming an "add" case would
        // silently skip it.
        if (std::string(c.name).starts_with("add")) {
            EXPECT_EQ(e.pointCount(), nodesBefore + 1);
        }
        ASSERT_TRUE(undo().undo());
        EXPECT_EQ(document->archives(), before);
        ASSERT_TRUE(undo().redo());
        EXPECT_EQ(document->archives(), after);
    }
}

TEST_F(plBezierPathEditorTest, RefusedEditsChangeNothingAndRemovalBeeps) {
    Editor& e = edit(polylinePath({{100, 100}, {200, 100}, {300, 100}}, false));
    const KVBezierPath before = e.getBezierPath();
    EXPECT_FALSE(e.convertPoint()) << "no active node";
    EXPECT_FALSE(e.deleteActivePoint()) << "no active node";
    e.setActivePoint(1, false);
    EXPECT_FALSE(e.convertPoint()) << "a node between collinear lines has no handle to retract";
    EXPECT_FALSE(e.addPoint({150, 130})) << "off the outline";
    EXPECT_FALSE(e.addPoint({100, 100})) << "on a node: nothing to split";
    EXPECT_EQ(e.getBezierPath(), before);
    EXPECT_EQ(e.activePoint(), 1);

    // The second half needs its own document, because edit() opens element 0. The reference e must
    // not be used past this point.
    TearDown();
    SetUp();
    Editor& single = edit(polylinePath({{100, 100}, {200, 100}}, false));
    const pwtest::BeepCounter beeps;
    EXPECT_FALSE(single.removeElementAtPoint({150, 100})) << "the only segment";
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_FALSE(single.removeElementAtPoint({150, 150})) << "off the outline: silent";
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_FALSE(undo().canUndo());
}

TEST_F(plBezierPathEditorTest, ADragCommittedAtEveryStepIsOneEditPathStep) {
    Editor& e = edit(twoContours());
    const QByteArray before = document->archives();
    e.setActivePoint(6, false);
    // The explicit group spans all three commits, so that they undo together.
    undo().beginUndoGrouping();
    for (float dx : {5.0f, 12.0f, 20.0f}) {
        // Each target is an absolute position measured from the original 350: the node goes to
        // 355, 362 and 370, and the displacements do not add up.
        ASSERT_TRUE(e.moveSelectedPoints(6, {350 + dx, 100}, Editor::kCollinearHandles));
        ASSERT_TRUE(pw::commitBezierPathEdit(*manager, "Edit Path"));
        EXPECT_EQ(e.activePoint(), 6) << "the reload keeps the node selection";
        expectNear(e.pointAtIndex(6), {350 + dx, 100});
    }
    undo().endUndoGrouping();
    endEvent();
    EXPECT_EQ(undo().undoActionName(), "Edit Path");
    ASSERT_TRUE(undo().undo());
    EXPECT_EQ(document->archives(), before);
    EXPECT_FALSE(undo().canUndo());
}

TEST_F(plBezierPathEditorTest, ACommitChecksTheElementIsStillInItsSlot) {
    Editor& e = edit(curveThenLine());
    e.setActivePoint(1, false);
    ASSERT_TRUE(e.movePoint(1, {220, 100}, 0));
    const auto& shape = static_cast<const plDatabaseShape&>(*database().getElement(0));
    // The copy has the same content as the stored shape but is a different object, while the
    // editor still holds the old one. The commit must refuse, or it would write the moved node
    // over an element the editor never opened.
    manager->replaceElementAtIndex(0, std::shared_ptr<plDatabaseElement>(shape.copy()));
    endEvent();
    EXPECT_FALSE(pw::commitBezierPathEdit(*manager, "Edit Path"));
    EXPECT_EQ(undo().undoActionName(), "");
    undo().undo();
    database().setEditableBezierPathElement(pw::NotFound);
    EXPECT_FALSE(pw::commitBezierPathEdit(*manager, "Edit Path")) << "idle editor";
}

TEST_F(plBezierPathEditorTest, DrawsHandlesNodesAndTheSelection) {
    Editor& e = edit(twoContours());
    e.setActivePoint(0, false);
    // Shift-clicking node 6 makes it active and moves node 0 into the secondary set, so one
    // picture shows both kinds of selection.
    e.setActivePoint(6, true);
    DocumentCanvas canvas(400, 200);
    {
        // drawBezierPathEditorPoints() takes no context argument, so the canvas has to be the
        // current context while it runs.
        pf::GraphicsContext::CurrentContextScope scope(&canvas.context());
        canvas.context().setStrokeColor(pf::Color::gray(0.5f, 1.0f));
        canvas.context().setLineWidth(1.0);
        canvas.context().strokePath(twoContours().nsbezierPath());
        e.drawBezierPathEditorPoints();
    }
    canvas.image().save(QString::fromStdString(outputPath("NodeEditorSelection.png")));
    const pf::Color accent = plDatabase::alternateSelectedControlColor();
    const uint32_t activeCentre = canvas.pixel(350, 100);
    // Red is read from bits 16 to 23 and blue from the lowest byte. The margin of 2 allows for
    // rounding of the colour.
    EXPECT_NEAR(int((activeCentre >> 16) & 0xff), int(accent.red * 255), 2);
    EXPECT_NEAR(int(activeCentre & 0xff), int(accent.blue * 255), 2);
    EXPECT_EQ(canvas.pixel(350, 60), 0xffffffffu) << "a handle is filled white";
    EXPECT_GT(canvas.inkedPixels({349, 70, 2, 20}), 0) << "the line to the handle";
    EXPECT_NE(canvas.pixel(50, 50), 0xffffffffu) << "the secondary node is filled";
    // The grey outline stroked earlier turns its corner at this very point, so white here means
    // the node marker was painted over it.
    EXPECT_EQ(canvas.pixel(150, 150), 0xffffffffu) << "a plain node is filled white";
    EXPECT_GT(canvas.inkedPixels({146, 146, 8, 8}), 0);
}

TEST_F(plBezierPathEditorTest, DeleteAndArrowKeysEditTheActiveNodeOrBeep) {
    Editor& e = edit(smoothJoint());
    const QByteArray before = document->archives();
    const pwtest::BeepCounter beeps;
    EXPECT_FALSE(pw::nudgeActivePathPoint(*manager, 1, 0)) << "no active node";
    EXPECT_FALSE(pw::deleteActivePathPoint(*manager));
    EXPECT_EQ(beeps.count(), 2);
    EXPECT_FALSE(undo().canUndo());

    e.setActivePoint(2, false);
    // This order leaves node 1 active and node 2 secondary, which the nudge below needs in order
    // to move both.
    e.setActivePoint(1, true);
    // The key helpers commit the edit themselves, so no separate commit call follows, unlike in
    // the tests that drive the editor directly.
    ASSERT_TRUE(pw::nudgeActivePathPoint(*manager, 0, -10));
    endEvent();
    EXPECT_EQ(undo().undoActionName(), "Edit Path");
    expectNear(e.pointAtIndex(1), {200, 90});
    expectNear(e.pointAtIndex(2), {300, 90}); // the secondary node moves along
    ASSERT_TRUE(undo().undo());
    EXPECT_EQ(document->archives(), before);
    database().updateBezierPathEditorOnSelection(); // what the document's update does

    e.setActivePoint(1, false);
    ASSERT_TRUE(pw::deleteActivePathPoint(*manager));
    endEvent();
    EXPECT_EQ(undo().undoActionName(), "Delete Path Point");
    // The path had a move and two curves; without the middle node, the move and a single segment
    // remain.
    EXPECT_EQ(e.getBezierPath().elementCount(), 2);
    ASSERT_TRUE(undo().undo());
    EXPECT_EQ(document->archives(), before);
}
