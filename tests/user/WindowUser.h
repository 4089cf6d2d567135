// The front drawing's window as a user reaches it: keys to the focused widget, text typed into the
// text being edited, the mouse on the canvas and the rulers, menu items chosen from their menus.
#pragma once

#include "tests/user/ProgramSession.h"

#include "canvas/kvRuler.h"
#include "canvas/plView.h"
#include "model/elements/plDatabaseElement.h"
#include "model/elements/plDatabaseShape.h"
#include "tests/support/SteadyView.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowManagerWait.h"
#include "tests/support/XServerInput.h"
#include "text/plTextView.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

class plDatabase;

class WindowUser : public ProgramSession {
protected:
    void SetUp() override {
        ProgramSession::SetUp();
        if (HasFatalFailure())
            return;
        showFront();
    }

    // Shows the front window at a fixed size, active, the canvas focused, its layout settled.
    void showFront() {
        QWidget& shown = window();
        shown.resize(900, 700);
        shown.show();
        shown.activateWindow();
        ASSERT_TRUE(pwtest::WindowManagerWait::untilActive(shown));
        // Qt may take the window for active while the window manager still moves the focus
        // (after another window closed): keys the server types then would reach no window.
        ASSERT_TRUE(pwtest::WindowManagerWait::settled());
        canvas().setFocus();
        settle();
        pwtest::waitForSteadyView(canvas());
    }

    plView& canvas();
    plDatabase& database();
    static void settle() { QApplication::processEvents(); }

    // A key typed as the keyboard types it: to the focused widget, through Qt's shortcuts. On an
    // X server the server types it, to the window it gave the focus.
    void type(int key, Qt::KeyboardModifiers modifiers = {}) {
        if (pwtest::XServerInput::available()) {
            pwtest::XServerInput::typeKey(key, modifiers);
        } else {
            // An open menu or list takes the keys first, then the focused widget, else the
            // active window.
            QWidget* focused = QApplication::focusWidget();
            QWidget* popup = QApplication::activePopupWidget();
            if (popup && (!focused || focused->window() != popup))
                focused = popup;
            if (!focused)
                focused = QApplication::activeWindow();
            QTest::keyClick(focused ? focused : &window(), Qt::Key(key), modifiers);
        }
        settle();
    }
    plTextView* editor();
    // Text typed into the text being edited.
    void type(const QString& text) {
        ASSERT_NE(editor(), nullptr);
        if (pwtest::XServerInput::available())
            pwtest::XServerInput::typeText(text);
        else
            QTest::keyClicks(editor(), text);
        settle();
    }

    // The item of the window's menus (menu bar, canvas and ruler menus) sending `action`.
    QAction* menuItem(const char* action) {
        const QList<QAction*> found = window().findChildren<QAction*>(QString::fromLatin1(action));
        for (QAction* item : found)
            if (menuOf(item))
                return item;
        return nullptr;
    }
    // Opens the item's menu (which validates it) and chooses the item, as a click does.
    void choose(const char* action) {
        QAction* item = menuItem(action);
        ASSERT_NE(item, nullptr) << action;
        QMenu* menu = menuOf(item);
        Q_EMIT menu->aboutToShow();
        ASSERT_TRUE(item->isEnabled()) << action << " is disabled";
        item->trigger();
        settle();
    }
    static QMenu* menuOf(QAction* item) {
        for (QObject* widget : item->associatedObjects())
            if (auto* menu = qobject_cast<QMenu*>(widget))
                return menu;
        return nullptr;
    }

