// The selection tool on a document's real canvas: picking, the rubber band, hover feedback, and
// moving the selection and guides.
#include "document/window/PreferenceCache.h"
#include "document/window/plApplicationController.h"
#include "document/window/plDocumentWindow.h"
#include "tests/document/TestDocument.h"

#include "tools/SelectionCursors.h"
#include "tools/plSelectionInputManager.h"

#include "canvas/kvRuler.h"
#include "canvas/plView.h"
#include "geometry/RectGeometry.h"
#include "model/settings/kvGuide.h"
#include "model/style/StyleAccess.h"
#include "model/database/plDatabase.h"
#include "model/database/plDatabaseManager.h"
#include "model/elements/plDatabaseShape.h"
#include "model/settings/plDocumentProperty.h"
#include "model/settings/plHighlightObject.h"
#include "model/database/plTextOnPathEditor.h"
#include "model/units/plUnitFormatter.h"
#include "platform/archives/KeyedArchiver.h"
#include "platform/services/UndoManager.h"
#include "platform/services/UserDefaults.h"
#include "tests/support/TestSupport.h"
#include "text/TextOnPath.h"

#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The comma expression switches QStandardPaths to its test locations during static initialisation,
// before any SetUp runs. The variable exists only to carry that side effect.
const bool userDefaultsOfTests = (QStandardPaths::setTestModeEnabled(true), true);

// Both texts are compared for equality, so the trailing space of HandleStatus counts.
const QString HandleStatus = QStringLiteral("Drag handle to resize. Ctrl to rotate. ");
const QString MoveStatus = QStringLiteral("Drag to move the element");

// Each test gets a fresh document in a shown window and drives it by sending Qt events straight to
// the canvas. Drawings and guides are given in document units but events in view pixels, so
// viewPoint and documentPoint stand between the two. Results are read back from the database, the
// tool, the hints, the rulers and the undo stack, and whole-model comparisons go through archive.
class SelectionToolTest : public ::testing::Test {
protected:
    // The order matters: the preferences are reset before the document exists, and the window is
    // exposed before a test converts points or sends events, since both rely on a laid-out view.
    void SetUp() override {
        (void)userDefaultsOfTests;
        pf::UserDefaults& defaults = pf::UserDefaults::standardUserDefaults();
        plApplicationController::initialize(defaults);
        // The stored value and the cached flag are both reset, so a test that turned the flag on
        // in the same process cannot change how tools behave here.
        defaults.removeObjectForKey("KeepToolActive");
        pw::preferenceCache().keepToolActive = false;
        document = std::make_unique<pwtest::TestDocument>();
        document->makeWindowControllers();
        document->showRulers(true);
        document->documentWindow().resize(900, 700);
        document->documentWindow().show();
        // A fatal failure here makes googletest skip the test body, which could not work on an
        // unexposed window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&document->documentWindow()));
        settle();
        // Without snapping a move ends exactly where the pointer says. The tests about snapping
        // switch it back on themselves.
        settings().setSmartSnap(false);
    }

    plView& canvas() { return document->view(); }
    plDatabase& database() { return document->database(); }
    plDocumentProperty& settings() { return document->documentProperty(); }
    pf::UndoManager& undo() { return document->undoManager(); }
    // The cast is to a reference, so a selection tool of another class throws std::bad_cast
    // instead of yielding null.
    plSelectionInputManager& tool() {
        return dynamic_cast<plSelectionInputManager&>(*canvas().tools().selection);
    }
    void settle() { QCoreApplication::processEvents(); }

    // Serialises the whole database, so that two equal byte arrays stand for an unchanged model.
    // The shared_ptr is built with an empty owner: it only points at the database, which the
    // document keeps owning.
    QByteArray archive() {
        return pf::KeyedArchiver::archivedDataWithRootObject(
            std::shared_ptr<const pf::Coding>(std::shared_ptr<void>(), &database()));
    }

