// Keys, clicks and the wheel made by the X server, as a user's keyboard and mouse make them (the
// XTest extension): a key goes to the window the server and its window manager gave the focus,
// through Qt's X11 key bindings; a click activates the window it falls on. Only on the xcb
// platform. Each call returns once the program has taken the events.
#pragma once

#include <QPoint>
#include <QString>
#include <Qt>

namespace pwtest {

class XServerInput {
public:
    // Whether the program runs on an X server.
    static bool available();

    // `key` (a Qt::Key) pressed and released with `modifiers` held, as the keyboard types it.
    static void typeKey(int key, Qt::KeyboardModifiers modifiers = {});
    // Each character typed on its key.
    static void typeText(const QString& text);

    // The pointer moved to `global` (screen pixels) and there the button pressed and released.
    static void click(QPoint global, Qt::MouseButton button = Qt::LeftButton);
    static void moveTo(QPoint global);
    // The pointer moved to `global` and there the left button pressed, or let go: a drag is a
    // press, moves and a release.
    static void press(QPoint global);
    static void release(QPoint global);
    // The wheel turned `notches` away from the user (negative: towards) over `global`.
    static void scroll(QPoint global, int notches);

    // Returns once the program has taken every event the X server sent it before the call.
    static void waitUntilTaken();
};

} // namespace pwtest
