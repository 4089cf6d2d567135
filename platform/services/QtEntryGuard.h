// The one boundary where calls from Qt (actions, events, timers) enter the program's own code.
#pragma once

#include <QString>

#include <functional>

namespace pf {

class UndoManager;

// Tells the user that something they asked for failed: a one-line message and its detail.
using FailureReporter = std::function<void(const QString& message, const QString& detail)>;

// Replaces how failures are shown (a warning dialog by default); an empty reporter restores the
// dialog. Returns the reporter it replaces. Tests install one that records. Main thread only.
FailureReporter setFailureReporter(FailureReporter reporter);

// Runs `work`, the program's handling of one call from Qt named `entry` (the action's title,
// the event's kind). Nothing `work` throws reaches Qt: the failure is logged, the undo groups
// `undoManager` has open (the event's, a gesture's) are rolled back and forgotten, and the user
// is told through the reporter. True when `work` returned normally. `undoManager` may be null.
bool guardQtEntry(const QString& entry, UndoManager* undoManager,
                  const std::function<void()>& work);

} // namespace pf
