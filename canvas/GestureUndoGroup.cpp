// GestureUndoGroup: the one undo group of a press-to-release gesture, opened at the press.
#include "canvas/GestureUndoGroup.h"

#include "platform/services/Logging.h"
#include "platform/services/UndoManager.h"

#include <exception>
#include <utility>

namespace pw {

GestureUndoGroup::GestureUndoGroup(pf::UndoManager& undoManager) : _undoManager(&undoManager) {
    undoManager.beginUndoGrouping();
    _level = undoManager.groupingLevel();
    _open = true;
}

GestureUndoGroup::~GestureUndoGroup() {
    try {
        rollBack();
    } catch (const std::exception& error) {
        pf::logMessage(QStringLiteral("Rolling back a gesture failed: %1")
                           .arg(QString::fromUtf8(error.what())));
    } catch (...) {
        pf::logMessage(QStringLiteral("Rolling back a gesture failed"));
    }
}

bool GestureUndoGroup::groupStillOpen() const {
    return _undoManager && _undoManager->groupingLevel() >= _level;
}

void GestureUndoGroup::commit() {
    if (!std::exchange(_open, false) || !groupStillOpen())
        return;
    // A group a step left open inside ours joins it: the gesture is one step.
    while (_undoManager->groupingLevel() >= _level)
        _undoManager->endUndoGrouping();
}

void GestureUndoGroup::rollBack() {
    if (!std::exchange(_open, false) || !groupStillOpen())
        return;
    _undoManager->cancelOpenGroups();
}

} // namespace pw
