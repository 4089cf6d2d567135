// The selection tool's handle drags on a document's real canvas: resizing with the modifier
// rules, rotating with its angle read-out, and the undo step each makes.
#include "tests/document/RealCanvasFixture.h"

#include "tools/plSelectionInputManager.h"

#include "canvas/TooltipWindow.h"
#include "canvas/kvRuler.h"
#include "geometry/KVBezierPath.h"
#include "geometry/RectGeometry.h"
#include "model/elements/plDatabaseGroup.h"
#include "model/database/plDatabaseManager.h"
#include "model/elements/plDatabaseShape.h"
#include "model/elements/plDatabaseShapeStar.h"
#include "model/settings/plDocumentProperty.h"
#include "model/settings/plHighlightObject.h"
#include "platform/services/UndoManager.h"
#include "model/database/plDatabase.h"

#include <QCursor>

#include <cmath>
#include <random>

namespace {

// The tests share one pattern: add an element with a clean undo stack, drive the tool with
// presses, moves and keys, then compare bounds for geometry and archive() bytes for the whole
// document. A clean stack at the start is what lets a single undo() followed by canUndo() being
// false prove that a gesture made one step.
class SelectionHandlesTest : public pwtest::RealCanvasTest {
protected:
    void SetUp() override {
        RealCanvasTest::SetUp();
        // The horizontal ruler has to be shown because the resize test reads its tick points. The
        // layout is settled after that, so that view points computed later refer to the final
        // arrangement.
        document->showRulers(true);
        settleLayout();
        // Snapping would pull a dragged handle away from the pointer, and the expected bounds are
        // computed from the pointer's own position.
        document->documentProperty().setSmartSnap(false);
    }

    pf::UndoManager& undo() { return document->undoManager(); }
    // The cast to a reference throws std::bad_cast when the selection tool is of another type, so
    // a test stops there instead of going on with a wrong object.
    plSelectionInputManager& tool() {
        return dynamic_cast<plSelectionInputManager&>(*canvas().tools().selection);
    }
    // Returned by value, so a rectangle kept before a release or an undo still holds the old
    // numbers afterwards.
    pf::Rect bounds(int index) { return database().getElement(index)->bounds(); }

    // Appends the element selected, with no undo step left: the tests' starting state.
    int add(std::shared_ptr<plDatabaseElement> element) {
        document->appendElement(std::move(element));
        settle();
        // The appended element takes the last index, one below nextIndex(), so this must be read
        // before anything else is added.
        const int index = database().nextIndex() - 1;
        document->setSelectedElements({index});
        // Cleared last, after the append and the selection, so that nothing done here can be taken
        // for a step of the gesture under test.
        undo().removeAllActions();
        return index;
    }
    // A rectangle of zero width and height is a legal argument; the degenerate tests use it for an
    // element that is a single point.
    int addRectangle(pf::Rect rect) {
        return add(plDatabaseShape::shapeCreate(1, rect, document->defaultAttribute(),
                                                document->sharedElementExtra()));
    }
    std::shared_ptr<plDatabaseElement> line(pf::Point a, pf::Point b) {
        KVBezierPath path;
        path.moveToPoint(a);
        path.lineToPoint(b);
        return plDatabaseShape::shapeCreateWithKVBezierPath(path, document->defaultAttribute());
    }

    // A view point exactly on a whole pixel, and the document point it stands for.
    QPointF onPixel(pf::Point document) {
        // Rounding can shift the point by up to half a view pixel on each axis. Tests that need
        // exact numbers therefore convert the rounded point back with documentPoint() and don't
        // rely on the point they asked for.
        const QPointF p = viewPoint(document);
        return {std::round(p.x()), std::round(p.y())};
    }
    // Presses handle `handle` of `rect` and drags in `steps` to `to`, not releasing.
    void grabAndDrag(const pf::Rect& rect, int handle, pf::Point to,
                     Qt::KeyboardModifiers modifiers = {}, int steps = 3) {
        // Handles 0 to 3 are the corners, starting at the top left and going by bottom left and
        // bottom right to top right. Handles 4 to 7 are the middles of the left, bottom, right and
        // top edges. The index is not checked, so it must lie between 0 and 7.
        const QPointF from = onPixel(rectHandlePoints(rect)[size_t(handle)]);
        const QPointF target = onPixel(to);
        press(from, modifiers);
        // The moves divide the way evenly, and the last one, with i equal to steps, lands on the
        // target itself. With 3 steps over 90 pixels the pointer stops at 30, 60 and 90.
        for (int i = 1; i <= steps; ++i)
            move(from + (target - from) * i / steps, modifiers);
    }
    // During a resize the size label is among these hints; hints of other types are skipped.
    QStringList highlightTexts() {
        QStringList texts;
        for (const auto& hint : canvas().highlightDatabase())
            if (hint->type() == plHighlightObject::TypeText)
                texts << hint->text();
        return texts;
    }
};

bool isFinite(const pf::Rect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) &&
           std::isfinite(r.size.width) && std::isfinite(r.size.height);
}

