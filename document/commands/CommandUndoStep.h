// CommandUndoStep: everything one document command changes, as one undo step or none at all.
#pragma once

#include <QPointer>
#include <QString>

namespace pf {
class UndoManager;
}

namespace pw {

// Made at the start of a command, it opens the command's undo group and names the step. When the
// command returns, the group closes: one step when the command recorded anything, none otherwise
// (an empty group leaves no step). When an exception leaves the command, the group is rolled back
// instead: what the command recorded is undone and forgotten, so neither the document nor the undo
// stack keeps any of it, and the exception goes on to the caller.
//
// A command run inside a larger step (an event's or another command's group) joins that step; a
// failure rolls back only the command's own group and what was opened inside it. A group someone
// else closed or cancelled meanwhile is left alone, as is an undo manager that no longer exists.
//
// Unlike GestureUndoGroup, which a gesture commits at its release and which takes the whole event
// back with it, this closes on every normal return and never touches the groups around it.
class CommandUndoStep {
public:
    // An empty `actionName` leaves the naming to the command (it names the step as it goes).
    explicit CommandUndoStep(pf::UndoManager& undoManager, const QString& actionName = {});
    // Closes or rolls back; a failure to do so is logged, never thrown.
    ~CommandUndoStep();
    CommandUndoStep(const CommandUndoStep&) = delete;
    CommandUndoStep& operator=(const CommandUndoStep&) = delete;

private:
    void close();
    void rollBack();

    QPointer<pf::UndoManager> _undoManager;
    int _level = 0;           // the grouping level our group opened at
    int _uncaughtAtStart = 0; // exceptions already in flight when the command began
};

} // namespace pw
