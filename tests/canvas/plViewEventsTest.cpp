// Events reaching the canvas widget through Qt (QTest, offscreen): dispatch to the current tool,
// the text editor's clicks, gestures, and the context menu's document point.
#include "tests/canvas/CanvasFakes.h"

#include "platform/services/QtEntryGuard.h"

#include <QMenu>
#include <QSignalSpy>

#include <stdexcept>

using pwtest::ShownCanvas;

namespace {

// Records the key releases that reach a widget.
class KeyReleaseWatch : public QObject {
public:
    // Only counts and never consumes: returning false lets the release go on to the watched widget
    // as if nothing were listening.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease)
            ++releases;
        return false;
    }
    int releases = 0;
};

} // namespace

TEST(plViewEvents, MovesKeysAndModifiersReachTheCurrentTool) {
    ShownCanvas shown;
    QTest::mouseMove(&shown.canvas, QPoint(30, 40));
    // A Shift press arrives as a change of modifiers, not as a key press, so the log below holds a
    // flagsChanged entry for it. The log keeps the order in which the events were sent.
    QTest::keyPress(&shown.canvas, Qt::Key_Shift);
    QTest::keyRelease(&shown.canvas, Qt::Key_A);
    EXPECT_EQ(shown.log, (QStringList{"selection mouseMoved 30,40", "selection flagsChanged 20000",
                                      "selection keyUp 0"}));

    // With the rulers shown, their pointer marks follow in document coordinates.
    shown.document.rulersShown = true;
    // At scale 2 view and document coordinates differ, so a mark placed at the raw view point
    // would fail. The scale is set before the expected point is computed, because the inverse
    // transform depends on it.
    shown.canvas.viewport().setScale(2);
    QTest::mouseMove(&shown.canvas, QPoint(50, 60));
    const pf::Point expected =
        shown.canvas.viewport().inverseViewportTransform().transformPoint(pf::Point(50, 60));
    // Both rulers are handed the whole point, not just the coordinate along their own axis.
    EXPECT_EQ(shown.document.horizontal.cursor, expected);
    EXPECT_EQ(shown.document.vertical.cursor, expected);
}