// The default tolerance absorbs float rounding between view and document coordinates. A tolerance
// of 0 demands equal numbers, which suits a restored state.
void expectNear(const pf::Rect& actual, const pf::Rect& expected, float tolerance = 0.01f) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, tolerance);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, tolerance);
    EXPECT_NEAR(actual.size.width, expected.size.width, tolerance);
    EXPECT_NEAR(actual.size.height, expected.size.height, tolerance);
}

} // namespace

// The rectangle (100, 100, 200, 100) is dragged by one handle to a point; the expectation is
// written from the document point the pointer really lands on.
TEST_F(SelectionHandlesTest, ResizeTableOfHandlesModifiersAndFlips) {
    const pf::Rect start(100, 100, 200, 100);
    struct Case {
        const char* name;
        int handle;
        pf::Point to;
        Qt::KeyboardModifiers modifiers;
        // Receives the bounds after the drag and the document point under the pointer. Rows
        // without a ratio rule predict the whole rectangle from that point; the others check only
        // the ratio and the corner or centre that must stay.
        std::function<void(const pf::Rect&, pf::Point)> check;
    };
    // Turns a formula for the expected rectangle into a check. The formula is captured by value
    // because the returned lambda outlives this call.
    const auto exactly = [](std::function<pf::Rect(pf::Point)> f) {
        return [f](const pf::Rect& r, pf::Point q) { expectNear(r, f(q)); };
    };
    const Case cases[] = {
        {"handle 0", 0, {80, 70}, {}, exactly([](pf::Point q) {
             // The opposite corner (300, 200) stays put, so a pointer at (80, 70) gives a
             // rectangle 220 wide and 130 high.
             return pf::Rect(q.x, q.y, 300 - q.x, 200 - q.y);
         })},
        {"handle 1", 1, {80, 230}, {}, exactly([](pf::Point q) {
             return pf::Rect(q.x, 100, 300 - q.x, q.y - 100);
         })},
        {"handle 2", 2, {350, 260}, {}, exactly([](pf::Point q) {
             return pf::Rect(100, 100, q.x - 100, q.y - 100);
         })},
        {"handle 3", 3, {350, 60}, {}, exactly([](pf::Point q) {
             return pf::Rect(100, q.y, q.x - 100, 200 - q.y);
         })},
        {"handle 4 moves x only", 4, {60, 400}, {}, exactly([](pf::Point q) {
             // The pointer's y of 400 is ignored: only the left edge follows, and x 60 makes the
             // width 240 while the height stays 100.
             return pf::Rect(q.x, 100, 300 - q.x, 100);
         })},
        {"handle 5 moves the bottom only", 5, {400, 240}, {}, exactly([](pf::Point q) {
             return pf::Rect(100, 100, 200, q.y - 100);
         })},
        {"handle 6 moves the right only", 6, {340, 20}, {}, exactly([](pf::Point q) {
             return pf::Rect(100, 100, q.x - 100, 100);
         })},
        {"handle 7 moves the top only", 7, {20, 40}, {}, exactly([](pf::Point q) {
             return pf::Rect(100, q.y, 200, 200 - q.y);
         })},
        {"handle 2 past the opposite corner flips", 2, {50, 60}, {}, exactly([](pf::Point q) {
             // The fixed corner is (100, 100), and the pointer passes it on both axes. At (50, 60)
             // the origin becomes the pointer and the size 50 by 40, so the bounds stay positive
             // and never turn into negative sizes.
             return pf::Rect(q.x, q.y, 100 - q.x, 100 - q.y);
         })},
        {"Option resizes about the centre", 2, {350, 260}, Qt::AltModifier,
         exactly([](pf::Point q) {
             // The centre (200, 150) stays, so the opposite corner mirrors the pointer. At (350,
             // 260) the origin is (50, 40) and the size 300 by 220.
             return pf::Rect(400 - q.x, 300 - q.y, 2 * q.x - 400, 2 * q.y - 300);
         })},
        {"Shift keeps 2:1 against the opposite corner", 2, {420, 180}, Qt::ShiftModifier,
         [](const pf::Rect& r, pf::Point) {
             // Only the fixed corner and the ratio are pinned down here; which axis of the pointer
             // decides the size is left open.
             EXPECT_FLOAT_EQ(r.origin.x, 100);
             EXPECT_FLOAT_EQ(r.origin.y, 100);
             EXPECT_NEAR(r.size.width / r.size.height, 2.0, 1e-4);
         }},
        {"Shift and Option keep 2:1 about the centre", 2, {420, 180},
         Qt::ShiftModifier | Qt::AltModifier,
         [](const pf::Rect& r, pf::Point) {
             EXPECT_NEAR(r.origin.x + r.size.width / 2, 200, 0.01);
             EXPECT_NEAR(r.origin.y + r.size.height / 2, 150, 0.01);
             EXPECT_NEAR(r.size.width / r.size.height, 2.0, 1e-4);
         }},
        // Control is the Meta key on Linux.
        {"Control squares against the opposite corner", 2, {420, 180}, Qt::MetaModifier,
         [](const pf::Rect& r, pf::Point) {
             EXPECT_FLOAT_EQ(r.origin.x, 100);
             EXPECT_FLOAT_EQ(r.origin.y, 100);
             EXPECT_NEAR(r.size.width, r.size.height, 0.01);
         }},
        {"Option and Control square about the centre", 2, {420, 180},
         Qt::AltModifier | Qt::MetaModifier,
         [](const pf::Rect& r, pf::Point) {
             EXPECT_NEAR(r.origin.x + r.size.width / 2, 200, 0.01);
             EXPECT_NEAR(r.origin.y + r.size.height / 2, 150, 0.01);
             EXPECT_NEAR(r.size.width, r.size.height, 0.01);
         }},
    };
    // One element serves all rows. This works because each row ends by undoing back to the start
    // rectangle, so the handles are again where the next row presses.
    const int element = addRectangle(start);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grabAndDrag(start, c.handle, c.to, c.modifiers);
        // Taken from the rounded pixel the pointer really went to, since c.to itself may fall
        // between two pixels.
        const pf::Point q = documentPoint(onPixel(c.to));
        c.check(bounds(element), q);
        EXPECT_TRUE(highlightTexts().join(' ').startsWith(QStringLiteral("W:")));
        // The release must commit what the last move showed; a difference between the two would be
        // a jump as the button goes up.
        const pf::Rect preview = bounds(element);
        release(onPixel(c.to), c.modifiers);
        expectNear(bounds(element), preview);
        EXPECT_EQ(undo().undoActionName(), QStringLiteral("Transform"));
        ASSERT_TRUE(undo().undo());
        EXPECT_FALSE(undo().canUndo());
        // Compared without tolerance, because undo has to bring back the original numbers, not
        // recompute them by an inverse resize.
        expectNear(bounds(element), start, 0.0f);
        // Drops the redo step that the undo left, so the next row starts with an empty history.
        undo().removeAllActions();
    }
}

