// The front document: the document window activated last, not a tool window; closing the front
// document hands the front to the one before it.
#include "platform/document/FrontDocumentTracker.h"

#include "platform/document/DocumentController.h"
#include "tests/platform/DocumentFixture.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using pf::Document;

namespace {

struct Desk {
    std::unique_ptr<pf::DocumentController> controller;
    Desk() {
        controller = std::make_unique<pf::DocumentController>(
            std::make_unique<pwtest::ScriptedInteraction>());
        controller->registerDocumentType(pwtest::noteType());
    }
    Document* open() { return controller->openUntitledDocument(); }
};

Document* announced(const QSignalSpy& spy, int index) {
    return spy.at(index).at(0).value<Document*>();
}

} // namespace

TEST(FrontDocumentTracker, FollowsDocumentWindowsAndSkipsToolWindows) {
    Desk desk;
    pf::FrontDocumentTracker tracker(*desk.controller);
    qRegisterMetaType<Document*>();
    QSignalSpy changed(&tracker, &pf::FrontDocumentTracker::frontDocumentChanged);
    Document* first = desk.open();
    Document* second = desk.open();
    QWidget tool(nullptr, Qt::Tool);

    tracker.windowActivated(first->window());
    tracker.windowActivated(&tool); // the inspector or another panel
    EXPECT_EQ(tracker.frontDocument(), first);
    tracker.windowActivated(second->window());
    tracker.windowActivated(second->window());
    EXPECT_EQ(tracker.frontDocument(), second);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(announced(changed, 0), first);
    EXPECT_EQ(announced(changed, 1), second);

    // Closing the front document gives the front back to the one activated before it, and is
    // told while the closed document is still there.
    second->close();
    ASSERT_EQ(changed.count(), 3);
    EXPECT_EQ(announced(changed, 2), first);
    first->close();
    ASSERT_EQ(changed.count(), 4);
    EXPECT_EQ(announced(changed, 3), nullptr);
    EXPECT_EQ(tracker.frontDocument(), nullptr);
}

TEST(FrontDocumentTracker, FollowsTheWindowSystemsActivation) {
    Desk desk;
    pf::FrontDocumentTracker tracker(*desk.controller);
    Document* first = desk.open();
    Document* second = desk.open();
    first->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(first->window()));
    EXPECT_EQ(tracker.frontDocument(), first);
    second->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(second->window()));
    EXPECT_EQ(tracker.frontDocument(), second);

    // A document that goes without closing is forgotten.
    QSignalSpy changed(&tracker, &pf::FrontDocumentTracker::frontDocumentChanged);
    desk.controller.reset();
    EXPECT_EQ(tracker.frontDocument(), nullptr);
    EXPECT_GE(changed.count(), 1);
}
