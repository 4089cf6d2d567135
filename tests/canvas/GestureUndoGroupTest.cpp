// The undo group of a press-to-release gesture: one step, none, rolled back, never left open.
#include "canvas/GestureUndoGroup.h"

#include "platform/services/UndoManager.h"

#include "tests/support/UndoableText.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using Text = pwtest::UndoableText;

// Events end (and close the groups they opened) only when control reaches the event loop.
void endEvent() {
    QCoreApplication::processEvents();
}

struct Outcome {
    std::string text;
    bool canUndo;
    bool canRedo;
};

// The document holds "a" as one done step; the gesture appends "bc" in two events (when it
// `registers`), then `end` runs.
Outcome runGesture(const std::function<void(pw::GestureUndoGroup&)>& end, bool registers = true) {
    pf::UndoManager manager;
    Text text{manager, ""};
    text.append('a');
    endEvent();
    {
        auto group = std::make_unique<pw::GestureUndoGroup>(manager);
        if (registers) {
            text.append('b');
            endEvent();
            text.append('c');
        }
        endEvent();
        try {
            end(*group);
        } catch (const std::runtime_error&) {
            // the exception left the gesture's scope: the group is destroyed unfinished
        }
    }
    endEvent();
    EXPECT_EQ(manager.groupingLevel(), 0) << "no group stays open";
    const Outcome outcome{text.value, manager.canUndo(), manager.canRedo()};
    // One undo takes back the whole gesture, never half of it.
    if (outcome.text == "abc") {
        manager.undo();
        EXPECT_EQ(text.value, "a");
    }
    return outcome;
}

TEST(GestureUndoGroup, CommitFilesOneStepAndNothingChangedFilesNone) {
    const Outcome committed = runGesture([](pw::GestureUndoGroup& g) { g.commit(); });
    EXPECT_EQ(committed.text, "abc");
    EXPECT_TRUE(committed.canUndo);

    pf::UndoManager manager;
    {
        pw::GestureUndoGroup group(manager);
        EXPECT_TRUE(group.isOpen());
        EXPECT_EQ(manager.groupingLevel(), 1);
        group.commit();
        EXPECT_FALSE(group.isOpen());
    }
    endEvent();
    EXPECT_EQ(manager.groupingLevel(), 0);
    EXPECT_FALSE(manager.canUndo()) << "a gesture that changed nothing is no step";
    EXPECT_EQ(manager.changeCount(), 0);
}

// Cancelling, failing and being dropped all roll back: the text is as before the press, the done
// step stays, and nothing new is on either stack (no redo step that would replay the gesture).
TEST(GestureUndoGroup, CancelExceptionAndDroppingRollBackAndLeaveNoStep) {
    struct Case {
        const char* name;
        std::function<void(pw::GestureUndoGroup&)> end;
    };
    const Case cases[] = {
        {"rolled back (Escape)", [](pw::GestureUndoGroup& g) { g.rollBack(); }},
        {"rolled back twice",
         [](pw::GestureUndoGroup& g) {
             g.rollBack();
             g.rollBack();
         }},
        {"commit after a rollback",
         [](pw::GestureUndoGroup& g) {
             g.rollBack();
             g.commit();
         }},
        {"an exception before the release",
         [](pw::GestureUndoGroup&) { throw std::runtime_error("step failed"); }},
        {"dropped unfinished", [](pw::GestureUndoGroup&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = runGesture(c.end);
        EXPECT_EQ(outcome.text, "a");
        EXPECT_TRUE(outcome.canUndo) << "the step done before the gesture stays";
        EXPECT_FALSE(outcome.canRedo);
    }
    const Outcome empty = runGesture([](pw::GestureUndoGroup& g) { g.rollBack(); }, false);
    EXPECT_EQ(empty.text, "a");
}

TEST(GestureUndoGroup, ThePressEventsOwnChangesBelongToTheGesture) {
    pf::UndoManager manager;
    Text text{manager, ""};
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "committed");
        manager.removeAllActions();
        text.value.clear();
        text.append('p'); // the press selects, say, before the gesture opens its group
        pw::GestureUndoGroup group(manager);
        endEvent();
        text.append('d');
        endEvent();
        cancelled ? group.rollBack() : group.commit();
        endEvent();
        EXPECT_EQ(manager.groupingLevel(), 0);
        EXPECT_EQ(text.value, cancelled ? "" : "pd");
        EXPECT_EQ(manager.canUndo(), !cancelled);
        if (!cancelled) {
            manager.undo();
            EXPECT_EQ(text.value, "") << "press and drag are one step";
        }
    }
}

TEST(GestureUndoGroup, AGroupLeftOpenInsideJoinsTheStepAndOneClosedElsewhereIsLeftAlone) {
    pf::UndoManager manager;
    Text text{manager, ""};
    {
        pw::GestureUndoGroup group(manager);
        text.append('a');
        manager.beginUndoGrouping(); // a step that forgot to close its group
        text.append('b');
        group.commit();
    }
    endEvent();
    EXPECT_EQ(manager.groupingLevel(), 0);
    manager.undo();
    EXPECT_EQ(text.value, "");

    // A failure guard rolled the gesture back already; a later group is not the gesture's.
    {
        pw::GestureUndoGroup group(manager);
        text.append('c');
        manager.cancelOpenGroups();
        EXPECT_EQ(text.value, "");
        group.commit();
        group.rollBack();
        EXPECT_EQ(manager.groupingLevel(), 0);
    }
    auto manager2 = std::make_unique<pf::UndoManager>();
    pw::GestureUndoGroup orphan(*manager2);
    manager2.reset(); // the document closed under the gesture
    orphan.rollBack();
    orphan.commit();
}

TEST(GestureUndoGroup, ARollbackThatFailsInTheDestructorIsLoggedNotThrown) {
    pf::UndoManager manager;
    int undone = 0;
    {
        pw::GestureUndoGroup group(manager);
        manager.registerUndoWithTarget(&undone, [&] { ++undone; });
        manager.registerUndoWithTarget(&undone, [] { throw std::runtime_error("broken record"); });
    }
    EXPECT_EQ(manager.groupingLevel(), 0);
    EXPECT_FALSE(manager.canUndo());
    EXPECT_EQ(undone, 0) << "the rollback stops at the failing record";
}

} // namespace
