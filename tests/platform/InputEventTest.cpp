// Input events from Qt's: types, modifier masks, key codes, click counts and deltas.
#include "platform/events/InputEvent.h"

#include "tests/support/TestSupport.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QWheelEvent>

using pf::EventType;
using pf::InputEvent;

// Converts hand-made Qt events and modifier sets with InputEvent's static functions and compares
// the results with the types, masks and key codes AppKit uses. The tests share no state, and no
// window or event loop takes part. Most cases sit in tables, where a trace tells which row failed.
// Two conversions, an auto-repeated key release and a rotation, must end in a null event.
TEST(InputEvent, ModifiersMapToThePlatformsMasks) {
    // A type's mask is one bit at the type's number: 1 << 2, 1 << 6 and 1 << 12 give 4 + 64 + 4096
    // = 4164.
    EXPECT_EQ(pf::eventMaskFromType(EventType::LeftMouseUp) |
                  pf::eventMaskFromType(EventType::LeftMouseDragged) |
                  pf::eventMaskFromType(EventType::FlagsChanged),
              4164u);
    const struct {
        Qt::KeyboardModifiers qt;
        unsigned flags;
    } cases[] = {
        {Qt::ShiftModifier, 0x20000},
        {Qt::ControlModifier, 0x100000}, // Command
        {Qt::AltModifier, 0x80000},      // Option
        {Qt::MetaModifier, 0x40000},     // Control
        {Qt::ShiftModifier | Qt::AltModifier, 0xa0000},
        {Qt::NoModifier, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.qt));
        EXPECT_EQ(InputEvent::modifierFlagsFromQt(int(c.qt)), c.flags);
    }
}

TEST(InputEvent, KeysGetThePlatformsKeyCodes) {
    // A code stands for a physical key, not a character: Key_Exclam gives 18, the top row's 1 key,
    // while KeypadModifier takes Key_1 to 83. Key_A's code is 0, so 0 cannot mean "no code";
    // Key_MediaPlay gives 0xffff.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        unsigned short code;
    } cases[] = {
        {Qt::Key_Escape, {}, 53},
        {Qt::Key_Return, {}, 36},
        {Qt::Key_Enter, Qt::KeypadModifier, 76},
        {Qt::Key_Backspace, {}, 51},
        {Qt::Key_Delete, {}, 117},
        {Qt::Key_Left, {}, 123},
        {Qt::Key_Up, {}, 126},
        {Qt::Key_A, {}, 0},
        {Qt::Key_Exclam, Qt::ShiftModifier, 18},
        {Qt::Key_1, Qt::KeypadModifier, 83},
        {Qt::Key_MediaPlay, {}, 0xffff},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        QKeyEvent release(QEvent::KeyRelease, c.key, c.modifiers);
        const InputEvent event = InputEvent::fromKeyEvent(release);
        EXPECT_EQ(event.type(), EventType::KeyUp);
        EXPECT_EQ(event.keyCode(), c.code);
    }
}

TEST(InputEvent, ModifierKeysAreFlagsChangesWithTheNewState) {
    // Qt may leave the key out of its own press's modifiers; the event carries it anyway.
    const InputEvent press =
        InputEvent::fromKeyEvent(QKeyEvent(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier));
    EXPECT_EQ(press.type(), EventType::FlagsChanged);
    EXPECT_EQ(press.modifierFlags(), unsigned(pf::ShiftKeyMask));
    const InputEvent release = InputEvent::fromKeyEvent(
        QKeyEvent(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier | Qt::ShiftModifier));
    EXPECT_EQ(release.type(), EventType::FlagsChanged);
    // Qt's modifiers still hold Alt as Alt is released. The event tells the state afterwards, so
    // the key is taken out: Alt | Shift leaves Shift.
    EXPECT_EQ(release.modifierFlags(), unsigned(pf::ShiftKeyMask));
    // An auto-repeated release is no event; its press is a repeated key-down.
    const QKeyEvent repeated(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, "x", true);
    EXPECT_TRUE(InputEvent::fromKeyEvent(repeated).isNull());
}

