// Undo and redo by registered inverse operations, grouped per user event or per gesture.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QAction;

namespace pf {

// Records, for each change, the closure that reverses it (with the object it acts on, its
// target), and replays them.
//
// Groups: everything registered while handling one user event forms one undo step. With
// groupsByEvent() on (the default), the first registration outside any group opens a group and
// the group closes when control returns to Qt's event loop (a queued call). Explicit
// beginUndoGrouping()/endUndoGrouping() pairs nest; a gesture that spans many events wraps
// itself in one pair and is one step. A closed top-level group with no records is dropped.
//
// Undo runs the newest step's closures newest first; whatever they register meanwhile becomes
// the redo step, under the same action name (and redo likewise builds the next undo step). A
// registration outside undo and redo clears the redo steps. When a closure throws, the step is
// dropped and no group stays open: what the closures run so far registered becomes the redo
// (undo) step that takes the document back, the document counts as edited, and the exception
// goes on to the caller.
//
// Action names: setActionName() names the open top-level group; called while no group is open
// (callers name the step before they act) it names the next group opened during the same event.
//
// Dirty state: changeCount() counts steps done and redone minus steps undone since the last
// clearChangeCount(); isDocumentEdited() says whether the content differs from the state at that
// moment, which stays true after undoing past it and doing something new, even when the count
// happens to return to zero.
//
// Main thread only. changed() is emitted after every change of the steps or their names.
class UndoManager : public QObject {
    Q_OBJECT

public:
    explicit UndoManager(QObject* parent = nullptr);
    ~UndoManager() override;

    // Registers the inverse of a change just made. Ignored while registration is disabled.
    void registerUndoWithTarget(const void* target, std::function<void()> action);

    void setActionName(const QString& actionName);
    // The name of the step undo() would undo (redo() would redo); empty when none or unnamed.
    QString undoActionName() const;
    QString redoActionName() const;
    // "Undo <name>" / "Redo <name>", or "Undo" / "Redo" for an unnamed step, localised.
    QString undoMenuItemTitle() const;
    QString redoMenuItemTitle() const;

    bool canUndo() const;
    bool canRedo() const;
    // Close a top-level group still open (as at the end of an event) and undo or redo one step.
    // They do nothing and answer false when there is nothing to do or when nested groups are
    // open (an undo in the middle of a gesture).
    bool undo();
    bool redo();
    bool isUndoing() const { return _mode == Mode::Undoing; }
    bool isRedoing() const { return _mode == Mode::Redoing; }

    void beginUndoGrouping();
    // Closes the innermost group. Closing with no group open is a caller's error
    // (std::logic_error).
    void endUndoGrouping();
    int groupingLevel() const { return int(_openGroups.size()); }
    bool groupsByEvent() const { return _groupsByEvent; }
    void setGroupsByEvent(bool groupsByEvent);

    // Rolls back what the open groups recorded (newest first, with registration disabled) and
    // forgets them, as when a gesture or a command fails or is cancelled: the done and redo
    // steps stay as they were. A record that throws ends the rollback: the rest is forgotten,
    // the document counts as edited, and the exception goes on to the caller.
    void cancelOpenGroups();
    // The same for the groups at `level` (as groupingLevel() answered once the outermost of them
    // was open) and deeper, as when one command fails inside a larger step: the groups around
    // them stay open with what they recorded.
    void cancelOpenGroupsFrom(int level);
    // Forgets every step (and any open group) and enables registration again.
    void removeAllActions();
    // Forgets every record acting on target; steps left empty disappear.
    void removeAllActionsWithTarget(const void* target);

    // Calls nest: registration resumes after as many enables as disables. Enabling more often
    // than disabling is a caller's error (std::logic_error).
    void disableUndoRegistration();
    void enableUndoRegistration();
    bool isUndoRegistrationEnabled() const { return _disableCount == 0; }

    // The number of steps kept on each stack; 0 (the default) keeps all. Lowering it drops the
    // oldest steps.
    int levelsOfUndo() const { return _levelsOfUndo; }
    void setLevelsOfUndo(int levels);

    // Changes at every registration and whenever a group opens, closes, is cancelled or replayed:
    // a caller that finds it as it left it knows that nothing was recorded since, in the same
    // open step.
    uint64_t serial() const { return _serial; }

    int changeCount() const { return _changeCount; }
    void clearChangeCount();
    bool isDocumentEdited() const { return _currentState != _savedState; }

    // Menu and toolbar actions for Undo and Redo: their titles carry the action name, they are
    // enabled only when there is something to undo or redo, and triggering them undoes or
    // redoes. The caller (parent) owns them.
    QAction* createUndoAction(QObject* parent);
    QAction* createRedoAction(QObject* parent);

Q_SIGNALS:
    void changed();

private:
    enum class Mode { Normal, Undoing, Redoing };

    struct Record {
        const void* target;
        std::function<void()> action;
    };
    struct Group {
        QString actionName;
        std::vector<Record> records;
        // The document states this step moves between (undo goes to `before`).
        uint64_t before = 0;
        uint64_t after = 0;
        bool automatic = false; // opened by a registration, closed by the event loop
    };

    void openGroup(bool automatic);
    void announceChange();
    void closeTopLevelGroup(Group group);
    void scheduleEndOfEvent();
    void endOfEvent();
    void replay(std::vector<Group>& from, std::vector<Group>& to, Mode mode);
    // Ends a replay of `step`, `complete` or cut short by a throwing record: files what the
    // records registered on `to` and moves the document to the state reached.
    void finishReplay(const Group& step, std::vector<Group>& to, Mode mode, bool complete);
    // Closes the open groups from index `first` (0: every one) into one, the inner groups'
    // records after their parent's.
    Group foldOpenGroups(size_t first = 0);
    void trim(std::vector<Group>& stack) const;

    std::vector<Group> _undoStack;  // newest last
    std::vector<Group> _redoStack;  // newest last
    std::vector<Group> _openGroups; // outermost first
    Mode _mode = Mode::Normal;
    bool _groupsByEvent = true;
    bool _endOfEventScheduled = false;
    QString _pendingActionName;
    int _disableCount = 0;
    int _levelsOfUndo = 0;
    int _changeCount = 0;
    uint64_t _lastState = 0;
    uint64_t _currentState = 0;
    uint64_t _savedState = 0;
    uint64_t _serial = 0;
};

} // namespace pf
