// The program shell's window: title, Quit menu item and the scrolling canvas.
#include "document/DocumentWindow.h"

#include "canvas/CanvasWidget.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QMenuBar>
#include <QScrollArea>

TEST(DocumentWindow, UntitledWithQuitAndACanvas) {
    DocumentWindow window;
    EXPECT_EQ(window.windowTitle(), "Untitled");

    QAction* quit = nullptr;
    for (QAction* menu : window.menuBar()->actions()) {
        for (QAction* item : menu->menu()->actions()) {
            if (item->text() == "Quit")
                quit = item;
        }
    }
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->shortcut(), QKeySequence(QKeySequence::Quit));

    auto* scroller = qobject_cast<QScrollArea*>(window.centralWidget());
    ASSERT_NE(scroller, nullptr);
    EXPECT_NE(qobject_cast<CanvasWidget*>(scroller->widget()), nullptr);
}