TEST_F(SelectionHandlesTest, AModifierPressedMidDragRecomputesAtOnceWithThePressAspect) {
    const pf::Rect start(100, 100, 200, 100);
    const int element = addRectangle(start);
    // The drag is left open with Control held, so the bounds are a square when the keys change
    // below.
    grabAndDrag(start, 2, {420, 180}, Qt::MetaModifier);
    const pf::Rect square = bounds(element);
    ASSERT_NEAR(square.size.width, square.size.height, 0.01);
    // Shift instead of Control, no move: the ratio kept is the press's 2:1, not the square's.
    key(QEvent::KeyRelease, Qt::Key_Meta, {});
    key(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_NEAR(bounds(element).size.width / bounds(element).size.height, 2.0, 1e-4);
    // The size label stays beside the pointer, not at the event's empty location.
    ASSERT_EQ(canvas().highlightDatabase().size(), 1u);
    EXPECT_NEAR(canvas().highlightDatabase()[0]->p1().x, documentPoint(onPixel({420, 180})).x,
                10.0f);
    screenshot("selection-resize-shift.png");
    release(onPixel({420, 180}), Qt::ShiftModifier);
    EXPECT_NEAR(bounds(element).size.width / bounds(element).size.height, 2.0, 1e-4);
}

TEST_F(SelectionHandlesTest, TwentyResizeStepsAreOneUndoStepAndACancelRestores) {
    const pf::Rect start(100, 100, 200, 100);
    const int element = addRectangle(start);
    // The archived bytes cover the whole document, so they also reveal changes that the bounds
    // alone would not show.
    const QByteArray before = archive();
    grabAndDrag(start, 2, {380, 300}, {}, 20);
    EXPECT_TRUE(database().isDragging());
    // The ruler carries ticks for the drag only: three while it runs and none once the button is
    // up.
    EXPECT_EQ(document->horizontalRulerView()->tickPoints().size(), 3u);
    // The dragged element is kept out of the vertex search for as long as the drag lasts, and the
    // release must put it back.
    EXPECT_TRUE(database().isExcludedFromVertexSearch(element));
    screenshot("selection-resize.png");
    release(onPixel({380, 300}));
    EXPECT_FALSE(database().isDragging());
    EXPECT_FALSE(database().isExcludedFromVertexSearch(element));
    EXPECT_TRUE(document->horizontalRulerView()->tickPoints().empty());
    // A group still open here would take later edits into the same undo step.
    EXPECT_EQ(undo().groupingLevel(), 0);
    const QByteArray after = archive();
    ASSERT_NE(after, before);
    ASSERT_TRUE(undo().undo());
    EXPECT_FALSE(undo().canUndo()) << "the whole resize is one step";
    EXPECT_EQ(archive(), before);
    ASSERT_TRUE(undo().redo());
    EXPECT_EQ(archive(), after);

    undo().removeAllActions();
    grabAndDrag(bounds(element), 0, {40, 40}, {}, 5);
    // Escape arrives with the button still down and no release follows it. The cancel alone must
    // restore the bytes and end the drag, and it is compared with the state after the first
    // resize, not with the original.
    key(QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_EQ(archive(), after);
    EXPECT_FALSE(undo().canUndo());
    EXPECT_FALSE(database().isDragging());
    // A press on a handle released where it was changes nothing.
    const QPointF corner = onPixel(rectHandlePoints(bounds(element))[2]);
    press(corner);
    release(corner);
    EXPECT_EQ(archive(), after);
    EXPECT_FALSE(undo().canUndo());
}

TEST_F(SelectionHandlesTest, DegenerateBoundsNeverGiveNaNUnderAnyModifiers) {
    // Each shape has a size of zero somewhere, where keeping a ratio could divide by zero: the
    // lines on one axis, the dot on both. The group is 150 by 30 itself, but its members have no
    // height.
    const int horizontal = add(line({100, 200}, {300, 200}));
    const int vertical = add(line({400, 100}, {400, 300}));
    const int dot = addRectangle({250, 350, 0, 0});
    plDatabaseGroup::Members members{line({100, 450}, {200, 450}), line({100, 480}, {250, 480})};
    const int group = add(plDatabaseGroup::groupCreateFromElements(members));
    const Qt::KeyboardModifiers choices[] = {
        {}, Qt::ShiftModifier, Qt::AltModifier, Qt::MetaModifier,
        Qt::ShiftModifier | Qt::AltModifier, Qt::AltModifier | Qt::MetaModifier,
        Qt::ShiftModifier | Qt::MetaModifier};
    // The fixed seed repeats the same sequence on a given standard library, so a failing round can
    // be run again. The choice range 0 to 6 must match the seven entries of the modifier table.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> handle(0, 7), choice(0, 6), offset(-120, 120);
    for (int element : {horizontal, vertical, dot, group}) {
        for (int round = 0; round < 12; ++round) {
            SCOPED_TRACE(testing::Message() << "element " << element << " round " << round);
            document->setSelectedElements({element});
            // Read anew in each round because nothing is undone: the resizes add up, and the
            // handles sit on the latest bounds.
            const pf::Rect b = bounds(element);
            const int h = handle(random);
            const pf::Point from = rectHandlePoints(b)[size_t(h)];
            const pf::Point to(from.x + float(offset(random)), from.y + float(offset(random)));
            const Qt::KeyboardModifiers modifiers = choices[choice(random)];
            grabAndDrag(b, h, to, modifiers, 3);
            EXPECT_TRUE(isFinite(bounds(element)));
            // A modifier key recomputes the size without a move, which is a second way to reach
            // the ratio arithmetic.
            key(QEvent::KeyPress, Qt::Key_Shift, modifiers | Qt::ShiftModifier);
            EXPECT_TRUE(isFinite(bounds(element)));
            release(onPixel(to), modifiers | Qt::ShiftModifier);
            // Stops the test at the first bad number, since the next round would start from these
            // bounds.
            ASSERT_TRUE(isFinite(bounds(element)));
        }
    }
}

TEST_F(SelectionHandlesTest, CommandDragRotatesAsOneStepWithItsAngleReadOut) {
    const pf::Rect start(200, 200, 100, 100);
    const int element = addRectangle(start);
    const QByteArray before = archive();
    // From the right middle handle to straight above the centre: a quarter turn.
    const QPointF from = onPixel({300, 250}), above = onPixel({250, 150});
    // Control on the press of a handle starts a rotation where a plain press would resize. Shift
    // joins only with the moves.
    press(from, Qt::ControlModifier);
    for (int i = 1; i <= 4; ++i) {
        const QPointF at = from + (above - from) * i / 4;
        // The read-out is placed from the real cursor position, as the check of its left edge
        // shows, so the cursor has to be moved along with the synthetic events.
        QCursor::setPos(canvas().mapToGlobal(at).toPoint());
        move(at, Qt::ControlModifier | Qt::ShiftModifier);
    }
    ASSERT_TRUE(tool().rotatingHandle());
    TooltipWindow* readOut = tool().angleReadOut();
    ASSERT_NE(readOut, nullptr);
    EXPECT_TRUE(readOut->isVisible());
    // Angles count from x towards y of the y-down page: a turn up the screen reads 270.
    EXPECT_EQ(readOut->tooltip().string(), QStringLiteral("Angle 270.0°"));
    EXPECT_EQ(readOut->geometry().left(), QCursor::pos().x() + 20);
    screenshot("selection-rotate.png");
    release(above, Qt::ControlModifier | Qt::ShiftModifier);
    // The release takes the read-out away, so the pointer kept above must not be used from here
    // on.
    EXPECT_EQ(tool().angleReadOut(), nullptr);
    expectNear(bounds(element), start, 0.01f); // a square turned a quarter covers itself
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Rotate"));
    ASSERT_TRUE(undo().undo());
    EXPECT_FALSE(undo().canUndo()) << "the whole rotation is one step";
    EXPECT_EQ(archive(), before);
}

TEST_F(SelectionHandlesTest, ARotatedStarBecomesAPlainPathAndACancelRestoresIt) {
    const int star = add(plDatabaseShape::shapeCreate(5, {200, 200, 100, 100},
                                                      document->defaultAttribute(),
                                                      document->sharedElementExtra()));
    // typeid compares the exact dynamic type, whereas a cast to a base class would also succeed
    // for a derived one.
    ASSERT_EQ(typeid(*database().getElement(star)), typeid(plDatabaseShapeStar));
    const QByteArray before = archive();
    const pf::Rect b = bounds(star);
    const QPointF from = onPixel(rectHandlePoints(b)[6]);
    press(from, Qt::ControlModifier);
    move(onPixel({250, 120}), Qt::ControlModifier);
    // The element is replaced during the drag, at the first move, and not only at the release. The
    // cancel must therefore bring back the star object as well as its outline.
    EXPECT_EQ(typeid(*database().getElement(star)), typeid(plDatabaseShape));
    key(QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_EQ(archive(), before);
    EXPECT_EQ(tool().angleReadOut(), nullptr);

    // The same press point can be used again because the cancel put the star back where it was.
    press(from, Qt::ControlModifier);
    move(onPixel({250, 120}), Qt::ControlModifier);
    release(onPixel({250, 120}), Qt::ControlModifier);
    EXPECT_EQ(typeid(*database().getElement(star)), typeid(plDatabaseShape));
    ASSERT_TRUE(undo().undo());
    EXPECT_FALSE(undo().canUndo());
    EXPECT_EQ(archive(), before);
}

TEST_F(SelectionHandlesTest, RotatingAPointSizedElementTurnsNothingWhileThePointerIsOnTheCentre) {
    // Placed on a whole pixel, so the pointer can stand exactly on its centre.
    const pf::Point at = documentPoint(QPointF(400, 300));
    const int dot = addRectangle({at.x, at.y, 0, 0});
    const QByteArray before = archive();
    const QPointF centre(400, 300);
    // Compared exactly on purpose: a pointer even slightly off the centre would have a direction,
    // and the case under test is the one where it has none.
    ASSERT_EQ(documentPoint(centre).x, bounds(dot).origin.x + bounds(dot).size.width / 2);
    ASSERT_EQ(documentPoint(centre).y, bounds(dot).origin.y + bounds(dot).size.height / 2);
    press(centre, Qt::ControlModifier);
    // The move starts the rotation, but with the pointer on the centre there is no angle to
    // measure. The tool is rotating, yet it shows no read-out and the release records nothing.
    move(centre, Qt::ControlModifier);
    ASSERT_TRUE(tool().rotatingHandle());
    EXPECT_EQ(tool().angleReadOut(), nullptr);
    release(centre, Qt::ControlModifier);
    EXPECT_FALSE(undo().canUndo());
    EXPECT_EQ(archive(), before);
    EXPECT_TRUE(isFinite(bounds(dot)));
}
