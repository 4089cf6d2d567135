// The inspector as a user reaches it from a drawing's window: shown from the Window menu, its
// fields typed into.
#pragma once

#include "tests/user/WindowUser.h"

#include "inspector/panels/plMultiPropertyPanel.h"
#include "inspector/panels/plPropertyPanel.h"
#include "inspector/panels/plPropertyPanelController.h"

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
        return *plMultiPropertyPanel::shapedMultiPropertyPanel().panels().front()->panel();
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
};
