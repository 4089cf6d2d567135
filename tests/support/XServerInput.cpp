// Input made by the X server through XTest, on a connection of the tests' own. Once the server's
// pointer or keymap shows the input, its events are on their way to the program; a message sent
// after that reaches the program behind them, and once it has, the program has taken them.
#include "tests/support/XServerInput.h"

#include "tests/support/TestSupport.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace pwtest {

namespace {

Display* display() {
    static Display* const opened = XOpenDisplay(nullptr);
    return opened;
}

Atom markerAtom() {
    static const Atom atom = XInternAtom(display(), "PW_TEST_INPUT_TAKEN", False);
    return atom;
}

// Watches the program's connection for the marker that follows the events.
class MarkerWatch : public QAbstractNativeEventFilter {
public:
    long seen = 0;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (client->type != markerAtom())
            return false;
        seen = long(client->data.data32[0]);
        return true;
    }
};

} // namespace

// Sends the marker to a window of the program's own and waits for it: every event made before
// has then been taken, and the key or click is handled by the event loop's next turn.
void XServerInput::waitUntilTaken() {
    static MarkerWatch* const watch = [] {
        auto* made = new MarkerWatch;
        QCoreApplication::instance()->installNativeEventFilter(made);
        return made;
    }();
    static QWindow* const receiver = [] {
        auto* made = new QWindow;
        made->create();
        return made;
    }();
    static long sent = 0;
    XEvent marker{};
    marker.xclient.type = ClientMessage;
    marker.xclient.window = Window(receiver->winId());
    marker.xclient.message_type = markerAtom();
    marker.xclient.format = 32;
    marker.xclient.data.l[0] = ++sent;
    XSendEvent(display(), marker.xclient.window, False, NoEventMask, &marker);
    XFlush(display());
    const long expected = sent;
    EXPECT_TRUE(waitFor([&] { return watch->seen == expected; }, 10000))
        << "the program did not take the input";
    QCoreApplication::processEvents();
}

namespace {

// The server queues the input XTest makes and may answer a later request before it has handed
// that input out: the marker could overtake it. Once the server's own pointer shows the input,
// its events have been handed out, ahead of any marker sent now.
void waitUntilPointerIs(QPoint global, std::optional<bool> buttonDown, unsigned button = 1) {
    const auto arrived = [&] {
        Window root = 0;
        Window child = 0;
        int rootX = 0;
        int rootY = 0;
        int windowX = 0;
        int windowY = 0;
        unsigned mask = 0;
        XQueryPointer(display(), DefaultRootWindow(display()), &root, &child, &rootX, &rootY,
                      &windowX, &windowY, &mask);
        return rootX == global.x() && rootY == global.y() &&
               (!buttonDown || ((mask & (Button1Mask << (button - 1))) != 0) == *buttonDown);
    };
    EXPECT_TRUE(waitFor(arrived, 10000)) << "the X server did not make the pointer's input";
}

KeySym keysymOf(int key) {
    static const std::pair<int, KeySym> named[] = {
        {Qt::Key_Escape, XK_Escape},  {Qt::Key_Tab, XK_Tab},
        {Qt::Key_Backtab, XK_Tab},    {Qt::Key_Backspace, XK_BackSpace},
        {Qt::Key_Return, XK_Return},  {Qt::Key_Enter, XK_KP_Enter},
        {Qt::Key_Insert, XK_Insert},  {Qt::Key_Delete, XK_Delete},
        {Qt::Key_Home, XK_Home},      {Qt::Key_End, XK_End},
        {Qt::Key_Left, XK_Left},      {Qt::Key_Up, XK_Up},
        {Qt::Key_Right, XK_Right},    {Qt::Key_Down, XK_Down},
        {Qt::Key_PageUp, XK_Page_Up}, {Qt::Key_PageDown, XK_Page_Down},
        {Qt::Key_Shift, XK_Shift_L},  {Qt::Key_Control, XK_Control_L},
        {Qt::Key_Alt, XK_Alt_L},      {Qt::Key_Meta, XK_Super_L},
        {Qt::Key_Space, XK_space},    {Qt::Key_Menu, XK_Menu},
    };
    for (const auto& [qtKey, keysym] : named)
        if (qtKey == key)
            return keysym;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return XK_F1 + KeySym(key - Qt::Key_F1);
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return XK_a + KeySym(key - Qt::Key_A);
    // The other keys of the Latin-1 range are their characters.
    if (key > 0x20 && key <= 0xff)
        return KeySym(key);
    return NoSymbol;
}

KeySym keysymOf(QChar character) {
    const char16_t code = character.unicode();
    if (code == u'\n')
        return XK_Return;
    if (code == u'\t')
        return XK_Tab;
    return code <= 0xff ? KeySym(code) : KeySym(0x01000000 | code);
}

void fakeKey(KeySym keysym, bool down) {
    XTestFakeKeyEvent(display(), XKeysymToKeycode(display(), keysym), down, CurrentTime);
}

// Like the pointer's, the keys' input is handed out once the server's keymap shows it.
void waitUntilKeysAre(const std::vector<KeySym>& keys, bool down) {
    const auto arrived = [&] {
        char keymap[32] = {};
        XQueryKeymap(display(), keymap);
        for (KeySym key : keys) {
            const KeyCode code = XKeysymToKeycode(display(), key);
            if (((keymap[code / 8] >> (code % 8)) & 1) != int(down))
                return false;
        }
        return true;
    };
    EXPECT_TRUE(waitFor(arrived, 10000)) << "the X server did not make the keys' input";
}

// Presses the keys in order and releases them in reverse, as fingers do.
void chord(const std::vector<KeySym>& keys) {
    for (KeySym key : keys)
        fakeKey(key, true);
    waitUntilKeysAre(keys, true);
    for (auto key = keys.rbegin(); key != keys.rend(); ++key)
        fakeKey(*key, false);
    waitUntilKeysAre(keys, false);
    XServerInput::waitUntilTaken();
}

// The keys that type `keysym` with `modifiers`: Shift is added where the keysym sits on the
// shifted level of its key.
std::vector<KeySym> keysFor(KeySym keysym, Qt::KeyboardModifiers modifiers) {
    std::vector<KeySym> keys;
    const KeyCode code = keysym == NoSymbol ? 0 : XKeysymToKeycode(display(), keysym);
    if (!code) {
        ADD_FAILURE() << "no key of the X server's keyboard types keysym " << keysym;
        return keys;
    }
    if (modifiers & Qt::ControlModifier)
        keys.push_back(XK_Control_L);
    if (modifiers & Qt::AltModifier)
        keys.push_back(XK_Alt_L);
    if (modifiers & Qt::MetaModifier)
        keys.push_back(XK_Super_L);
    const bool shifted = XkbKeycodeToKeysym(display(), code, 0, 0) != keysym;
    if ((modifiers & Qt::ShiftModifier) || shifted)
        keys.push_back(XK_Shift_L);
    keys.push_back(keysym);
    return keys;
}

unsigned buttonOf(Qt::MouseButton button) {
    switch (button) {
    case Qt::RightButton:
        return 3;
    case Qt::MiddleButton:
        return 2;
    default:
        return 1;
    }
}

} // namespace

