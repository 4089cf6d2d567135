// The one guard for code entered from Qt (actions, commands, timers): no exception crosses it.
#pragma once

#include <QString>

#include <functional>

namespace pw {

// Runs `body`. An exception it throws stops there: it is logged with `where`, and the failure
// handler hears it (by default a warning box names the failure; the program installs one that
// also cancels a gesture's open undo group). Answers whether `body` finished.
bool runGuarded(const QString& where, const std::function<void()>& body);

// Replaces the failure handler; an empty function restores the default. It gets the text to show
// the user and must not throw.
void setGuardFailureHandler(std::function<void(const QString& message)> handler);

} // namespace pw
