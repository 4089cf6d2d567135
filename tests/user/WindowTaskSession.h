// The program's front window for everyday tasks done as a user does them: tools and commands
// picked from the menus, shapes drawn and text typed with the mouse and keys on the canvas.
#pragma once

#include "tests/user/ProgramSession.h"

#include "canvas/plView.h"
#include "document/window/plDocumentWindow.h"
#include "inspector/panels/plPropertyPanelLayerProxy.h"
#include "model/database/plDatabase.h"
#include "model/database/plLayer.h"
#include "model/elements/plDatabaseShape.h"
#include "model/style/plAttribute.h"
#include "platform/services/FontAndColorPanels.h"
#include "platform/services/UndoManager.h"
#include "platform/services/UserDefaults.h"
#include "tests/support/TestSupport.h"
#include "text/ContainerTextLayout.h"
#include "text/plTextSystem.h"
#include "text/plTextView.h"
#include "platform/graphics/BitmapSurface.h"

#include <QAbstractItemModel>
#include <QDesktopServices>
#include <QDropEvent>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QTableView>
#include <QToolButton>
#include <QTest>
#include <QTextDocument>
#include <QTextLayout>

#include <cstdlib>
#include <functional>

// Drives the front window with synthetic input for tests. SetUp shows it at a fixed size and waits
// for the canvas transform to stop changing, so that canvas points a test works out afterwards
// stay valid. Menu choices, mouse events and typed text each end in settle(), which runs the
// pending events before the test reads the result. The canvas, database and editor are asked of
// frontDocument() at each call and never stored here.
class WindowTaskSession : public ProgramSession {
protected:
    void SetUp() override {
        ProgramSession::SetUp();
        window().resize(1000, 760);
        window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
        waitForSteadyCanvas();
    }

    plView& canvas() { return frontDocument().view(); }
    plDatabase& database() { return frontDocument().database(); }
    void settle() { QApplication::processEvents(); }

    // The window's layout settles on timers after it shows.
    void waitForSteadyCanvas() {
        // Counts equal readings in a row, 25 ms apart; any change sets it back to 0. Four of them,
        // about 100 ms of quiet, end the wait. After 40 rounds, about a second, it gives up
        // without failing the test.
        int stable = 0;
        for (int i = 0; i < 40 && stable < 4; ++i) {
            const pf::AffineTransform before = canvas().viewport().viewportTransform();
            QTest::qWait(25);
            stable = canvas().viewport().viewportTransform() == before ? stable + 1 : 0;
        }
    }

    // The menu bar's item for `action`, triggered as a click on it does.
    void choose(const char* action) {
        QAction* item = nullptr;
        // Several actions may carry the same object name. The first one found is kept until one
        // with a shortcut turns up, and a later one with a shortcut replaces that: of A (none), B
        // (Ctrl+B) and C (none), B is taken.
        for (QAction* candidate : window().findChildren<QAction*>(QString::fromLatin1(action)))
            if (!item || candidate->shortcut() != QKeySequence())
                item = candidate;
        // A fatal assertion leaves only this function; the calling test runs on unless it checks
        // for the failure itself.
        ASSERT_NE(item, nullptr) << action;
        // A menu validates its items as it opens.
        for (QMenu* menu : window().findChildren<QMenu*>())
            if (menu->actions().contains(item))
                Q_EMIT menu->aboutToShow();
        // Read only after aboutToShow, whose handlers may have just changed the enabled state.
        ASSERT_TRUE(item->isEnabled()) << action;
        item->trigger();
        settle();
    }

    // Mouse events go to the canvas itself: the offscreen platform's window path moves a press
    // by a pixel.
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = {}) {
        // Qt wants the button that caused the event, which a move lacks, apart from the buttons
        // held once it has happened: a release names the left button but holds none.
        QMouseEvent event(type, at, at, canvas().mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          modifiers);
        QCoreApplication::sendEvent(&canvas(), &event);
        settle();
    }
    void click(QPointF at, Qt::KeyboardModifiers modifiers = {}) {
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
        mouse(QEvent::MouseButtonRelease, at, Qt::NoButton, modifiers);
    }
    void drag(QPointF from, QPointF to) {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        // The halfway stop makes the drag arrive in two steps: from (10, 10) to (110, 60) it
        // passes (60, 35).
        mouse(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
        mouse(QEvent::MouseMove, to, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    plTextView* editor() { return frontDocument().textView(); }
    void type(const QString& text) {
        // Text has to be in editing already; this does not open an editor.
        ASSERT_NE(editor(), nullptr);
        QTest::keyClicks(editor(), text);
        settle();
    }

    std::vector<int> liveElements() {
        std::vector<int> live;
        // Deleted elements keep their slots, so the results are slot indices with gaps: four slots
        // with the second deleted give 0, 2, 3.
        for (unsigned i = 0; i < database().count(); ++i)
            if (!database().isDeletedSlot(*database().getElement(i)))
                live.push_back(int(i));
        return live;
    }
    const plDatabaseShape& shapeAt(int index) {
        // The cast is to a reference, so an element of another kind throws std::bad_cast.
        return dynamic_cast<const plDatabaseShape&>(*database().getElement(unsigned(index)));
    }
    QImage screenshot(const std::string& name) {
        const QImage shot = window().grab().toImage();
        shot.save(QString::fromStdString(pwtest::outputPath(name)));
        return shot;
    }
};