    // Mouse events go to the widget itself: the offscreen platform's window path moves a press
    // by a pixel.
    static void mouse(QWidget& target, QEvent::Type type, QPointF at, Qt::MouseButton button,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = {}) {
        QMouseEvent event(type, at, at, target.mapToGlobal(at), button, buttons, modifiers);
        // A second apart, as a user's separate clicks are: never taken for a double click.
        static ulong clock = 0;
        clock += 1000;
        event.setTimestamp(clock);
        QCoreApplication::sendEvent(&target, &event);
        settle();
    }
    // The left button on the canvas: pressed, moved with `buttons` held, released.
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = {}) {
        mouse(canvas(), type, at, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
              buttons, modifiers);
    }
    void drag(QWidget& target, QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = {}) {
        mouse(target, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
        mouse(target, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton, modifiers);
        mouse(target, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, modifiers);
        mouse(target, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, modifiers);
    }
    void drag(QPointF from, QPointF to) { drag(canvas(), from, to); }
    void click(QWidget& target, QPointF at, Qt::KeyboardModifiers modifiers = {}) {
        mouse(target, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
        mouse(target, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, modifiers);
    }
    void click(QPointF at, Qt::KeyboardModifiers modifiers = {}) { click(canvas(), at, modifiers); }

    // The events Qt delivers for a double click from the window system: press, release, and
    // the second press followed by the double-click event and the release.
    void doubleClick(QWidget& target, QPointF at) {
        click(target, at);
        mouse(target, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        mouse(target, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        mouse(target, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }

    // A click on a control of any of the program's windows as the mouse makes it: on an X
    // server the server makes it, and the window manager activates the window as it would.
    static void clickControl(QWidget& target, QPoint at) {
        if (pwtest::XServerInput::available())
            pwtest::XServerInput::click(target.mapToGlobal(at));
        else
            QTest::mouseClick(&target, Qt::LeftButton, {}, at);
        settle();
    }
    static void clickControl(QWidget& target) { clickControl(target, target.rect().center()); }

    // The wheel turned `notches` away from the user (negative: towards) over `target` at `at`,
    // reaching the widget under the pointer and, when it declines, the widgets around it.
    static void turnWheel(QWidget& target, QPoint at, int notches) {
        const QPoint global = target.mapToGlobal(at);
        if (pwtest::XServerInput::available()) {
            pwtest::XServerInput::scroll(global, notches);
        } else {
            QWidget* top = target.window();
            QWidget* under = top->childAt(top->mapFromGlobal(global));
            if (!under)
                under = top;
            QWheelEvent wheel(under->mapFromGlobal(global), global, QPoint(),
                              QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            // As the window system delivers it: a spontaneous wheel climbs to the parents.
            QSpontaneKeyEvent::setSpontaneous(&wheel);
            QApplication::instance()->notify(under, &wheel);
        }
        settle();
    }

    // A double click on the canvas as Qt delivers one from the window system, with the event
    // times Qt takes for a double click.
    void doubleClickCanvas(QPointF at) {
        const QPoint p = at.toPoint();
        QTest::mouseClick(&canvas(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(&canvas(), Qt::LeftButton, {}, p);
        QTest::mouseRelease(&canvas(), Qt::LeftButton, {}, p);
        settle();
    }

    QPointF viewPoint(pf::Point document) {
        const pf::Point p = canvas().viewport().viewportTransform().transformPoint(document);
        return {p.x, p.y};
    }
    pf::Point documentPoint(QPointF view) {
        return canvas().viewport().inverseViewportTransform().transformPoint(
            pf::Point(float(view.x()), float(view.y())));
    }

    // A rectangle drawn with the rectangle tool (its key is 2) between two document points; the
    // selection tool comes back with it selected.
    void drawRectangle(pf::Point from, pf::Point to) {
        canvas().setFocus();
        type(Qt::Key_2);
        drag(canvas(), viewPoint(from), viewPoint(to));
    }

    // Answers the next modal file dialog (the program's own, not the desktop's) by typing
    // `path` into its name field and pressing Enter, as soon as it shows and takes the keys.
    // Enter is pressed again while the dialog stays: the first may only close the name
    // completer's list.
    static void answerNextFileDialog(const QString& path) {
        // The application owns it: a test may end before the dialog's answer is over.
        auto* poll = new QTimer(QCoreApplication::instance());
        poll->setInterval(50);
        // Keys typed so far; -1 before the dialog is ready for them.
        QObject::connect(poll, &QTimer::timeout, poll, [poll, path, typed = qsizetype(-1)]() mutable {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            auto* name =
                dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
            if (!name) {
                if (typed >= 0) {
                    poll->stop();
                    poll->deleteLater();
                }
                return;
            }
            if (typed < 0) {
                // A user types once the dialog is active with the name field focused: typed
                // before, a path leaves every folder along it selected, and Enter opens the
                // first of them instead of the file.
                dialog->activateWindow();
                name->setFocus();
                if (!name->hasFocus())
                    return;
                name->selectAll();
                typed = 0;
                poll->setInterval(0);
            }
            // One key a turn of the event loop, as a user's keys come: the whole path at once
            // would hold the window for the completer's work on every key together.
            if (typed < path.size()) {
                QTest::keyClicks(name, path.mid(typed++, 1));
                return;
            }
            poll->setInterval(50);
            QTest::keyClick(name, Qt::Key_Return);
        });
        poll->start();
    }

    // A second untitled drawing in front, so that the first keeps a window open while the
    // second is closed and opened again.
    void openSecondWindow() {
        type(Qt::Key_N, Qt::ControlModifier);
        ASSERT_EQ(documents().documents().size(), 2u);
        showFront();
    }
    // Saves the front drawing as `path` (Ctrl+S and the save dialog), closes it (Ctrl+W) and
    // opens it again from the window left (Ctrl+O and the open dialog).
    void saveCloseAndReopen(const QString& path) {
        const size_t open = documents().documents().size();
        ASSERT_GE(open, 2u);
        answerNextFileDialog(path);
        type(Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(QFileInfo::exists(path));
        // The dialog gone, the drawing's window takes the keys again.
        showFront();
        type(Qt::Key_W, Qt::ControlModifier);
        ASSERT_TRUE(pwtest::waitFor([&] { return documents().documents().size() == open - 1; }));
        showFront();
        answerNextFileDialog(path);
        type(Qt::Key_O, Qt::ControlModifier);
        ASSERT_TRUE(pwtest::waitFor([&] { return documents().documents().size() == open; }));
        showFront();
    }

    // The indices of the elements that are not deleted slots.
    std::vector<int> liveElements();
    int elementCount() { return int(liveElements().size()); }
    const plDatabaseShape& shapeAt(int index);
    QImage screenshot(const std::string& name) {
        const QImage shot = window().grab().toImage();
        shot.save(QString::fromStdString(pwtest::outputPath(name)));
        return shot;
    }
    size_t selectedCount();
};
