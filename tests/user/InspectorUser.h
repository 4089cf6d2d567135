// The inspector as a user reaches it from a drawing's window: shown from the Window menu, its
// fields typed into, its Fill pop-up, its stroke width typed in, its fill colour chosen in the
// colour panel; each change made with the mouse and the keys on the inspector, which stays in
// front afterwards.
#pragma once

#include "tests/user/JourneyActions.h"
#include "tests/support/WindowManagerWait.h"
#include "tests/user/WindowUser.h"

#include "inspector/controls/ColorWell.h"
#include "inspector/controls/plNumberTextField.h"
#include "inspector/panels/plMultiPropertyPanel.h"
#include "inspector/panels/plPropertyPanel.h"
#include "inspector/panels/plPropertyPanelController.h"

#include <QColorDialog>
#include <QComboBox>

class InspectorUser : public WindowUser {
protected:
    // The first inspector window, shown for the front drawing.
    plPropertyPanel& inspector() {
        plMultiPropertyPanel& inspectors = plMultiPropertyPanel::shapedMultiPropertyPanel();
        if (inspectors.panels().empty() || !inspectors.panels().front()->panel()->isVisible())
            choose("showHideInspector:");
        EXPECT_FALSE(inspectors.panels().empty());
        EXPECT_TRUE(pwtest::waitFor([&] { return inspectors.document() == &frontDocument(); }));
        return inspectors.panels().front()->propertyPanel();
    }
    QWidget& inspectorWindow() {
        return *plMultiPropertyPanel::shapedMultiPropertyPanel().panels().front()->panel()->window();
    }
    const plPropertyPanel::Controls& controls() { return inspector().controls(); }

    // Types `text` over what the field holds and presses Return.
    static void typeInto(QLineEdit& field, const QString& text) {
        field.setFocus();
        field.selectAll();
        QTest::keyClicks(&field, text);
        QTest::keyClick(&field, Qt::Key_Return);
        QApplication::processEvents();
    }
    // Picks the entry at `index` of a pop-up with the keyboard.
    static void pick(QComboBox& popup, int index) {
        popup.setFocus();
        QTest::keyClick(&popup, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(&popup, Qt::Key_Down);
        QApplication::processEvents();
    }

    // Window › Inspector unless it shows, on its Graphic tab.
    void showInspector() {
        if (plMultiPropertyPanel::shapedMultiPropertyPanel().panels().empty() ||
            !inspectorWindow().isVisible())
            choose("showHideInspector:");
        ASSERT_FALSE(plMultiPropertyPanel::shapedMultiPropertyPanel().panels().empty());
        inspector().setCurrentView(0);
        // Beside the drawing's window, as a user places it: on an X server a click lands on
        // whichever window is on top there.
        inspectorWindow().move(window().frameGeometry().right() + 20, 40);
        inspectorWindow().raise();
        ASSERT_TRUE(pwtest::WindowManagerWait::untilExposed(inspectorWindow()));
        ASSERT_TRUE(pwtest::WindowManagerWait::settled());
        settle();
    }

    // The Fill pop-up opened with a click and moved to its next entry with the keys.
    void changeFillPopup() {
        QComboBox& fill = *controls().fillMode;
        const int before = fill.currentIndex();
        clickControl(fill);
        ASSERT_TRUE(pwtest::waitFor([&] { return QApplication::activePopupWidget(); }));
        type(before + 1 < fill.count() ? Qt::Key_Down : Qt::Key_Up);
        type(Qt::Key_Return);
        ASSERT_TRUE(pwtest::waitFor([&] { return !QApplication::activePopupWidget(); }));
        ASSERT_NE(fill.currentIndex(), before);
    }

    // A click into the stroke width, its text replaced by `width` and Return.
    void typeStrokeWidth(const QString& width) {
        plNumberTextField& field = *controls().strokeWidth;
        // A click the window manager took while it was still busy with the windows is made
        // again, as a user would click again.
        for (int click = 0; click < 3 && !field.hasFocus(); ++click) {
            clickControl(field);
            ASSERT_TRUE(pwtest::WindowManagerWait::settled());
            settle();
        }
        ASSERT_TRUE(field.hasFocus()) << "the field did not take the keys";
        type(Qt::Key_A, Qt::ControlModifier);
        type(Qt::Key_Delete);
        for (QChar digit : width)
            type(QKeySequence(QString(digit))[0].key());
        type(Qt::Key_Return);
    }

    // A click on the fill colour's well, and `color` chosen in the colour panel it opens.
    void chooseFillColor(QColor color) {
        pwuser::whenShown<QColorDialog>([color](QColorDialog& panel) {
            panel.setCurrentColor(color);
            panel.accept();
        });
        clickControl(*controls().fillColor);
        // A window manager gives the keys to a window that takes them once the panel closes;
        // the offscreen platform gives them to none.
        if (!pwtest::XServerInput::available() && !QApplication::activeWindow())
            (inspectorWindow().isActiveWindow() ? inspectorWindow() : window()).activateWindow();
        settle();
    }

    // The stroke width of the first selected element's style.
    float selectedStrokeWidth();
};