    // Appends a rectangle, selects nothing and forgets the undo steps: the tests' starting state.
    int addRectangle(pf::Rect bounds) {
        document->appendElement(plDatabaseShape::shapeCreate(
            1, bounds, document->defaultAttribute(), document->sharedElementExtra()));
        settle();
        document->setSelectedElements({});
        undo().removeAllActions();
        // Elements are appended, so the new one has the highest index, one below nextIndex.
        return database().nextIndex() - 1;
    }
    // Returns the position of the new guide, which is added at the end of the list. An angle of 0
    // gives a horizontal guide and 90 a vertical one.
    int addGuide(pf::Point point, float angle) {
        document->serverDispatcher().addGuide(kvGuide::guideFromPoint(point, angle));
        settle();
        undo().removeAllActions();
        return int(settings().guideDatabase().size()) - 1;
    }
    pf::Rect bounds(int index) { return database().getElement(index)->bounds(); }

    // Rounds to whole pixels, so converting back with documentPoint can miss the original point
    // slightly. Tests that compare exact positions therefore compute their expectation from the
    // rounded pixel, not from the point they started with.
    QPoint viewPoint(pf::Point point) {
        const pf::Point p = canvas().viewport().viewportTransform().transformPoint(point);
        return QPoint(qRound(p.x), qRound(p.y));
    }
    pf::Point documentPoint(QPoint at) {
        return canvas().viewport().inverseViewportTransform().transformPoint(
            pf::Point(float(at.x()), float(at.y())));
    }

    // `buttons` is the state after the event, as Qt defines it: the left button during a press or
    // a drag, none on release or hover. Events are settled one by one, so a test can check the
    // state between two moves.
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers) {
        // Qt reports no causing button for a move, even while one is held down.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), QPointF(at), canvas().mapToGlobal(QPointF(at)), button,
                          buttons, modifiers);
        QCoreApplication::sendEvent(&canvas(), &event);
        settle();
    }
    void press(QPoint at, Qt::KeyboardModifiers modifiers = {}) {
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
    }
    void drag(QPoint to, Qt::KeyboardModifiers modifiers = {}) {
        mouse(QEvent::MouseMove, to, Qt::LeftButton, modifiers);
    }
    void release(QPoint at, Qt::KeyboardModifiers modifiers = {}) {
        mouse(QEvent::MouseButtonRelease, at, Qt::NoButton, modifiers);
    }
    // Moves the real pointer as well as sending the event, so code that asks for the global cursor
    // position sees the same place. This matters for the key events that follow a hover, which
    // carry no position.
    void hover(QPoint at, Qt::KeyboardModifiers modifiers = {}) {
        QCursor::setPos(canvas().mapToGlobal(at));
        mouse(QEvent::MouseMove, at, Qt::NoButton, modifiers);
    }
    // The event goes to the canvas directly, so keyboard focus plays no part.
    void key(QEvent::Type type, int keyCode, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(type, keyCode, modifiers);
        QCoreApplication::sendEvent(&canvas(), &event);
        settle();
    }
    // Both events use one rounded pixel, so no movement lies between them. The press is a plain
    // one even when the click is the second of a double click.
    void click(pf::Point at, Qt::KeyboardModifiers modifiers = {}) {
        const QPoint p = viewPoint(at);
        press(p, modifiers);
        release(p, modifiers);
    }
    // A drag in `steps` moves from one document point to another.
    void dragFromTo(pf::Point from, pf::Point to, Qt::KeyboardModifiers modifiers = {},
                    int steps = 4) {
        const QPoint a = viewPoint(from), b = viewPoint(to);
        press(a, modifiers);
        // Multiplying before dividing makes the last move land exactly on b: with 4 steps over 100
        // pixels the moves end at 25, 50, 75 and 100.
        for (int i = 1; i <= steps; ++i)
            drag(a + (b - a) * i / steps, modifiers);
        release(b, modifiers);
    }

    // Every bitmap cursor has the same shape value, so those are told apart by the cache key of
    // their pixmap. Keys match only for copies of one pixmap, so an equal image built anew would
    // not pass.
    bool cursorIs(const QCursor& expected) {
        const QCursor shown = canvas().cursor();
        if (expected.shape() != Qt::BitmapCursor)
            return shown.shape() == expected.shape();
        return shown.shape() == Qt::BitmapCursor &&
               shown.pixmap().cacheKey() == expected.pixmap().cacheKey();
    }
    QStringList highlightTexts() {
        QStringList texts;
        for (const auto& hint : canvas().highlightDatabase())
            if (hint->type() == plHighlightObject::TypeText)
                texts << hint->text();
        return texts;
    }
    // Each comparison adds 0 or 1 to the count.
    int highlightCount(int type) {
        int count = 0;
        for (const auto& hint : canvas().highlightDatabase())
            count += hint->type() == type;
        return count;
    }
    // The image is for looking at; no check depends on whether it was saved.
    void screenshot(const char* name) {
        const QImage image = document->documentWindow().grab().toImage();
        image.save(QString::fromStdString(pwtest::outputPath(name)));
    }

    std::unique_ptr<pwtest::TestDocument> document;
};

