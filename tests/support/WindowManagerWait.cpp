// The root window's changes, read on a connection of the tests' own, and the window manager's
// answer to a request of ours: it handles requests in the order the server queued them, so its
// answer comes after everything the program asked of it before.
#include "tests/support/WindowManagerWait.h"

#include "tests/support/XServerInput.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// Qt's events telling that a window showed, hid, was exposed or activated; named before X11's
// headers, whose macros take some of these names.
constexpr QEvent::Type WindowEvents[] = {
    QEvent::Expose,
    QEvent::Show,
    QEvent::Hide,
    QEvent::WindowActivate,
    QEvent::WindowDeactivate,
    QEvent::ActivationChange,
    QEvent::FocusIn,
    QEvent::WindowStateChange,
};

} // namespace

#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace pwtest {

namespace {

struct RootWatch {
    Display* display = nullptr;
    Atom stacking = 0;
    Atom active = 0;
    Atom frameExtents = 0;
    Atom requestFrameExtents = 0;
    // An unmapped window of ours whose frame the window manager is asked about.
    Window probe = 0;
    long changes = 0; // restacks and activations seen so far
    long answers = 0; // the window manager's answers about the probe seen so far
};

RootWatch* rootWatch() {
    static RootWatch* const watch = []() -> RootWatch* {
        Display* display = XServerInput::available() ? XOpenDisplay(nullptr) : nullptr;
        if (!display)
            return nullptr;
        auto* made = new RootWatch{display};
        made->stacking = XInternAtom(display, "_NET_CLIENT_LIST_STACKING", False);
        made->active = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
        made->frameExtents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
        made->requestFrameExtents = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
        const Window root = DefaultRootWindow(display);
        XSelectInput(display, root, PropertyChangeMask);
        made->probe = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(display, made->probe, PropertyChangeMask);
        XSync(display, False);
        return made;
    }();
    return watch;
}

// Takes the events queued on the watch's connection and counts what they show.
void takeEvents(RootWatch& watch) {
    while (XPending(watch.display)) {
        XEvent event;
        XNextEvent(watch.display, &event);
        if (event.type != PropertyNotify || event.xproperty.state != PropertyNewValue)
            continue;
        const Atom atom = event.xproperty.atom;
        if (event.xproperty.window == watch.probe && atom == watch.frameExtents)
            ++watch.answers;
        else if (atom == watch.stacking || atom == watch.active)
            ++watch.changes;
    }
}

// Runs `check` on the next turn of the event loop after each change that may bear on the
// windows: the root window's (any event on the watch's connection) or Qt's window events. It
// also runs four times a second, for a change that comes without such an event.
class ChangeWakeup : public QObject {
public:
    explicit ChangeWakeup(const std::function<void()>& check) {
        _pending.setSingleShot(true);
        _pending.setInterval(0);
        _pending.callOnTimeout(check);
        _backstop.callOnTimeout(check);
        _backstop.start(250);
        QCoreApplication::instance()->installEventFilter(this);
        if (RootWatch* watch = rootWatch()) {
            _root = std::make_unique<QSocketNotifier>(ConnectionNumber(watch->display),
                                                      QSocketNotifier::Read);
            QObject::connect(_root.get(), &QSocketNotifier::activated,
                             [this] { _pending.start(); });
        }
    }
    ~ChangeWakeup() override { QCoreApplication::instance()->removeEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override {
        if (std::find(std::begin(WindowEvents), std::end(WindowEvents), event->type()) !=
            std::end(WindowEvents))
            _pending.start();
        return false;
    }

private:
    QTimer _pending;
    QTimer _backstop;
    std::unique_ptr<QSocketNotifier> _root;
};

// Every request the program made so far has reached the server, which has queued the events
// they make for the window manager.
void roundTripProgram() {
    QCoreApplication::processEvents();
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return;
    xcb_connection_t* connection = x11->connection();
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// Asks the window manager for the probe's frame and waits for its answer.
bool windowManagerAnswered(RootWatch& watch, int safetyNetMs) {
    const long expected = watch.answers + 1;
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = watch.probe;
    request.xclient.message_type = watch.requestFrameExtents;
    request.xclient.format = 32;
    XSendEvent(watch.display, DefaultRootWindow(watch.display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush(watch.display);
    return WindowManagerWait::until([&] { return watch.answers >= expected; }, safetyNetMs);
}

} // namespace

bool WindowManagerWait::until(const std::function<bool()>& condition, int safetyNetMs) {
    RootWatch* const watch = rootWatch();
    const auto holds = [&] {
        if (watch)
            takeEvents(*watch);
        return condition();
    };
    if (holds())
        return true;
    QEventLoop loop;
    bool held = false;
    const ChangeWakeup wakeup([&] {
        if (!held && holds()) {
            held = true;
            loop.quit();
        }
    });
    QTimer::singleShot(safetyNetMs, &loop, &QEventLoop::quit);
    loop.exec();
    return held || holds();
}

bool WindowManagerWait::untilExposed(QWidget& widget, int safetyNetMs) {
    return until(
        [&] {
            const QWindow* window = widget.window()->windowHandle();
            return window && window->isExposed();
        },
        safetyNetMs);
}

bool WindowManagerWait::untilActive(QWidget& widget, int safetyNetMs) {
    const auto active = [&] {
        const QWindow* window = widget.window()->windowHandle();
        return window && window->isActive();
    };
    return untilExposed(widget, safetyNetMs) && until(active, safetyNetMs);
}

bool WindowManagerWait::settled(int safetyNetMs) {
    RootWatch* const watch = rootWatch();
    if (!watch)
        return true;
    const QDeadlineTimer deadline(safetyNetMs);
    while (!deadline.hasExpired()) {
        takeEvents(*watch);
        const long before = watch->changes;
        roundTripProgram();
        if (!windowManagerAnswered(*watch, int(deadline.remainingTime())))
            return false;
        // What the window manager did in answer (maps, focus, exposures) reaches the program.
        XServerInput::waitUntilTaken();
        takeEvents(*watch);
        if (watch->changes == before)
            return true;
    }
    return false;
}

} // namespace pwtest