bool XServerInput::available() {
    return QGuiApplication::platformName() == QLatin1String("xcb") && display();
}

void XServerInput::typeKey(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_Backtab)
        modifiers |= Qt::ShiftModifier;
    const std::vector<KeySym> keys = keysFor(keysymOf(key), modifiers);
    if (!keys.empty())
        chord(keys);
}

void XServerInput::typeText(const QString& text) {
    for (QChar character : text) {
        const std::vector<KeySym> keys = keysFor(keysymOf(character), {});
        if (keys.empty())
            return;
        chord(keys);
    }
}

void XServerInput::moveTo(QPoint global) {
    XTestFakeMotionEvent(display(), -1, global.x(), global.y(), CurrentTime);
    waitUntilPointerIs(global, std::nullopt);
    XServerInput::waitUntilTaken();
}

void XServerInput::click(QPoint global, Qt::MouseButton button) {
    XTestFakeMotionEvent(display(), -1, global.x(), global.y(), CurrentTime);
    XTestFakeButtonEvent(display(), buttonOf(button), True, CurrentTime);
    waitUntilPointerIs(global, true, buttonOf(button));
    XTestFakeButtonEvent(display(), buttonOf(button), False, CurrentTime);
    waitUntilPointerIs(global, false, buttonOf(button));
    XServerInput::waitUntilTaken();
}

void XServerInput::press(QPoint global) {
    XTestFakeMotionEvent(display(), -1, global.x(), global.y(), CurrentTime);
    XTestFakeButtonEvent(display(), buttonOf(Qt::LeftButton), True, CurrentTime);
    waitUntilPointerIs(global, true);
    XServerInput::waitUntilTaken();
}

void XServerInput::release(QPoint global) {
    XTestFakeMotionEvent(display(), -1, global.x(), global.y(), CurrentTime);
    XTestFakeButtonEvent(display(), buttonOf(Qt::LeftButton), False, CurrentTime);
    waitUntilPointerIs(global, false);
    XServerInput::waitUntilTaken();
}

// Buttons 4 and 5 are the wheel's notches away from and towards the user.
void XServerInput::scroll(QPoint global, int notches) {
    XTestFakeMotionEvent(display(), -1, global.x(), global.y(), CurrentTime);
    const unsigned button = notches > 0 ? 4 : 5;
    for (int notch = 0; notch < std::abs(notches); ++notch) {
        XTestFakeButtonEvent(display(), button, True, CurrentTime);
        XTestFakeButtonEvent(display(), button, False, CurrentTime);
    }
    XServerInput::waitUntilTaken();
}

} // namespace pwtest
