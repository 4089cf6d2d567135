// An alert run as a sheet: the closing button's code, and other windows kept alive meanwhile.
#include "platform/utilities/AlertSheet.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

// Runs real message boxes through runSheetModalForWindow, which returns only when the sheet has
// ended. Whatever ends it must therefore be queued beforehand: one test has a timer click Save,
// the other has a timer delete the window. A second timer that keeps ticking shows that events are
// served during the wait.
TEST(AlertSheet, ReturnsTheCodeOfTheClosingButtonWhileOtherEventsRun) {
    QWidget window;
    window.show();
    auto* alert = new QMessageBox(QMessageBox::Warning, "Title", "Text",
                                  QMessageBox::Save | QMessageBox::Cancel);
    int otherTicks = 0;
    QTimer other;
    QObject::connect(&other, &QTimer::timeout, [&] { ++otherTicks; });
    other.start(1);
    QTimer::singleShot(50, alert, [alert] { alert->button(QMessageBox::Save)->click(); });
    EXPECT_EQ(pf::runSheetModalForWindow(*alert, &window), QMessageBox::Save);
    EXPECT_GT(otherTicks, 0);
    EXPECT_EQ(alert->parentWidget(), &window);
    EXPECT_FALSE(alert->isVisible());
}

TEST(AlertSheet, AWindowThatGoesEndsTheWait) {
    auto* window = new QWidget;
    window->show();
    auto* alert = new QMessageBox(QMessageBox::Warning, "Title", "Text", QMessageBox::Ok);
    QTimer::singleShot(20, window, [window] { window->deleteLater(); });
    // The alert becomes a child of the window and is deleted with it, so neither pointer may be
    // used after this call.
    EXPECT_EQ(pf::runSheetModalForWindow(*alert, window), int(QDialog::Rejected));
}
