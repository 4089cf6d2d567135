// Undo manager: sequences of edits, groups, undo and redo, names, levels and the dirty state.
#include "platform/services/UndoManager.h"

#include "platform/services/QtEntryGuard.h"

#include "tests/support/UndoableText.h"

#include <QAction>
#include <QCoreApplication>
#include <QStringList>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace pf;

namespace {

using Text = pwtest::UndoableText;

// Runs a script of space-separated steps:
//   +c append c          n=Name set the action name   .  end of the current event
//   [ / ] begin / end group   u / r undo / redo       Ln levels of undo
//   - / = disable / enable registration               s  saved (clear the change count)
//   x remove all actions
void run(UndoManager& manager, Text& text, const std::string& script) {
    for (const QString& step : QString::fromStdString(script).split(' ', Qt::SkipEmptyParts)) {
        const std::string s = step.toStdString();
        if (s[0] == '+')
            text.append(s[1]);
        else if (s.rfind("n=", 0) == 0)
            manager.setActionName(QString::fromStdString(s.substr(2)));
        else if (s == ".")
            QCoreApplication::processEvents();
        else if (s == "[")
            manager.beginUndoGrouping();
        else if (s == "]")
            manager.endUndoGrouping();
        else if (s == "u")
            manager.undo();
        else if (s == "r")
            manager.redo();
        else if (s[0] == 'L')
            manager.setLevelsOfUndo(std::stoi(s.substr(1)));
        else if (s == "-")
            manager.disableUndoRegistration();
        else if (s == "=")
            manager.enableUndoRegistration();
        else if (s == "s")
            manager.clearChangeCount();
        else if (s == "x")
            manager.removeAllActions();
        else
            FAIL() << "unknown step " << s;
    }
}

TEST(UndoManager, Sequences) {
    struct Case {
        const char* script;
        const char* text;
        bool canUndo;
        bool canRedo;
        const char* undoName;
        const char* redoName;
    };
    const Case cases[] = {
        // One event is one step; each event its own step.
        {"+a +b . u", "", false, true, "", ""},
        {"+a . +b . u", "a", true, true, "", ""},
        // Names travel with their steps through undo and redo.
        {"n=Type +a . n=Bold +b . u", "a", true, true, "Type", "Bold"},
        {"n=Type +a +b . u r", "ab", true, false, "Type", ""},
        {"n=Type +a . u r u", "", false, true, "", "Type"},
        // A name set in one event does not name a step of a later event.
        {"n=Lost . +a .", "a", true, false, "", ""},
        // A name set inside an open group names it.
        {"+a n=Late .", "a", true, false, "Late", ""},
        // A new registration clears redo.
        {"+a . u +b .", "b", true, false, "", ""},
        // Nested explicit groups are one step.
        {"[ +a [ +b ] +c ] u", "", false, true, "", ""},
        {"[ +a [ +b ] +c ] u r", "abc", true, false, "", ""},
        // A gesture spans events; a gesture inside an event's group joins it.
        {"n=Move [ +a . +b . ] . u", "", false, true, "", "Move"},
        {"+a [ +b . +c ] . +d . u", "abc", true, true, "", ""},
        {"+a [ +b . +c ] . +d . u u", "", false, true, "", ""},
        // Empty groups are dropped.
        {"+a . [ ] [ [ ] ] . u", "", false, true, "", ""},
        // Undo closes the event's group still open.
        {"+a +b u", "", false, true, "", ""},
        // Undo in the middle of a nested gesture does nothing.
        {"+a [ u ] .", "a", true, false, "", ""},
        // Levels keep only the newest steps, also when lowered later.
        {"L2 +a . +b . +c . u u u", "a", false, true, "", ""},
        {"+a . +b . +c . L1 u u", "ab", false, true, "", ""},
        // Disabled registration records nothing; disables nest.
        {"- - +a = +b = +c .", "abc", true, false, "", ""},
        {"- - +a = +b = +c . u", "ab", false, true, "", ""},
        // Removing all actions forgets both stacks.
        {"+a . +b . u x", "a", false, false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        UndoManager manager;
        Text text{manager, {}};
        run(manager, text, c.script);
        QCoreApplication::processEvents();
        EXPECT_EQ(text.value, c.text);
        EXPECT_EQ(manager.canUndo(), c.canUndo);
        EXPECT_EQ(manager.canRedo(), c.canRedo);
        EXPECT_EQ(manager.undoActionName(), c.undoName);
        EXPECT_EQ(manager.redoActionName(), c.redoName);
        EXPECT_EQ(manager.groupingLevel(), 0);
    }
}

TEST(UndoManager, ChangeCountAndEditedState) {
    struct Case {
        const char* script;
        int changeCount;
        bool edited;
    };
    const Case cases[] = {
        {"", 0, false},
        {"+a . +b .", 2, true},
        {"+a . s", 0, false},
        {"+a . s u", -1, true},
        {"+a . s u r", 0, false},
        {"+a . +b . s u u r r", 0, false},
        // Back at a count of zero, but with other content than was saved.
        {"+a . s u +b .", 0, true},
        // Empty steps and disabled registration change nothing.
        {"[ ] . - +a = .", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        UndoManager manager;
        Text text{manager, {}};
        run(manager, text, c.script);
        EXPECT_EQ(manager.changeCount(), c.changeCount);
        EXPECT_EQ(manager.isDocumentEdited(), c.edited);
    }
}

TEST(UndoManager, RemoveAllActionsWithTargetKeepsTheOthers) {
    UndoManager manager;
    Text first{manager, {}};
    Text second{manager, {}};
    first.append('a');
    second.append('x');
    QCoreApplication::processEvents();
    first.append('b');
    QCoreApplication::processEvents();
    manager.removeAllActionsWithTarget(&first);
    EXPECT_TRUE(manager.canUndo());
    EXPECT_TRUE(manager.undo());
    EXPECT_EQ(first.value, "ab");
    EXPECT_EQ(second.value, "");
    EXPECT_FALSE(manager.canUndo());
}

// Cancelling from a level takes back the groups from there inward and keeps those around them
// open with their records; an event's group still closes at the end of the event.
TEST(UndoManager, CancellingFromALevelKeepsTheGroupsAroundIt) {
    const struct {
        const char* name;
        const char* script; // then cancel from level 2
        const char* rolledBack;
        const char* closing; // closes what stays open
        const char* undone;
    } cases[] = {
        {"in an event's group", "+a . +b [ +c [ +d", "ab", ".", "a"},
        {"in an explicit group", "+a . [ +b [ +c", "ab", "] .", "a"},
        {"nothing open at that level", "+a . [ +b", "ab", "] .", "a"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        UndoManager manager;
        Text text{manager, {}};
        run(manager, text, test.script);
        manager.cancelOpenGroupsFrom(2);
        EXPECT_EQ(text.value, test.rolledBack);
        EXPECT_EQ(manager.groupingLevel(), 1);
        run(manager, text, test.closing);
        EXPECT_EQ(manager.groupingLevel(), 0);
        EXPECT_TRUE(manager.undo());
        EXPECT_EQ(text.value, test.undone);
        EXPECT_TRUE(manager.redo());
        EXPECT_EQ(text.value, test.rolledBack);
    }
}

TEST(UndoManager, UnbalancedCallsAreCallerErrors) {
    UndoManager manager;
    EXPECT_THROW(manager.endUndoGrouping(), std::logic_error);
    EXPECT_THROW(manager.enableUndoRegistration(), std::logic_error);
}

TEST(UndoManager, WithoutEventGroupingEachRegistrationIsAStep) {
    UndoManager manager;
    manager.setGroupsByEvent(false);
    Text text{manager, {}};
    text.append('a');
    text.append('b');
    EXPECT_TRUE(manager.undo());
    EXPECT_EQ(text.value, "a");
}

TEST(UndoManager, ActionsCarryTheNamesAndFollowTheState) {
    UndoManager manager;
    Text text{manager, {}};
    QObject owner;
    QAction* undo = manager.createUndoAction(&owner);
    QAction* redo = manager.createRedoAction(&owner);
    EXPECT_EQ(undo->text(), "Undo");
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());

    manager.setActionName("Align Object");
    text.append('a');
    QCoreApplication::processEvents();
    EXPECT_EQ(undo->text(), "Undo Align Object");
    EXPECT_TRUE(undo->isEnabled());

    undo->trigger();
    EXPECT_EQ(text.value, "");
    EXPECT_EQ(undo->text(), "Undo");
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(redo->text(), "Redo Align Object");
    EXPECT_TRUE(redo->isEnabled());
    redo->trigger();
    EXPECT_EQ(text.value, "a");
}

// An undo whose closure throws, triggered from the menu: the failure is reported, no group
// stays open, the part already undone can be redone and the other steps still work.
TEST(UndoManager, AThrowingUndoClosureLeavesNoGroupOpen) {
    UndoManager manager;
    Text text{manager, {}};
    QObject owner;
    QAction* undo = manager.createUndoAction(&owner);
    QAction* redo = manager.createRedoAction(&owner);
    QStringList reported;
    const FailureReporter previous = setFailureReporter(
        [&](const QString& message, const QString& detail) { reported << message << detail; });

    text.append('a');
    QCoreApplication::processEvents();
    text.append('b');
    QCoreApplication::processEvents();
    manager.setActionName("Paste");
    manager.registerUndoWithTarget(&text, [] { throw std::runtime_error("broken inverse"); });
    text.append('c'); // undone first, before the broken closure
    QCoreApplication::processEvents();

    undo->trigger();
    setFailureReporter(previous);
    EXPECT_EQ(reported, QStringList({"“Undo Paste” could not be completed.", "broken inverse"}));
    EXPECT_EQ(manager.groupingLevel(), 0);
    EXPECT_EQ(text.value, "ab");
    EXPECT_TRUE(manager.isDocumentEdited());
    EXPECT_EQ(manager.redoActionName(), "Paste");

    undo->trigger();
    EXPECT_EQ(text.value, "a");
    redo->trigger();
    redo->trigger();
    EXPECT_EQ(text.value, "abc");
    EXPECT_FALSE(manager.canRedo());
    undo->trigger();
    EXPECT_EQ(text.value, "ab");
}

} // namespace