TEST(InputEvent, MouseTypesClickCountsAndLocations) {
    const QPointF at(12.5, 40);
    // A press or release is told by its button, but a move has NoButton there, so the held buttons
    // decide: LeftButton held makes a drag, none held a plain move.
    const struct {
        QEvent::Type qt;
        Qt::MouseButton button;
        Qt::MouseButtons buttons;
        EventType type;
        int clickCount;
    } cases[] = {
        {QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, EventType::LeftMouseDown, 1},
        {QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, EventType::LeftMouseDown, 2},
        // The release of a double click's second press.
        {QEvent::MouseButtonRelease, Qt::LeftButton, {}, EventType::LeftMouseUp, 2},
        {QEvent::MouseMove, Qt::NoButton, {}, EventType::MouseMoved, 0},
        {QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, EventType::LeftMouseDragged, 0},
        {QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, EventType::RightMouseDown, 1},
        {QEvent::MouseButtonRelease, Qt::MiddleButton, {}, EventType::OtherMouseUp, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.type));
        const QMouseEvent qt(c.qt, at, at, c.button, c.buttons, Qt::ShiftModifier);
        // QMouseEvent carries no click count, and a release does not tell that it ends a double
        // click, so the caller passes the number in.
        const InputEvent event = InputEvent::fromMouseEvent(qt, c.clickCount);
        EXPECT_EQ(event.type(), c.type);
        EXPECT_EQ(event.clickCount(), c.clickCount);
        EXPECT_EQ(event.location(), pf::Point(12.5f, 40.0f));
        EXPECT_TRUE(event.hasModifier(pf::ShiftKeyMask));
    }
}

TEST(InputEvent, WheelNotchesAreTenPointsAndPinchesPercent) {
    // Qt counts 120 angle units to a notch, so a delta is the angle divided by 12: -720 gives -60.
    // The last row's angle alone would give 10, but its pixels give -7.
    const struct {
        QPoint pixels, angle;
        double deltaX, deltaY;
    } cases[] = {
        {{}, {0, 120}, 0, 10},      // one notch away from the user
        {{}, {0, -720}, 0, -60},    // a fast turn towards the user
        {{}, {240, 0}, 20, 0},      // a horizontal wheel
        {{3, -7}, {0, 120}, 3, -7}, // a touchpad's pixels win
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle.y());
        const QWheelEvent qt({5, 5}, {5, 5}, c.pixels, c.angle, Qt::NoButton, Qt::AltModifier,
                             Qt::NoScrollPhase, false);
        const InputEvent event = InputEvent::fromWheelEvent(qt);
        EXPECT_EQ(event.type(), EventType::ScrollWheel);
        EXPECT_EQ(event.deltaX(), c.deltaX);
        EXPECT_EQ(event.deltaY(), c.deltaY);
        EXPECT_TRUE(event.hasModifier(pf::OptionKeyMask));
    }

    // A zoom step of 0.05 is five percent, a deltaZ of 5. The tolerance is there because 0.05 has
    // no exact binary form.
    const QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(),
                                    2, {1, 1}, {1, 1}, {1, 1}, 0.05, {});
    const InputEvent magnify = InputEvent::fromNativeGestureEvent(pinch);
    EXPECT_EQ(magnify.type(), EventType::Magnify);
    EXPECT_NEAR_TOL(magnify.deltaZ(), 5.0, 1e-9);
    // A rotation must not pass for a Magnify of some other size; it gives the null event.
    const QNativeGestureEvent turn(Qt::RotateNativeGesture,
                                   QPointingDevice::primaryPointingDevice(), 2, {1, 1}, {1, 1},
                                   {1, 1}, 10, {});
    EXPECT_TRUE(InputEvent::fromNativeGestureEvent(turn).isNull());
}