TEST(plViewEvents, AClickWhileTheTextEditorIsOpenOnlyClosesIt) {
    ShownCanvas shown;
    shown.document.textEditorOpen = true;
    // The hook clears the flag as a closing editor would, so that the second click below finds no
    // editor open.
    shown.tool(shown.canvas.tools().selection).onRemoveTextEditor = [&] {
        shown.document.textEditorOpen = false;
    };
    QTest::mouseClick(&shown.canvas, Qt::LeftButton, {}, QPoint(100, 100));
    // A single click asks for the removal twice and gives the tool neither mouseDown nor mouseUp:
    // no half of the closing click may begin or end an action of the tool.
    EXPECT_EQ(shown.log, (QStringList{"selection removeTextEditor", "selection removeTextEditor"}));

    shown.log.clear();
    QTest::mouseClick(&shown.canvas, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(shown.log, (QStringList{"selection mouseDown 1", "selection mouseUp"}));
}

TEST(plViewEvents, KeyReleasesPassTheToolByWhileTheTextEditorIsOpen) {
    ShownCanvas shown;
    KeyReleaseWatch parent;
    // A key event that a widget ignores is passed by Qt to its parent, which is where the filter
    // waits. The watch is declared after the canvas and dies first; Qt drops a destroyed filter by
    // itself.
    shown.pane.installEventFilter(&parent);
    shown.document.textEditorOpen = true;
    QTest::keyRelease(&shown.canvas, Qt::Key_B);
    EXPECT_TRUE(shown.log.isEmpty());
    EXPECT_EQ(parent.releases, 1);

    // The tool takes it when no editor is open: the parent hears nothing.
    shown.document.textEditorOpen = false;
    shown.tool(shown.canvas.tools().selection).onRemoveTextEditor = {};
    QTest::keyRelease(&shown.canvas, Qt::Key_B);
    EXPECT_EQ(shown.log, QStringList{"selection keyUp 11"});
    // Still the one release from the first half: the tool's keyUp used up the second.
    EXPECT_EQ(parent.releases, 1);
}

TEST(plViewEvents, AGesturesReleaseIsDeliveredOnce) {
    ShownCanvas shown;
    // Makes the tool answer the press by starting a gesture, which then gets the events in the
    // tool's place until it ends.
    shown.tool(shown.canvas.tools().selection).startsGestures = true;
    QSignalSpy running(&shown.canvas, &plView::gestureRunningChanged);
    QTest::mousePress(&shown.canvas, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_TRUE(shown.canvas.isGestureRunning());
    QTest::mouseMove(&shown.canvas, QPoint(140, 130));
    QTest::keyPress(&shown.canvas, Qt::Key_Alt);
    QTest::keyRelease(&shown.canvas, Qt::Key_X); // not the gesture's: swallowed
    QTest::mouseRelease(&shown.canvas, Qt::LeftButton, {}, QPoint(140, 130));
    EXPECT_FALSE(shown.canvas.isGestureRunning());
    // After the press, the move gives 6, the Alt press 12 and the button's release 2. The release
    // of X leaves no entry, and the tool gets no mouseUp once the gesture has had the release.
    EXPECT_EQ(shown.log,
              (QStringList{"selection mouseDown 1", "gesture 6", "gesture 12", "gesture 2"}));
    // One signal when the gesture starts, carrying true, and one when it ends, carrying false.
    ASSERT_EQ(running.size(), 2);
    EXPECT_TRUE(running[0][0].toBool());
    EXPECT_FALSE(running[1][0].toBool());
}

TEST(plViewEvents, EscapeASecondPressOrHidingCancelsAGesture) {
    const struct {
        const char* name;
        std::function<void(ShownCanvas&)> interrupt;
    } cases[] = {
        {"escape", [](ShownCanvas& s) { QTest::keyClick(&s.canvas, Qt::Key_Escape); }},
        {"second press",
         [](ShownCanvas& s) {
             // The left button is still down here, so this press comes in the middle of the drag.
             QTest::mousePress(&s.canvas, Qt::RightButton, {}, QPoint(120, 120));
         }},
        {"window hidden", [](ShownCanvas& s) { s.pane.hide(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a canvas of its own, as an interruption leaves state behind: a hidden
        // pane, or a right button never released.
        ShownCanvas shown;
        shown.tool(shown.canvas.tools().selection).startsGestures = true;
        QTest::mousePress(&shown.canvas, Qt::LeftButton, {}, QPoint(100, 100));
        c.interrupt(shown);
        EXPECT_FALSE(shown.canvas.isGestureRunning());
        // The rest of the drag reaches nobody.
        QTest::mouseMove(&shown.canvas, QPoint(150, 150));
        QTest::mouseRelease(&shown.canvas, Qt::LeftButton, {}, QPoint(150, 150));
        // Exactly one cancellation, and no mouseUp for the tool although its mouseDown was
        // delivered. In the escape case the key's own release is not logged either.
        EXPECT_EQ(shown.log, (QStringList{"selection mouseDown 1", "gesture cancelled"}));
    }
}

TEST(plViewEvents, TheContextMenuRemembersItsPointInDocumentCoordinates) {
    ShownCanvas shown;
    plView& canvas = shown.canvas;
    canvas.contextMenu()->addAction(QStringLiteral("Paste"));
    canvas.viewport().setScale(2);
    // Scale and pan together make the mapping differ in both factor and offset, so leaving out
    // either one would show.
    canvas.viewport().pan({-40, 25});
    const QPoint click(210, 170);
    QTest::mouseClick(&canvas, Qt::RightButton, {}, click);
    // The menu is already open when mouseClick returns, so showing it does not wait in an event
    // loop of its own.
    EXPECT_TRUE(canvas.contextMenu()->isVisible());
    const pf::Point expected =
        canvas.viewport().inverseViewportTransform().transformPoint(pf::Point(210, 170));
    EXPECT_EQ(canvas.contextMenuClickedCoordinates(), expected);
    // At scale 2 with the centre moved: half the distance from the view's centre.
    const pf::Point center = canvas.viewport().centerPoint();
    const pf::Size view = canvas.viewport().viewportSize();
    // Checks the mapping without using the transform: a click 100 units right of the view's centre
    // lies 50 document units right of the centre point.
    EXPECT_NEAR_TOL(expected.x, center.x + (210 - view.width / 2) / 2, 1e-3);
    EXPECT_NEAR_TOL(expected.y, center.y + (170 - view.height / 2) / 2, 1e-3);
    canvas.contextMenu()->close();
    QTest::mouseRelease(&canvas, Qt::RightButton, {}, click);
    EXPECT_TRUE(shown.log.isEmpty()); // the right button is not the tool's
}

TEST(plViewEvents, PressesCountTheirClicks) {
    ShownCanvas shown;
    // Builds the events by hand so that the test, not the speed of the machine, sets the time
    // between clicks.
    const auto send = [&](QEvent::Type type, uint64_t time, QPointF at = {80, 90}) {
        // Qt's buttons argument is the state after the event: the left button is held after a
        // press and up after its release.
        QMouseEvent event(type, at, shown.canvas.mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        event.setTimestamp(time);
        QCoreApplication::sendEvent(&shown.canvas, &event);
    };
    // Qt makes the second press of a double click a double-click event of its own.
    send(QEvent::MouseButtonPress, 1000);
    send(QEvent::MouseButtonRelease, 1050);
    send(QEvent::MouseButtonDblClick, 1150);
    send(QEvent::MouseButtonRelease, 1200);
    send(QEvent::MouseButtonPress, 1300);
    send(QEvent::MouseButtonRelease, 1350);
    send(QEvent::MouseButtonPress, 9000); // too late: a new click
    send(QEvent::MouseButtonRelease, 9050);
    send(QEvent::MouseButtonPress, 9100, {200, 90}); // too far
    // The presses at 1000, 1150 and 1300 follow closely at one place and count 1, 2, 3. The one at
    // 9000 starts again at 1, and so does the one at 9100: only 100 later, but 120 units to the
    // right.
    EXPECT_EQ(
        shown.log.filter("mouseDown"),
        (QStringList{"selection mouseDown 1", "selection mouseDown 2", "selection mouseDown 3",
                     "selection mouseDown 1", "selection mouseDown 1"}));
}

TEST(plViewEvents, AFailingGestureStopsAtTheCanvasAndIsCancelled) {
    class ThrowingGesture : public pwtest::RecordingGesture {
    public:
        using RecordingGesture::RecordingGesture;
        // Only the handling of events throws; the cancellation is inherited and still writes its
        // entry to the log.
        void handleEvent(const pf::InputEvent&) override { throw std::runtime_error("lost"); }
    };
    QStringList failures;
    pf::setFailureReporter([&](const QString&, const QString& message) { failures << message; });
    ShownCanvas shown;
    QTest::mousePress(&shown.canvas, Qt::LeftButton, {}, QPoint(100, 100));
    // The press has gone to the tool as usual, and the gesture is begun by hand, so the move below
    // is the first event it gets.
    shown.canvas.beginGesture(std::make_unique<ThrowingGesture>(shown.log));
    QTest::mouseMove(&shown.canvas, QPoint(130, 130));
    // The reporter holds a reference to the local list, so it must be taken out before the test
    // returns.
    pf::setFailureReporter({});
    // The exception was reported once and did not pass through Qt's event dispatch, which is not
    // made to carry exceptions.
    EXPECT_EQ(failures, QStringList{"lost"});
    EXPECT_FALSE(shown.canvas.isGestureRunning());
    EXPECT_EQ(shown.log.last(), "gesture cancelled");
}
