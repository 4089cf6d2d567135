// Input events from Qt's mouse, key, wheel and gesture events.
#include "platform/events/InputEvent.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QWheelEvent>

#include <algorithm>
#include <unordered_map>

namespace pf {

namespace {

// Qt reports a wheel in eighths of a degree, 120 to the notch.
constexpr double AngleUnitsPerNotch = 120.0;
// Together with the constant above this turns wheel angles into points: 120 units give 10 points,
// and a finer step of 15 units gives 1.25.
constexpr double PointsPerNotch = 10.0;

// Key codes of the modifier keys themselves, sent with flags-changed events.
constexpr unsigned short KeyCodeCommand = 55;
constexpr unsigned short KeyCodeShift = 56;
constexpr unsigned short KeyCodeOption = 58;
constexpr unsigned short KeyCodeControl = 59;

// The casts are explicit because brace initialisation rejects narrowing from double to float.
// Large coordinates lose precision here.
Point pointFrom(QPointF p) {
    return {static_cast<float>(p.x()), static_cast<float>(p.y())};
}

// The flag a modifier key stands for, with its key code; 0 for other keys.
unsigned modifierOfKey(int qtKey, unsigned short* keyCode) {
    switch (qtKey) {
    case Qt::Key_Shift:
        *keyCode = KeyCodeShift;
        return ShiftKeyMask;
    // The flag and the key code have to agree with modifierFlagsFromQt(), which maps the same Qt
    // modifier to Command. Changing one without the other would make a key press and the events
    // that follow it disagree.
    case Qt::Key_Control:
        *keyCode = KeyCodeCommand;
        return CommandKeyMask;
    case Qt::Key_Alt:
        *keyCode = KeyCodeOption;
        return OptionKeyMask;
    // Qt may report the Super key as Meta or as one of the two Super keys, so all three give the
    // same code and flag.
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        *keyCode = KeyCodeControl;
        return ControlKeyMask;
    // The key code is left as it was, so a caller may read it only after a result other than 0.
    default:
        return 0;
    }
}

// The table is built on the first call and returned by reference. Every call gives the same map,
// so an iterator from one call may be compared with the end() of another, as keyCodeFromQt() does.
const std::unordered_map<int, unsigned short>& mainKeyCodes() {
    // Code 0 is a real key here (A), so a failed lookup cannot be told by 0 and needs
    // KeyCodeUnknown.
    static const std::unordered_map<int, unsigned short> codes{
        {Qt::Key_A, 0},
        {Qt::Key_S, 1},
        {Qt::Key_D, 2},
        {Qt::Key_F, 3},
        {Qt::Key_H, 4},
        {Qt::Key_G, 5},
        {Qt::Key_Z, 6},
        {Qt::Key_X, 7},
        {Qt::Key_C, 8},
        {Qt::Key_V, 9},
        {Qt::Key_B, 11},
        {Qt::Key_Q, 12},
        {Qt::Key_W, 13},
        {Qt::Key_E, 14},
        {Qt::Key_R, 15},
        {Qt::Key_Y, 16},
        {Qt::Key_T, 17},
        {Qt::Key_O, 31},
        {Qt::Key_U, 32},
        {Qt::Key_I, 34},
        {Qt::Key_P, 35},
        {Qt::Key_L, 37},
        {Qt::Key_J, 38},
        {Qt::Key_K, 40},
        {Qt::Key_N, 45},
        {Qt::Key_M, 46},
        // Digits and their shifted symbols share a key.
        {Qt::Key_1, 18},
        {Qt::Key_Exclam, 18},
        {Qt::Key_2, 19},
        {Qt::Key_At, 19},
        {Qt::Key_3, 20},
        {Qt::Key_NumberSign, 20},
        {Qt::Key_4, 21},
        {Qt::Key_Dollar, 21},
        {Qt::Key_6, 22},
        {Qt::Key_AsciiCircum, 22},
        {Qt::Key_5, 23},
        {Qt::Key_Percent, 23},
        {Qt::Key_9, 25},
        {Qt::Key_ParenLeft, 25},
        {Qt::Key_7, 26},
        {Qt::Key_Ampersand, 26},
        {Qt::Key_8, 28},
        {Qt::Key_Asterisk, 28},
        {Qt::Key_0, 29},
        {Qt::Key_ParenRight, 29},
        {Qt::Key_Equal, 24},
        {Qt::Key_Plus, 24},
        {Qt::Key_Minus, 27},
        {Qt::Key_Underscore, 27},
        {Qt::Key_BracketRight, 30},
        {Qt::Key_BraceRight, 30},
        {Qt::Key_BracketLeft, 33},
        {Qt::Key_BraceLeft, 33},
        {Qt::Key_Apostrophe, 39},
        {Qt::Key_QuoteDbl, 39},
        {Qt::Key_Semicolon, 41},
        {Qt::Key_Colon, 41},
        {Qt::Key_Backslash, 42},
        {Qt::Key_Bar, 42},
        {Qt::Key_Comma, 43},
        {Qt::Key_Less, 43},
        {Qt::Key_Slash, 44},
        {Qt::Key_Question, 44},
        {Qt::Key_Period, 47},
        {Qt::Key_Greater, 47},
        {Qt::Key_QuoteLeft, 50},
        {Qt::Key_AsciiTilde, 50},
        // Keys that are not characters.
        {Qt::Key_Return, KeyCodeReturn},
        {Qt::Key_Enter, KeyCodeKeypadEnter},
        {Qt::Key_Tab, KeyCodeTab},
        {Qt::Key_Backtab, KeyCodeTab},
        {Qt::Key_Space, KeyCodeSpace},
        {Qt::Key_Backspace, KeyCodeDelete},
        {Qt::Key_Escape, KeyCodeEscape},
        {Qt::Key_Delete, KeyCodeForwardDelete},
        {Qt::Key_Home, KeyCodeHome},
        {Qt::Key_End, KeyCodeEnd},
        {Qt::Key_PageUp, KeyCodePageUp},
        {Qt::Key_PageDown, KeyCodePageDown},
        {Qt::Key_Left, KeyCodeLeftArrow},
        {Qt::Key_Right, KeyCodeRightArrow},
        {Qt::Key_Down, KeyCodeDownArrow},
        {Qt::Key_Up, KeyCodeUpArrow},
        {Qt::Key_Help, 114},
        {Qt::Key_F1, 122},
        {Qt::Key_F2, 120},
        {Qt::Key_F3, 99},
        {Qt::Key_F4, 118},
        {Qt::Key_F5, 96},
        {Qt::Key_F6, 97},
        {Qt::Key_F7, 98},
        {Qt::Key_F8, 100},
        {Qt::Key_F9, 101},
        {Qt::Key_F10, 109},
        {Qt::Key_F11, 103},
        {Qt::Key_F12, 111},
        {Qt::Key_Shift, KeyCodeShift},
        {Qt::Key_Control, KeyCodeCommand},
        {Qt::Key_Alt, KeyCodeOption},
        {Qt::Key_Meta, KeyCodeControl},
    };
    return codes;
}

// The keys whose code depends on being on the keypad: Qt::Key_1 is 83 here and 18 in the main
// table. Keys not listed here are looked up in the main table.
const std::unordered_map<int, unsigned short>& keypadKeyCodes() {
    static const std::unordered_map<int, unsigned short> codes{
        {Qt::Key_Period, 65}, {Qt::Key_Asterisk, 67}, {Qt::Key_Plus, 69},
        {Qt::Key_Clear, 71},  {Qt::Key_Slash, 75},    {Qt::Key_Enter, KeyCodeKeypadEnter},
        {Qt::Key_Minus, 78},  {Qt::Key_Equal, 81},    {Qt::Key_0, 82},
        {Qt::Key_1, 83},      {Qt::Key_2, 84},        {Qt::Key_3, 85},
        {Qt::Key_4, 86},      {Qt::Key_5, 87},        {Qt::Key_6, 88},
        {Qt::Key_7, 89},      {Qt::Key_8, 91},        {Qt::Key_9, 92},
    };
    return codes;
}

} // namespace

// A press made in code counts as a single click without further setting; other types start at 0,
// releases included. fromMouseEvent() relies on this to recognise a press by its count.
InputEvent::InputEvent(EventType type, Point location, unsigned modifierFlags)
    : _type(type), _location(location), _modifierFlags(modifierFlags) {
    const bool press = type == EventType::LeftMouseDown || type == EventType::RightMouseDown ||
                       type == EventType::OtherMouseDown;
    _clickCount = press ? 1 : 0;
}

// Each Qt bit is translated on its own and the results are joined: Ctrl with Shift gives 0x100000
// | 0x20000 = 0x120000. Qt modifiers not tested here are dropped.
unsigned InputEvent::modifierFlagsFromQt(int qtModifiers) {
    unsigned flags = 0;
    if (qtModifiers & Qt::ShiftModifier)
        flags |= ShiftKeyMask;
    if (qtModifiers & Qt::ControlModifier)
        flags |= CommandKeyMask;
    if (qtModifiers & Qt::AltModifier)
        flags |= OptionKeyMask;
    if (qtModifiers & Qt::MetaModifier)
        flags |= ControlKeyMask;
    if (qtModifiers & Qt::KeypadModifier)
        flags |= NumericPadKeyMask;
    return flags;
}

unsigned short InputEvent::keyCodeFromQt(int qtKey, bool keypad) {
    if (keypad) {
        const auto found = keypadKeyCodes().find(qtKey);
        // A miss is not the end: with Num Lock off the keypad sends keys such as Qt::Key_Left,
        // which only the main table has, and these get the code of the ordinary arrow key.
        if (found != keypadKeyCodes().end())
            return found->second;
    }
    const auto found = mainKeyCodes().find(qtKey);
    // The cast gives both branches the same type, so the result stays an unsigned short instead of
    // being promoted to int.
    return found == mainKeyCodes().end() ? static_cast<unsigned short>(KeyCodeUnknown)
                                         : found->second;
}

// Picks the type from the kind of event and the button, then fills in place, modifiers, click
// count and time. Buttons other than left and right all count as other.
InputEvent InputEvent::fromMouseEvent(const QMouseEvent& event, int clickCount) {
    const Qt::MouseButton button = event.button();
    EventType type{};
    switch (event.type()) {
    // Qt sends a double-click event in place of the second press, so both are presses here and
    // only the click count tells them apart.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        type = button == Qt::LeftButton    ? EventType::LeftMouseDown
               : button == Qt::RightButton ? EventType::RightMouseDown
                                           : EventType::OtherMouseDown;
        break;
    case QEvent::MouseButtonRelease:
        type = button == Qt::LeftButton    ? EventType::LeftMouseUp
               : button == Qt::RightButton ? EventType::RightMouseUp
                                           : EventType::OtherMouseUp;
        break;
    // A move has no button of its own, so button() is of no use and the held buttons decide. Left
    // is tested first: with left and right both held, the move is a left drag.
    case QEvent::MouseMove:
        type = event.buttons() & Qt::LeftButton    ? EventType::LeftMouseDragged
               : event.buttons() & Qt::RightButton ? EventType::RightMouseDragged
               : event.buttons() != Qt::NoButton   ? EventType::OtherMouseDragged
                                                   : EventType::MouseMoved;
        break;
    default:
        return {};
    }
    InputEvent result(type, pointFrom(event.position()),
                      modifierFlagsFromQt(int(event.modifiers())));
    // A release carries the count of the press it ends, as a press does: a double click is
    // told apart at mouse-up too.
    const bool release = event.type() == QEvent::MouseButtonRelease;
    // A count above 0 at this point means a press. The floor of 1 keeps a press or release from
    // having no clicks: 0 becomes 1, 2 stays 2. Moves and drags keep 0.
    if (result._clickCount > 0 || release)
        result._clickCount = std::max(1, clickCount);
    result._timestamp = event.timestamp();
    return result;
}

// Modifier keys are sorted out first, because they become flags-changed events and carry neither
// characters nor a repeat mark.
InputEvent InputEvent::fromKeyEvent(const QKeyEvent& event) {
    const bool press = event.type() == QEvent::KeyPress;
    if (!press && event.type() != QEvent::KeyRelease)
        return {};
    unsigned flags = modifierFlagsFromQt(int(event.modifiers()));
    unsigned short modifierKeyCode = 0;
    if (const unsigned modifier = modifierOfKey(event.key(), &modifierKeyCode)) {
        // Qt may or may not count the key in the modifiers of its own press or release.
        flags = press ? (flags | modifier) : (flags & ~modifier);
        InputEvent result(EventType::FlagsChanged, {}, flags);
        result._keyCode = modifierKeyCode;
        result._timestamp = event.timestamp();
        return result;
    }
    // While a key is held, Qt can send pairs of release and press. Dropping these releases leaves
    // a run of key-down events marked as repeats and one key-up at the real end.
    if (!press && event.isAutoRepeat())
        return {};
    // Key events have no position, so the location is left at its default.
    InputEvent result(press ? EventType::KeyDown : EventType::KeyUp, {}, flags);
    // The keypad bit chooses the table; without it keypad digits would get the codes of the digit
    // row.
    result._keyCode = keyCodeFromQt(event.key(), event.modifiers() & Qt::KeypadModifier);
    result._characters = event.text();
    result._isARepeat = event.isAutoRepeat();
    result._timestamp = event.timestamp();
    return result;
}

InputEvent InputEvent::fromWheelEvent(const QWheelEvent& event) {
    InputEvent result(EventType::ScrollWheel, pointFrom(event.position()),
                      modifierFlagsFromQt(int(event.modifiers())));
    const QPoint pixels = event.pixelDelta();
    // Pixel deltas win when the device gives them, as they are already in the unit wanted. A plain
    // wheel usually leaves them null, and the angle is converted instead.
    if (!pixels.isNull()) {
        result._deltaX = pixels.x();
        result._deltaY = pixels.y();
    } else {
        // Dividing by a double keeps fractions: -60 units give -0.5 notch and so -5 points, where
        // integer division would give 0.
        result._deltaX = event.angleDelta().x() / AngleUnitsPerNotch * PointsPerNotch;
        result._deltaY = event.angleDelta().y() / AngleUnitsPerNotch * PointsPerNotch;
    }
    result._timestamp = event.timestamp();
    return result;
}

InputEvent InputEvent::fromNativeGestureEvent(const QNativeGestureEvent& event) {
    // Rotations, swipes and the begin and end marks of a gesture stop here, so a pinch reaches the
    // view only as its changes of scale.
    if (event.gestureType() != Qt::ZoomNativeGesture)
        return {};
    InputEvent result(EventType::Magnify, pointFrom(event.position()),
                      modifierFlagsFromQt(int(event.modifiers())));
    // Qt gives the change as a fraction, so 0.05 becomes 5. The other two deltas stay 0.
    result._deltaZ = event.value() * 100.0;
    result._timestamp = event.timestamp();
    return result;
}

// Replaces all three at once: a call that leaves out deltaZ sets it back to 0 through the default
// argument.
void InputEvent::setDeltas(double deltaX, double deltaY, double deltaZ) {
    _deltaX = deltaX;
    _deltaY = deltaY;
    _deltaZ = deltaZ;
}

} // namespace pf
