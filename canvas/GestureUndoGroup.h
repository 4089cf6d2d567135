// GestureUndoGroup: the one undo group of a press-to-release gesture, opened at the press.
#pragma once

#include <QPointer>

namespace pf {
class UndoManager;
}

namespace pw {

// A gesture is one undo step or none. The group opens when this is made (at the press); commit()
// closes it at the release, which files one step when the gesture registered anything and
// nothing otherwise; rollBack() (Escape, a second press, a lost window or focus, a failure)
// undoes what the gesture registered and leaves no undo or redo step. Whatever ends the
// gesture, no group stays open: a group neither committed nor rolled back is rolled back when
// this is destroyed, so an exception between press and release leaves the undo stack as it was.
//
// Rolling back forgets every open group, the press event's own registrations included: they are
// part of the gesture. A group closed or cancelled by someone else meanwhile (its level is gone)
// is left alone, as is an undo manager that no longer exists.
class GestureUndoGroup {
public:
    explicit GestureUndoGroup(pf::UndoManager& undoManager);
    // Rolls back a group still open; a rollback that fails is logged, never thrown.
    ~GestureUndoGroup();
    GestureUndoGroup(const GestureUndoGroup&) = delete;
    GestureUndoGroup& operator=(const GestureUndoGroup&) = delete;

    // Closes the group; nothing once closed or rolled back.
    void commit();
    // Undoes and forgets what the group holds; nothing once closed or rolled back. A record that
    // throws ends the rollback (the undo manager's rule) and the exception goes on.
    void rollBack();
    // True from the press until commit() or rollBack() (whoever else closed the group).
    bool isOpen() const { return _open; }

private:
    // True while our group (and any left open inside it) is still open.
    bool groupStillOpen() const;

    QPointer<pf::UndoManager> _undoManager;
    int _level = 0; // the grouping level our group opened at
    bool _open = false;
};

} // namespace pw
