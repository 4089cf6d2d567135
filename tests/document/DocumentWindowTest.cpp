// The program shell's window: title, Quit menu item, and the canvas showing the page.
#include "document/DocumentWindow.h"

#include "canvas/CanvasPane.h"
#include "canvas/plView.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

// Builds the real window twice: once unshown, to check its title, the Quit item with its shortcut
// and the canvas inside its central pane, and once shown, to check its place on the screen and
// what the canvas paints. The second test reads colours from a grab of the canvas, turning
// document points into pixels through the viewport's own transform.
TEST(DocumentWindow, UntitledWithQuitAndACanvas) {
    DocumentWindow window;
    EXPECT_EQ(window.windowTitle(), "Untitled");

    QAction* quit = nullptr;
    for (QAction* menu : window.menuBar()->actions()) {
        // Each menu bar action is expected to carry a menu, whose items are searched one level
        // deep.
        for (QAction* item : menu->menu()->actions()) {
            if (item->text() == "Quit")
                quit = item;
        }
    }
    // A null item ends the test here, before its shortcut is read.
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->shortcut(), QKeySequence(QKeySequence::Quit));

    auto* pane = qobject_cast<pw::CanvasPane*>(window.centralWidget());
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(&pane->canvas(), &window.canvas());
}

TEST(DocumentWindow, ShowsThePageCentredOnTheScreen) {
    DocumentWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(window.screen()->availableGeometry().contains(window.frameGeometry()))
        << window.screen()->availableGeometry().width() << "x"
        << window.screen()->availableGeometry().height() << " " << window.frameGeometry().x() << ","
        << window.frameGeometry().y() << " " << window.frameGeometry().width() << "x"
        << window.frameGeometry().height() << " min " << window.minimumSizeHint().width() << "x"
        << window.minimumSizeHint().height();
    plView& canvas = window.canvas();
    // The centre of a 612 by 792 page, half of each side.
    EXPECT_EQ(canvas.viewport().centerPoint(), pf::Point(306, 396));
    EXPECT_EQ(canvas.viewport().viewportSize(),
              pf::Size(float(canvas.width()), float(canvas.height())));

    const QImage shown = canvas.grab().toImage();
    ASSERT_TRUE(shown.save(QString::fromStdString(pwtest::outputPath("document-window.png"))));
    const auto pixelAt = [&](pf::Point document) {
        // A view point is used as a pixel index, which fits a grab with one pixel per view point.
        const pf::Point p = canvas.viewport().viewportTransform().transformPoint(document);
        return shown.pixel(int(p.x), int(p.y));
    };
    EXPECT_EQ(pixelAt({306, 40}), qRgb(255, 255, 255)); // the page
    const QRgb oval = pixelAt({432, 216});              // the orange oval's middle
    EXPECT_NEAR(qRed(oval), 250, 2);
    EXPECT_NEAR(qGreen(oval), 153, 2);
}