// Allows only float rounding, a few units in the last place, so a move that is off by a fraction
// of a pixel fails.
void expectRectEq(const pf::Rect& actual, const pf::Rect& expected) {
    EXPECT_FLOAT_EQ(actual.origin.x, expected.origin.x);
    EXPECT_FLOAT_EQ(actual.origin.y, expected.origin.y);
    EXPECT_FLOAT_EQ(actual.size.width, expected.size.width);
    EXPECT_FLOAT_EQ(actual.size.height, expected.size.height);
}

} // namespace

TEST_F(SelectionToolTest, IsTheCanvasDefaultTool) {
    EXPECT_EQ(&canvas().inputManager(), canvas().tools().selection.get());
    EXPECT_EQ(canvas().statusBarText().string(),
              QStringLiteral("Drag to select elements. Drag handle to resize. Ctrl to rotate. "));
}

TEST_F(SelectionToolTest, AMoveOfManyStepsIsOneTransformStepThatUndoesToTheSameArchive) {
    const int a = addRectangle({100, 100, 80, 60});
    const int b = addRectangle({300, 100, 40, 40});
    const QByteArray before = archive();
    // Near the bottom edge: the edge point under the press is what follows the pointer.
    const QPoint from = viewPoint({120, 152}), to = viewPoint({260, 340});
    // The press at y 152 is near the bottom edge at 100 + 60 = 160, so the grabbed point takes the
    // x of the press and the y of the edge. With the pointer going to about (260, 340) the
    // rectangle moves by about 140 and 340 - 160 = 180.
    const pf::Point grab(documentPoint(from).x, 160.0f), target = documentPoint(to);
    press(from);
    for (int i = 1; i <= 6; ++i)
        drag(from + (to - from) * i / 6);
    // These checks have to come before the release, which ends the dragging state and clears the
    // ruler ticks and the hints.
    EXPECT_TRUE(database().isDragging());
    EXPECT_EQ(document->horizontalRulerView()->tickPoints().size(), 3u);
    EXPECT_EQ(document->verticalRulerView()->tickPoints().size(), 3u);
    EXPECT_TRUE(highlightTexts().join(' ').startsWith(QStringLiteral("path: X:")));
    screenshot("selection-move.png");
    release(to);

    expectRectEq(bounds(a), {100 + target.x - grab.x, 100 + target.y - grab.y, 80, 60});
    expectRectEq(bounds(b), {300, 100, 40, 40});
    // Nothing was selected beforehand: the press itself selected the rectangle it then moved.
    EXPECT_EQ(database().selectedElements(), std::vector<int>{a});
    EXPECT_FALSE(database().isDragging());
    EXPECT_FALSE(database().isExcludedFromVertexSearch(a));
    EXPECT_TRUE(document->horizontalRulerView()->tickPoints().empty());
    EXPECT_TRUE(document->verticalRulerView()->tickPoints().empty());
    EXPECT_TRUE(canvas().highlightDatabase().empty());

    EXPECT_EQ(undo().groupingLevel(), 0);
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Transform"));
    const QByteArray after = archive();
    // The undo stack was emptied after the rectangles were added, so if one undo leaves nothing to
    // undo, the selection and all six moves made a single step.
    ASSERT_TRUE(undo().undo());
    EXPECT_FALSE(undo().canUndo()) << "the whole move is one step";
    EXPECT_EQ(archive(), before);
    ASSERT_TRUE(undo().redo());
    EXPECT_EQ(archive(), after);
}

