// What a user does with the program's windows: menu items chosen with the mouse, names typed into
// the real (Qt's own) file dialogs, buttons clicked, drags on the canvas; and answers to dialogs
// that run their own event loop, given as soon as they show.
#pragma once

#include "document/window/plDocumentWindow.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowManagerWait.h"
#include "tests/support/XServerInput.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace pwuser {

// The first visible window of type T (with `name` as object name, when given), or null.
template <class T>
T* shownWindow(const QString& name = {}) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* found = qobject_cast<T*>(widget);
        if (found && found->isVisible() && (name.isEmpty() || found->objectName() == name))
            return found;
    }
    return nullptr;
}

// Reads every message box into `messages` as soon as it shows (its text, and with `details` its
// informative text on a line of its own) and answers it with OK, from whatever event loop runs
// then, for as long as `reader` runs.
inline void answerMessagesWithOk(QTimer& reader, QStringList& messages, bool details = false) {
    reader.setInterval(10);
    QObject::connect(&reader, &QTimer::timeout, [&messages, details] {
        if (auto* box = shownWindow<QMessageBox>()) {
            messages << (details ? box->text() + QLatin1Char('\n') + box->informativeText()
                                 : box->text());
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        }
    });
    reader.start();
}

// Answers the next window of type T to show with `step`, from whatever event loop runs then (a
// modal dialog's own, typically). When none shows within ten seconds, the test fails and every
// modal dialog is rejected, so that the test ends instead of hanging.
template <class T>
void whenShown(std::function<void(T&)> step, const QString& name = {}) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    const QDeadlineTimer deadline(10000);
    QObject::connect(poll, &QTimer::timeout, [poll, deadline, step, name] {
        if (T* window = shownWindow<T>(name)) {
            poll->stop();
            poll->deleteLater();
            step(*window);
            return;
        }
        if (!deadline.hasExpired())
            return;
        poll->stop();
        poll->deleteLater();
        ADD_FAILURE() << "no " << T::staticMetaObject.className() << " showed";
        while (QWidget* modal = QApplication::activeModalWidget())
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
    });
    poll->start();
}

// A click made by the X server when there is one: the window manager then sees the user's
// time, and lets the program bring its windows to the front.
inline void clickAsUser(QWidget& target, QPoint at) {
    if (pwtest::XServerInput::available())
        pwtest::XServerInput::click(target.mapToGlobal(at));
    else
        QTest::mouseClick(&target, Qt::LeftButton, {}, at);
}

// Chooses the menu item whose action is `action` ("exportImage:") in `window`'s menu bar with
// the mouse: a click on its menu's title, then on the item. Returns once the item's command has
// returned (after any dialog it runs).
inline void chooseMenuItem(QMainWindow& window, const char* action) {
    QAction* item = window.findChild<QAction*>(QString::fromLatin1(action));
    ASSERT_NE(item, nullptr) << action;
    QMenuBar* bar = window.menuBar();
    for (QAction* title : bar->actions()) {
        QMenu* menu = title->menu();
        if (!menu || !menu->actions().contains(item))
            continue;
        // On an X server the window manager may still be bringing the window to the front when
        // the first click comes, and the click then goes to no menu: a user clicks again.
        for (int click = 0; click < 3 && !menu->isVisible(); ++click) {
            window.raise();
            clickAsUser(*bar, bar->actionGeometry(title).center());
            (void)QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000);
        }
        ASSERT_TRUE(menu->isVisible()) << action;
        ASSERT_TRUE(item->isEnabled()) << action << " is disabled";
        // A command such as Close may delete the window before the click returns.
        const QPointer<QMainWindow> stays(&window);
        clickAsUser(*menu, menu->actionGeometry(item).center());
        // A window system gives the keys back to the window once the menu closes; the offscreen
        // platform takes them away a moment later, which would cut short a drag begun then.
        if (stays && stays->isVisible() && !QApplication::activeModalWidget()) {
            (void)QTest::qWaitFor([&stays] { return !stays || !stays->isActiveWindow(); }, 200);
            if (stays) {
                stays->activateWindow();
                EXPECT_TRUE(pwtest::WindowManagerWait::untilActive(*stays)) << action;
            }
        }
        return;
    }
    FAIL() << action << " is in no menu of the menu bar";
}

