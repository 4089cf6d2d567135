// One input event of a view, in the platform's vocabulary: event types and masks, modifier
// masks, key codes, click counts and scroll and magnify deltas, built from Qt's events.
#pragma once

#include "platform/graphics/Point.h"

#include <QString>

#include <cstdint>

class QKeyEvent;
class QMouseEvent;
class QNativeGestureEvent;
class QWheelEvent;

namespace pf {

// The platform's event type numbers; tool code tells events apart by them.
enum class EventType : int {
    LeftMouseDown = 1,
    LeftMouseUp = 2,
    RightMouseDown = 3,
    RightMouseUp = 4,
    MouseMoved = 5,
    LeftMouseDragged = 6,
    RightMouseDragged = 7,
    KeyDown = 10,
    KeyUp = 11,
    FlagsChanged = 12,
    ScrollWheel = 22,
    OtherMouseDown = 25,
    OtherMouseUp = 26,
    OtherMouseDragged = 27,
    Magnify = 30,
};

// A mask of event types is the sum of 1 << type: mouse up, dragged and flags changed is 4164.
constexpr uint64_t eventMaskFromType(EventType type) {
    return uint64_t(1) << static_cast<int>(type);
}
constexpr bool eventMaskContains(uint64_t mask, EventType type) {
    return (mask & eventMaskFromType(type)) != 0;
}

// Modifier masks of the platform. Qt's Ctrl is the Command key, Alt the Option key and Meta
// (the Super key) the Control key; keypad keys carry NumericPad.
enum EventModifierFlags : unsigned {
    ShiftKeyMask = 0x20000,
    ControlKeyMask = 0x40000,
    OptionKeyMask = 0x80000,
    CommandKeyMask = 0x100000,
    NumericPadKeyMask = 0x200000,
    DeviceIndependentModifierFlagsMask = 0xffff0000,
};

// The platform's virtual key codes of the keys the program reads; a key the platform numbers
// by its place on the keyboard gets the number of that place on a US keyboard.
enum KeyCode : unsigned short {
    KeyCodeReturn = 36,
    KeyCodeTab = 48,
    KeyCodeSpace = 49,
    KeyCodeDelete = 51, // backspace
    KeyCodeEscape = 53,
    KeyCodeKeypadEnter = 76,
    KeyCodeHome = 115,
    KeyCodePageUp = 116,
    KeyCodeForwardDelete = 117,
    KeyCodeEnd = 119,
    KeyCodePageDown = 121,
    KeyCodeLeftArrow = 123,
    KeyCodeRightArrow = 124,
    KeyCodeDownArrow = 125,
    KeyCodeUpArrow = 126,
    KeyCodeUnknown = 0xffff, // a key the platform has no code for
};

// Locations are in the receiving view's coordinates: y grows downwards, one unit per logical
// pixel. Scroll deltas are in points with the platform's signs (positive deltaY: the wheel
// turned away from the user, the content should move down); one notch of a wheel is 10 points,
// a touchpad's pixel deltas are taken as points. deltaZ of a magnify event is the change of
// magnification in percent (a pinch that enlarges by 5 % gives 5).
class InputEvent {
public:
    InputEvent() = default;
    InputEvent(EventType type, Point location, unsigned modifierFlags = 0);

    // Mouse buttons: presses, releases, moves and drags. A press gets `clickCount` (a double
    // click is a press with 2), and so does a release (the count of the press it ends); a move with the left button held is a drag; the right button
    // gives the right-mouse types, the middle one the other-mouse types. Nothing (a
    // default-constructed event, type 0) for other events.
    static InputEvent fromMouseEvent(const QMouseEvent& event, int clickCount = 1);
    // Key presses and releases. A press or release of a modifier key is a flags-changed event
    // whose flags already hold the new state; an auto-repeated release is nothing.
    static InputEvent fromKeyEvent(const QKeyEvent& event);
    static InputEvent fromWheelEvent(const QWheelEvent& event);
    // Pinch gestures become magnify events; other gestures give nothing.
    static InputEvent fromNativeGestureEvent(const QNativeGestureEvent& event);

    // The platform's modifier flags for Qt's modifiers.
    static unsigned modifierFlagsFromQt(int qtModifiers);
    // The platform's key code for a Qt key, or KeyCodeUnknown.
    static unsigned short keyCodeFromQt(int qtKey, bool keypad);

    bool isNull() const { return _type == EventType{}; }
    EventType type() const { return _type; }
    Point location() const { return _location; }
    unsigned modifierFlags() const { return _modifierFlags; }
    bool hasModifier(unsigned mask) const { return (_modifierFlags & mask) != 0; }
    unsigned short keyCode() const { return _keyCode; }
    const QString& characters() const { return _characters; }
    bool isARepeat() const { return _isARepeat; }
    int clickCount() const { return _clickCount; }
    double deltaX() const { return _deltaX; }
    double deltaY() const { return _deltaY; }
    double deltaZ() const { return _deltaZ; }
    // Milliseconds, from Qt's event time stamp.
    uint64_t timestamp() const { return _timestamp; }

    // For events made in code (tests, synthesised events).
    void setLocation(Point location) { _location = location; }
    void setKeyCode(unsigned short keyCode) { _keyCode = keyCode; }
    void setCharacters(const QString& characters) { _characters = characters; }
    void setClickCount(int clickCount) { _clickCount = clickCount; }
    void setDeltas(double deltaX, double deltaY, double deltaZ = 0.0);
    void setTimestamp(uint64_t timestamp) { _timestamp = timestamp; }

private:
    EventType _type{};
    Point _location;
    unsigned _modifierFlags = 0;
    unsigned short _keyCode = KeyCodeUnknown;
    QString _characters;
    bool _isARepeat = false;
    int _clickCount = 0;
    double _deltaX = 0.0;
    double _deltaY = 0.0;
    double _deltaZ = 0.0;
    uint64_t _timestamp = 0;
};

} // namespace pf