TEST_F(SelectionToolTest, OptionDragMovesCopiesThatOneUndoRemoves) {
    const int a = addRectangle({100, 100, 80, 60});
    // Selects the original first, so that the undo below has a selection to bring back.
    click({140, 130});
    undo().removeAllActions();
    const QByteArray before = archive();
    dragFromTo({120, 120}, {320, 220}, Qt::AltModifier);

    // One copy was appended: a + 2 counts the original at a and the copy at a + 1.
    ASSERT_EQ(database().nextIndex(), a + 2);
    expectRectEq(bounds(a), {100, 100, 80, 60});
    EXPECT_NE(bounds(a + 1).origin.x, 100.0f);
    // The selection passes to the copy, and the undo has to give it back to the original.
    EXPECT_EQ(database().selectedElements(), std::vector<int>{a + 1});
    EXPECT_EQ(undo().groupingLevel(), 0);
    ASSERT_TRUE(undo().undo());
    EXPECT_FALSE(undo().canUndo());
    EXPECT_EQ(archive(), before);
    EXPECT_EQ(database().selectedElements(), std::vector<int>{a});
}

TEST_F(SelectionToolTest, AClickSelectsByTheModifierRules) {
    const int a = addRectangle({100, 100, 60, 60});
    const int b = addRectangle({300, 100, 60, 60});
    const int c = addRectangle({100, 300, 60, 60});
    // Indexed by element: this works because the three rectangles are the first in a new document
    // and get the indexes 0, 1 and 2.
    const pf::Point centreOf[] = {{130, 130}, {330, 130}, {130, 330}};
    // Qt::ControlModifier stands for the Command key on macOS, hence the case names. Shift toggles
    // the clicked element, whereas Command only ever adds.
    const struct {
        const char* name;
        std::vector<int> selected;
        int clicked; // -1: empty canvas
        Qt::KeyboardModifiers modifiers;
        std::vector<int> expected;
    } cases[] = {
        {"plain click on an unselected element", {a}, b, {}, {b}},
        {"plain click on a selected element keeps all", {a, b}, a, {}, {a, b}},
        {"shift toggles a selected element off", {a, b}, a, Qt::ShiftModifier, {b}},
        {"shift toggles an unselected element on", {a}, c, Qt::ShiftModifier, {a, c}},
        {"command keeps a selected element", {a, b}, a, Qt::ControlModifier, {a, b}},
        {"command adds an unselected element", {a}, c, Qt::ControlModifier, {a, c}},
        {"empty canvas clears", {a, b}, -1, {}, {}},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        // The starting selection is set directly for each case, so no case depends on the result
        // of the one before.
        document->setSelectedElements(t.selected);
        click(t.clicked < 0 ? pf::Point(500, 500) : centreOf[t.clicked], t.modifiers);
        EXPECT_EQ(database().selectedElements(), t.expected);
        EXPECT_FALSE(undo().canUndo()) << "selecting is no undo step";
    }
}

TEST_F(SelectionToolTest, TheRubberBandReplacesTheSelectionWithTheElementsInsideIt) {
    const int a = addRectangle({100, 100, 60, 60});
    const int b = addRectangle({300, 100, 60, 60});
    // Each band starts on empty canvas, since a press on an element would move it instead. The
    // band from (280, 80) to (380, 180) encloses b, which spans 300 to 360 and 100 to 160, and
    // stays clear of a. Shift toggles on a click but has no such effect here.
    const struct {
        const char* name;
        std::vector<int> selected;
        pf::Point from, to;
        Qt::KeyboardModifiers modifiers;
        std::vector<int> expected;
    } cases[] = {
        {"around b", {a}, {280, 80}, {380, 180}, {}, {b}},
        {"shift still replaces", {a}, {280, 80}, {380, 180}, Qt::ShiftModifier, {b}},
        {"around both", {}, {80, 80}, {380, 180}, {}, {a, b}},
        {"an empty band clears", {a, b}, {400, 400}, {500, 500}, {}, {}},
        {"an empty band over nothing selected", {}, {400, 400}, {500, 500}, {}, {}},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        document->setSelectedElements(t.selected);
        dragFromTo(t.from, t.to, t.modifiers);
        EXPECT_EQ(database().selectedElements(), t.expected);
        // The release must also reset the tool's own band state, or the next case would start with
        // leftovers.
        EXPECT_TRUE(pf::isEmpty(tool().dragRectangle()));
        EXPECT_TRUE(tool().pendingSelection().empty());
        EXPECT_EQ(undo().groupingLevel(), 0);
    }
}