// On an X server the window manager activates a window a moment after it is asked, and not at
// all when another window came to the front meanwhile: it is asked again at each change of the
// windows until the keys are there.
inline void giveKeyboardTo(QWidget& widget) {
    QWidget* window = widget.window();
    EXPECT_TRUE(pwtest::WindowManagerWait::until([&] {
        if (!window->isActiveWindow()) {
            window->raise();
            window->activateWindow();
            QApplication::setActiveWindow(window);
        }
        widget.setFocus(Qt::MouseFocusReason);
        return widget.hasFocus();
    }));
}

// Types `path` into a file dialog's name field, as a user who knows where the file is.
inline QLineEdit& typeIntoNameField(QFileDialog& dialog, const QString& path) {
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    EXPECT_NE(name, nullptr);
    // The field has the keyboard, as when the user clicks into it: the dialog's list then
    // follows what is typed instead of keeping each folder met on the way.
    giveKeyboardTo(*name);
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Backspace);
    QTest::keyClicks(name, path);
    return *name;
}

inline void pressReturn(QLineEdit& field) {
    QTest::keyClick(&field, Qt::Key_Return);
}

// The file dialog's button that accepts (Open or Save).
inline void clickAcceptButton(QFileDialog& dialog) {
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        const QString text = button->text().remove(QLatin1Char('&'));
        if (button->isVisible() && (text == QLatin1String("Save") || text == QLatin1String("Open"))) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    ADD_FAILURE() << "the dialog has no Save or Open button";
}

// Picks `type` (a type identifier) in the export sheet's type menu with the keyboard.
inline void chooseExportType(QWidget& options, const QString& type) {
    for (QComboBox* menu : options.findChildren<QComboBox*>()) {
        if (menu->findData(type) < 0)
            continue;
        menu->setFocus();
        QTest::keyClick(menu, Qt::Key_Home);
        for (int i = 0; i < menu->count() && menu->currentData().toString() != type; ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        ASSERT_EQ(menu->currentData().toString(), type);
        return;
    }
    FAIL() << "no type menu offers " << type.toStdString();
}

// Picks the export sheet's "Whole drawing": a "Selection only" picked in an earlier export stays.
inline void chooseWholeDrawing(QWidget& options) {
    for (QRadioButton* row : options.findChildren<QRadioButton*>())
        if (row->text() == QLatin1String("Whole drawing"))
            QTest::mouseClick(row, Qt::LeftButton);
}

// File › Export… of `window`, `type` chosen in the sheet, `options` set on its options view,
// `file` typed as the name and Return pressed; true once the sheet is gone and the file is there.
inline bool exportThroughSheet(QMainWindow& window, const char* type, const QString& file,
                               const std::function<void(QWidget& options)>& options = {}) {
    chooseMenuItem(window, "exportImage:");
    QPointer<QFileDialog> sheet = shownWindow<QFileDialog>(QStringLiteral("ExportSheet"));
    if (!sheet) {
        ADD_FAILURE() << "File › Export… showed no sheet";
        return false;
    }
    QWidget* view = sheet->findChild<QWidget*>(QStringLiteral("ImageExportView"));
    chooseExportType(*view, QString::fromLatin1(type));
    if (options)
        options(*view);
    pressReturn(typeIntoNameField(*sheet, file));
    return pwtest::waitFor([&] { return (!sheet || !sheet->isVisible()) && QFile::exists(file); },
                           20000);
}

// The font panel's list that offers `entry` (its family, style and size lists).
inline QListView* fontPanelList(QFontDialog& panel, const QString& entry) {
    for (QListView* list : panel.findChildren<QListView*>())
        if (!list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, entry, 1,
                                  Qt::MatchExactly)
                 .isEmpty())
            return list;
    return nullptr;
}

// A click on the entry of the font panel's list, as the user picks a family, style or size.
inline void pickInFontPanel(QFontDialog& panel, const QString& entry) {
    QListView* list = fontPanelList(panel, entry);
    ASSERT_NE(list, nullptr) << entry.toStdString();
    const QModelIndex index = list->model()->match(list->model()->index(0, 0), Qt::DisplayRole,
                                                   entry, 1, Qt::MatchExactly)
                                  .first();
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    QApplication::processEvents();
}

} // namespace pwuser
