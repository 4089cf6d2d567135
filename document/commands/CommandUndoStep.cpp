// CommandUndoStep: everything one document command changes, as one undo step or none at all.
#include "document/commands/CommandUndoStep.h"

#include "platform/services/Logging.h"
#include "platform/services/UndoManager.h"

#include <exception>

namespace pw {

namespace {

// What the log says of the exception in flight.
QString currentFailure() {
    try {
        throw;
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace

CommandUndoStep::CommandUndoStep(pf::UndoManager& undoManager, const QString& actionName)
    : _undoManager(&undoManager), _uncaughtAtStart(std::uncaught_exceptions()) {
    undoManager.beginUndoGrouping();
    _level = undoManager.groupingLevel();
    if (!actionName.isEmpty())
        undoManager.setActionName(actionName);
}

CommandUndoStep::~CommandUndoStep() {
    if (!_undoManager || _undoManager->groupingLevel() < _level)
        return;
    // A command may run while another exception unwinds (from a destructor); only one thrown
    // since it began means it failed.
    const bool failed = std::uncaught_exceptions() > _uncaughtAtStart;
    try {
        failed ? rollBack() : close();
    } catch (...) {
        pf::logMessage(QStringLiteral("%1 an undo step failed: %2")
                           .arg(failed ? QStringLiteral("Rolling back") : QStringLiteral("Closing"),
                                currentFailure()));
    }
}

void CommandUndoStep::close() {
    // A group the command left open inside ours joins it: the command is one step.
    while (_undoManager->groupingLevel() >= _level)
        _undoManager->endUndoGrouping();
}

void CommandUndoStep::rollBack() {
    _undoManager->cancelOpenGroupsFrom(_level);
}

} // namespace pw