TEST_F(SelectionToolTest, AModifierChangeMidBandRecomputesItWithoutAMove) {
    const int a = addRectangle({100, 100, 60, 60});
    const int b = addRectangle({300, 100, 60, 60});
    document->setSelectedElements({a});
    const QPoint from = viewPoint({280, 80}), to = viewPoint({380, 180});
    press(from);
    drag(to);
    const pf::Rect band = tool().dragRectangle();
    // While the button is down the result is only pending in the tool; the release makes it the
    // selection.
    EXPECT_EQ(tool().pendingSelection(), std::vector<int>{b});
    screenshot("selection-band.png");
    const QImage shown = canvas().grab().toImage();
    // The point (290, 170) is inside the band but left of b and below it, so the band's fill alone
    // tints it. The grabbed image is read at view coordinates, which fit when the device pixel
    // ratio is 1.
    const QColor inside = shown.pixelColor(viewPoint({290, 170}));
    EXPECT_GT(inside.blue(), inside.red()) << "the band's blue fill";

    // A key event has no pointer position, so the tool has to recompute the band from the drag so
    // far and arrive at the same rectangle.
    key(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    expectRectEq(tool().dragRectangle(), band);
    EXPECT_EQ(tool().pendingSelection(), std::vector<int>{b});
    release(to, Qt::ShiftModifier);
    EXPECT_EQ(database().selectedElements(), std::vector<int>{b});
}

TEST_F(SelectionToolTest, HoverShowsTheHandleCursorsAndCommandSwitchesToRotate) {
    const int a = addRectangle({100, 100, 80, 60});
    document->setSelectedElements({a});
    // Both tables follow the order of rectHandlePoints: 0 to 3 are corners, 4 to 7 the middles of
    // the edges. Opposite handles share a resize cursor, while each handle has its own rotate
    // cursor.
    const pw::SelectionCursor resize[8] = {
        pw::SelectionCursor::DiagonalResize135, pw::SelectionCursor::DiagonalResize45,
        pw::SelectionCursor::DiagonalResize135, pw::SelectionCursor::DiagonalResize45,
        pw::SelectionCursor::HorizontalResize,  pw::SelectionCursor::VerticalResize,
        pw::SelectionCursor::HorizontalResize,  pw::SelectionCursor::VerticalResize};
    const pw::SelectionCursor rotate[8] = {
        pw::SelectionCursor::RotateSW, pw::SelectionCursor::RotateNW, pw::SelectionCursor::RotateNE,
        pw::SelectionCursor::RotateSE, pw::SelectionCursor::RotateW,  pw::SelectionCursor::RotateN,
        pw::SelectionCursor::RotateE,  pw::SelectionCursor::RotateS};
    const auto handles = rectHandlePoints(bounds(a));
    for (int handle = 0; handle < 8; ++handle) {
        SCOPED_TRACE(handle);
        hover(viewPoint(handles[size_t(handle)]));
        EXPECT_TRUE(cursorIs(pw::selectionCursor(resize[handle])));
        EXPECT_EQ(canvas().statusBarText().string(), HandleStatus);
        // The pointer stays still, so the key events alone must switch the cursor over and back.
        key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
        EXPECT_TRUE(cursorIs(pw::selectionCursor(rotate[handle])));
        key(QEvent::KeyRelease, Qt::Key_Control, {});
        EXPECT_TRUE(cursorIs(pw::selectionCursor(resize[handle])));
    }
}

TEST_F(SelectionToolTest, HoverInsideTheSelectionLabelsItsPointsAndOverAGuideShowsItsCursor) {
    const int a = addRectangle({100, 100, 80, 60});
    const int guide = addGuide({400, 0}, 90);
    document->setSelectedElements({a});
    // Each point lies a few units off its target, so the label comes from the hit tolerance: (103,
    // 104) is near the corner (100, 100), (141, 131) near the centre (140, 130), and (125, 103)
    // near the top edge but well away from its corners and middle.
    const struct {
        const char* name;
        pf::Point at;
        QString label;
    } inside[] = {{"node", {103, 104}, "point"},
                  {"centre", {141, 131}, "center"},
                  {"outline", {125, 103}, "path"}};
    for (const auto& t : inside) {
        SCOPED_TRACE(t.name);
        hover(viewPoint(t.at));
        EXPECT_TRUE(cursorIs(QCursor(Qt::OpenHandCursor)));
        EXPECT_EQ(highlightTexts(), QStringList{t.label});
        EXPECT_EQ(highlightCount(plHighlightObject::TypeCross), 1);
        EXPECT_EQ(canvas().statusBarText().string(), MoveStatus);
    }
    // One unit beside the guide at x 400 and far outside the rectangle, so only the guide can
    // answer.
    hover(viewPoint({401, 300}));
    EXPECT_TRUE(cursorIs(settings().guideDatabase().at(size_t(guide))->cursor()));
    EXPECT_EQ(canvas().statusBarText().string(), MoveStatus);
    hover(viewPoint({500, 500}));
    EXPECT_TRUE(cursorIs(QCursor(Qt::ArrowCursor)));
}

TEST_F(SelectionToolTest, TheElementInTheNodeEditorShowsNoHandles) {
    const int a = addRectangle({100, 100, 80, 60});
    document->setSelectedElements({a});
    database().setEditableBezierPathElement(a);
    // The corner at 100 + 80 and 100 + 60, where a selected rectangle would otherwise offer a
    // handle.
    hover(viewPoint({180, 160}));
    EXPECT_NE(canvas().statusBarText().string(), HandleStatus);
    EXPECT_FALSE(cursorIs(pw::selectionCursor(pw::SelectionCursor::DiagonalResize135)));
}

TEST_F(SelectionToolTest, AGuideDraggedOnTheCanvasMovesAndOffItIsRemovedBothUndoably) {
    const int index = addGuide({400, 0}, 90);
    // Refers to the slot in the list and is used only during the drag. After the release the guide
    // is looked up again by index, so the checks hold even if the object in the slot was replaced.
    const std::shared_ptr<kvGuide>& guide = settings().guideDatabase().at(size_t(index));
    const QPoint from = viewPoint({400, 300}), to = viewPoint({450, 320});
    press(from);
    drag(to);
    EXPECT_FALSE(guide->isValid()) << "the overlay draws it while it moves";
    EXPECT_TRUE(tool().draggingGuide());
    screenshot("selection-guide-drag.png");
    release(to);
    const auto& moved = settings().guideDatabase().at(size_t(index));
    EXPECT_TRUE(moved->isValid());
    // A vertical guide takes only the x of the pointer; the 20 units of vertical travel have no
    // effect on it.
    EXPECT_DOUBLE_EQ(moved->line().origin().x(), documentPoint(to).x);
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Drag Guide"));
    ASSERT_TRUE(undo().undo());
    EXPECT_DOUBLE_EQ(settings().guideDatabase().at(size_t(index))->line().origin().x(), 400.0);

    press(from);
    // An x of -40 is left of the canvas, which turns the drag into a removal.
    drag(QPoint(-40, from.y()));
    release(QPoint(-40, from.y()));
    // A removed guide stays in the list and is only marked invalid, so its index still works after
    // the undo.
    EXPECT_FALSE(settings().guideDatabase().at(size_t(index))->isValid());
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Remove Guide"));
    ASSERT_TRUE(undo().undo());
    EXPECT_TRUE(settings().guideDatabase().at(size_t(index))->isValid());
}

TEST_F(SelectionToolTest, ACancelledGuideDragLeavesTheGuideValidWhereItWas) {
    const int index = addGuide({400, 0}, 90);
    press(viewPoint({400, 300}));
    drag(viewPoint({460, 300}));
    // Escape arrives with the button still held and ends the gesture; no release follows.
    key(QEvent::KeyPress, Qt::Key_Escape, {});
    EXPECT_FALSE(canvas().isGestureRunning());
    const auto& guide = settings().guideDatabase().at(size_t(index));
    EXPECT_TRUE(guide->isValid());
    EXPECT_DOUBLE_EQ(guide->line().origin().x(), 400.0);
    EXPECT_FALSE(tool().draggingGuide());
    EXPECT_FALSE(undo().canUndo());
}

TEST_F(SelectionToolTest, ACancelledMoveRestoresTheDrawingAndTheDraggingState) {
    const int a = addRectangle({100, 100, 80, 60});
    const QByteArray before = archive();
    press(viewPoint({120, 120}), Qt::AltModifier);
    drag(viewPoint({220, 180}), Qt::AltModifier);
    // The copy already exists in the database during the drag, so cancelling has to take it out
    // again for the archive to match.
    EXPECT_EQ(database().nextIndex(), a + 2);
    key(QEvent::KeyPress, Qt::Key_Escape, {});
    EXPECT_EQ(archive(), before);
    EXPECT_FALSE(database().isDragging());
    // This was the index of the copy. An exclusion left behind would apply to the next element
    // appended there.
    EXPECT_FALSE(database().isExcludedFromVertexSearch(a + 1));
    EXPECT_TRUE(document->horizontalRulerView()->tickPoints().empty());
    EXPECT_FALSE(undo().canUndo());
    EXPECT_EQ(undo().groupingLevel(), 0);
}

TEST_F(SelectionToolTest, AFlickMovesCleanly) {
    const int a = addRectangle({100, 100, 80, 60});
    const QPoint from = viewPoint({120, 120}), to = viewPoint({130, 125});
    press(from);
    // One move and then the release: the shortest gesture that still counts as a drag.
    drag(to);
    release(to);
    EXPECT_NE(bounds(a).origin.x, 100.0f);
    EXPECT_EQ(undo().groupingLevel(), 0);
    // A press and release with no drag between them moves nothing.
    const pf::Rect placed = bounds(a);
    press(viewPoint({140, 130}));
    release(viewPoint({140, 130}));
    expectRectEq(bounds(a), placed);
}

TEST_F(SelectionToolTest, TheGrabbedCornerSnapsExactlyOntoAnotherElementsCorner) {
    settings().setSmartSnap(true);
    const int a = addRectangle({100, 100, 50, 50});
    const int b = addRectangle({300, 300, 40, 40});
    // The press is 10 units inside the corner (150, 150), and that corner follows the pointer. It
    // heads for (302, 303), close enough to the other rectangle's corner to snap to (300, 300),
    // which puts the origin at 300 - 50 = 250.
    const QPoint from = viewPoint({140, 140}), to = viewPoint({302, 303});
    press(from);
    for (int i = 1; i <= 4; ++i)
        drag(from + (to - from) * i / 4);
    // Read before the release, which clears the hints.
    const QString readOut = highlightTexts().join(' ');
    // The expected numbers come from the formatter, so the test does not hard-code how 300 is
    // written.
    plUnitFormatter formatter;
    formatter.setNumberStyle(pf::NumberFormatter::DecimalStyle);
    formatter.setFormat(QStringLiteral("##0.00"));
    EXPECT_TRUE(readOut.contains(QStringLiteral("point: X:%1 Y:%2")
                                     .arg(formatter.stringForObjectValue(300.0))
                                     .arg(formatter.stringForObjectValue(300.0))))
        << readOut.toStdString();
    release(to);
    expectRectEq(bounds(a), {250, 250, 50, 50});
    expectRectEq(bounds(b), {300, 300, 40, 40});
}

TEST_F(SelectionToolTest, TheMovingSelectionNeverSnapsToItselfAndShiftConstrainsIt) {
    settings().setSmartSnap(true);
    const int a = addRectangle({100, 100, 50, 50});
    // Three units on from its own corner: without the exclusion the corner would stay put.
    QPoint from = viewPoint({145, 145}), to = from + QPoint(3, 2);
    const pf::Point target = documentPoint(to);
    press(from);
    drag(to);
    release(to);
    // The grabbed corner jumps to the pointer: at one pixel per unit it goes from (150, 150) to
    // about (148, 147).
    EXPECT_FLOAT_EQ(pf::maxX(bounds(a)), target.x);
    EXPECT_FLOAT_EQ(pf::maxY(bounds(a)), target.y);

    // Shift, pressed once the move runs (at the press it would deselect), holds the move on
    // the horizontal through the grab point.
    const pf::Rect start = bounds(a);
    from = viewPoint({pf::maxX(start) - 5, pf::maxY(start) - 5});
    to = from + QPoint(60, 9);
    press(from);
    drag(from + QPoint(30, 4), Qt::ShiftModifier);
    drag(to, Qt::ShiftModifier);
    release(to, Qt::ShiftModifier);
    EXPECT_FLOAT_EQ(bounds(a).origin.y, start.origin.y);
    // The corner goes to the pointer, which was pressed 5 units short of it, so at one pixel per
    // unit the 60 pixels move the rectangle by 55. The 9 pixels of downward travel are dropped.
    EXPECT_GT(bounds(a).origin.x, start.origin.x + 50);
}

TEST_F(SelectionToolTest, ADoubleClickOnATextOnAPathOpensItsEditor) {
    const int a = addRectangle({100, 200, 300, 100});
    const std::shared_ptr<plDatabaseElement>& shape = database().getElement(a);
    // The text is put on a copy of the style, so an attribute shared with other elements would
    // stay as it is.
    std::shared_ptr<plAttribute> style = pw::copyOfStyle(*shape->attribute());
    pf::TextAttributes dejaVu;
    dejaVu.fontFamily = QStringLiteral("DejaVu Sans");
    dejaVu.fontSize = 24;
    pw::setStyleTextOnPath(*style,
                           std::shared_ptr<KVTextOnPath>(pw::TextOnPath::textOnPathWithString(
                               pf::AttributedString("Lorem ipsum dolor", dejaVu), 0.0f)));
    shape->setAttribute(style);
    canvas().setNeedsDisplay(true);
    (void)canvas().grab(); // lays the text out
    std::optional<pf::Point> onText;
    // The text runs along the top edge at y 200, but its height depends on the font, so the column
    // at x 160 is searched from 40 units above the edge to 40 below until a point hits.
    for (float y = 160; y <= 240 && !onText; y += 2)
        if (database().firstTextOnPathAtPoint({160, y}) == a)
            onText = pf::Point(160, y);
    ASSERT_TRUE(onText);

    hover(viewPoint(*onText));
    EXPECT_TRUE(cursorIs(QCursor(Qt::IBeamCursor)));
    EXPECT_EQ(canvas().statusBarText().string(), QStringLiteral("Double click to edit text"));
    click(*onText);
    EXPECT_EQ(database().textOnPathEditor().element(), nullptr) << "a single click selects";
    EXPECT_EQ(database().selectedElements(), std::vector<int>{a});
    // No double-click event is sent, so the tool has to recognise the second plain press at the
    // same place.
    click(*onText); // the second click of a double click
    EXPECT_EQ(database().textOnPathEditor().element(), shape);
    EXPECT_TRUE(database().selectedElements().empty());
}

TEST_F(SelectionToolTest, AGuideReadOutShowsTheCoordinatesItsOrientationMoves) {
    plUnitFormatter formatter;
    formatter.setNumberStyle(pf::NumberFormatter::DecimalStyle);
    formatter.setFormat(QStringLiteral("##0.00"));
    const struct {
        const char* name;
        float angle;
        bool showsX, showsY;
    } cases[] = {
        {"horizontal", 0, false, true}, {"vertical", 90, true, false}, {"oblique", 30, true, true}};
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        addGuide({300, 300}, t.angle);
        const QPoint from = viewPoint({300, 300}), to = from + QPoint(40, 30);
        press(from);
        drag(to);
        const pf::Point q = documentPoint(to);
        const QString x = formatter.stringForObjectValue(q.x),
                      y = formatter.stringForObjectValue(q.y);
        // A horizontal guide moves only in y and a vertical one only in x, so those show the bare
        // number. The oblique guide shows both, and only then with the X and Y labels.
        QString expected =
            t.showsX && t.showsY ? QStringLiteral("X:%1 Y:%2").arg(x, y) : (t.showsX ? x : y);
        EXPECT_EQ(highlightTexts(), QStringList{expected});
        release(to);
        ASSERT_TRUE(undo().undo()); // the next case picks its own guide at the same place
        // All three guides pass through (300, 300), so the old one must be out of the way before
        // the next press. This bypasses undo, and addGuide empties the undo stack anyway.
        settings().guideDatabase().back()->setValid(false);
    }
}
