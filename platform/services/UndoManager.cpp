// Undo and redo by registered inverse operations, grouped per user event or per gesture.
#include "platform/services/UndoManager.h"

#include "platform/services/Localization.h"
#include "platform/services/QtEntryGuard.h"

#include <QAction>
#include <QCoreApplication>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace pf {

// Collects closures that reverse changes into open groups, turns a finished outermost group that
// holds records into a step on the undo stack, and runs steps backwards to move the document
// between numbered states. A registration opens a group when none is open, and with event grouping
// on a queued call closes it after the event. Undo and redo share one replay, which gathers what
// the closures register into a group for the opposite stack. Comparing the current state number
// with the saved one tells whether the document is edited.
UndoManager::UndoManager(QObject* parent) : QObject(parent) {}

UndoManager::~UndoManager() = default;

void UndoManager::registerUndoWithTarget(const void* target, std::function<void()> action) {
    if (!isUndoRegistrationEnabled())
        return;
    // A new change makes the old redo steps unreachable. During a replay the stack must survive,
    // since its remaining steps still apply.
    if (_mode == Mode::Normal)
        _redoStack.clear();
    // With event grouping off and no group open, the record gets a group of its own that is closed
    // again at once, making it one step.
    const bool single = _openGroups.empty() && !_groupsByEvent;
    if (_openGroups.empty())
        openGroup(!single);
    _openGroups.back().records.push_back(Record{target, std::move(action)});
    ++_serial;
    if (single)
        endUndoGrouping();
}

void UndoManager::openGroup(bool automatic) {
    ++_serial;
    Group group;
    group.automatic = automatic;
    if (_openGroups.empty()) {
        // Only the outermost group takes the waiting name, and taking it empties the field so the
        // next step does not inherit it.
        group.actionName = std::exchange(_pendingActionName, QString());
        if (automatic)
            scheduleEndOfEvent();
    }
    _openGroups.push_back(std::move(group));
}

void UndoManager::beginUndoGrouping() {
    openGroup(false);
}

void UndoManager::endUndoGrouping() {
    if (_openGroups.empty())
        throw std::logic_error("endUndoGrouping without an open group");
    if (_openGroups.size() == 1 && _mode != Mode::Normal)
        throw std::logic_error("endUndoGrouping closes the group collecting an undo or redo");
    Group group = std::move(_openGroups.back());
    _openGroups.pop_back();
    if (_openGroups.empty()) {
        closeTopLevelGroup(std::move(group));
        return;
    }
    // A nested group is undone only as part of its parent, newest record first, so its records
    // simply join the parent's in order.
    Group& parent = _openGroups.back();
    std::move(group.records.begin(), group.records.end(), std::back_inserter(parent.records));
    if (_openGroups.size() == 1 && _openGroups.front().automatic)
        scheduleEndOfEvent();
}

void UndoManager::closeTopLevelGroup(Group group) {
    if (group.records.empty())
        return;
    // A new step ends in a number not used before. Save at state 1, undo to 0, then make another
    // change: the step runs from 0 to 2 and the change count is back at 0, yet 2 differs from the
    // saved 1, so the document still counts as edited.
    group.before = _currentState;
    group.after = ++_lastState;
    _currentState = group.after;
    _undoStack.push_back(std::move(group));
    trim(_undoStack);
    ++_changeCount;
    announceChange();
}

void UndoManager::announceChange() {
    ++_serial;
    Q_EMIT changed();
}

void UndoManager::scheduleEndOfEvent() {
    if (_endOfEventScheduled)
        return;
    _endOfEventScheduled = true;
    // Posted calls run once the event being handled returns to the event loop.
    QMetaObject::invokeMethod(this, &UndoManager::endOfEvent, Qt::QueuedConnection);
}

void UndoManager::endOfEvent() {
    // Reset before closing, so that later work can queue a new call. The waiting name is dropped
    // next, because it holds only for the event that set it.
    _endOfEventScheduled = false;
    _pendingActionName.clear();
    // A gesture's explicit group nested in the event's group keeps it open; closing that nested
    // group schedules this again.
    if (_openGroups.size() == 1 && _openGroups.front().automatic && _mode == Mode::Normal)
        endUndoGrouping();
}

void UndoManager::setGroupsByEvent(bool groupsByEvent) {
    _groupsByEvent = groupsByEvent;
}

void UndoManager::setActionName(const QString& actionName) {
    if (_openGroups.empty()) {
        _pendingActionName = actionName;
        scheduleEndOfEvent();
        return;
    }
    _openGroups.front().actionName = actionName;
    announceChange();
}

QString UndoManager::undoActionName() const {
    if (_openGroups.size() == 1 && !_openGroups.front().records.empty() && _mode == Mode::Normal)
        return _openGroups.front().actionName;
    return _undoStack.empty() ? QString() : _undoStack.back().actionName;
}

QString UndoManager::redoActionName() const {
    return _redoStack.empty() ? QString() : _redoStack.back().actionName;
}

QString UndoManager::undoMenuItemTitle() const {
    const QString name = undoActionName();
    if (name.isEmpty())
        return localizedString("Undo");
    return localizedString("Undo %1").arg(name);
}

QString UndoManager::redoMenuItemTitle() const {
    const QString name = redoActionName();
    if (name.isEmpty())
        return localizedString("Redo");
    return localizedString("Redo %1").arg(name);
}

bool UndoManager::canUndo() const {
    if (_mode != Mode::Normal || _openGroups.size() > 1)
        return false;
    return !_undoStack.empty() || (_openGroups.size() == 1 && !_openGroups.front().records.empty());
}

bool UndoManager::canRedo() const {
    return _mode == Mode::Normal && _openGroups.empty() && !_redoStack.empty();
}

bool UndoManager::undo() {
    if (_mode != Mode::Normal || _openGroups.size() > 1)
        return false;
    // Whatever the open group has recorded so far becomes the newest step and is the one undone.
    // An empty group adds none, so the stack is checked only afterwards.
    if (_openGroups.size() == 1)
        endUndoGrouping();
    if (_undoStack.empty())
        return false;
    replay(_undoStack, _redoStack, Mode::Undoing);
    return true;
}

bool UndoManager::redo() {
    if (_mode != Mode::Normal || !_openGroups.empty() || _redoStack.empty())
        return false;
    replay(_redoStack, _undoStack, Mode::Redoing);
    return true;
}

void UndoManager::replay(std::vector<Group>& from, std::vector<Group>& to, Mode mode) {
    // The step is moved into a local so its closures stay alive while they run, even if one of
    // them clears the stacks.
    Group step = std::move(from.back());
    from.pop_back();

    Group collected;
    collected.actionName = step.actionName;
    // Pushed directly rather than through openGroup, which would use up the waiting action name.
    // With this group open, the closures' registrations land in it instead of starting a step.
    _openGroups.push_back(std::move(collected));
    _mode = mode;
    try {
        for (auto record = step.records.rbegin(); record != step.records.rend(); ++record)
            record->action();
    } catch (...) {
        finishReplay(step, to, mode, false);
        throw;
    }
    finishReplay(step, to, mode, true);
}

void UndoManager::finishReplay(const Group& step, std::vector<Group>& to, Mode mode,
                               bool complete) {
    _mode = Mode::Normal;
    // Groups a record left open are folded into the collected step.
    Group collected = foldOpenGroups();
    const bool undoing = mode == Mode::Undoing;
    // Cut short, the document is in a state of its own; what the records that ran registered
    // still leads back to where the step started.
    const uint64_t reached = complete ? (undoing ? step.before : step.after) : ++_lastState;
    // Undoing a step from 4 to 5 leaves a redo step with the same 4 and 5, so redoing it returns
    // to 5 and matches a save made there. If the undo fails and 7 is the next free number, the
    // redo step runs from 7 to 5.
    collected.before = undoing ? reached : step.before;
    collected.after = undoing ? step.after : reached;
    _changeCount += undoing ? -1 : 1;
    _currentState = reached;
    if (!collected.records.empty()) {
        to.push_back(std::move(collected));
        trim(to);
    }
    announceChange();
}

UndoManager::Group UndoManager::foldOpenGroups(size_t first) {
    // A record may have removed every action, open groups included.
    if (_openGroups.size() <= first)
        return {};
    // With groups A, B and C open and `first` 1, C's records join B's, B is returned and A stays
    // open.
    while (_openGroups.size() > first + 1) {
        Group inner = std::move(_openGroups.back());
        _openGroups.pop_back();
        std::move(inner.records.begin(), inner.records.end(),
                  std::back_inserter(_openGroups.back().records));
    }
    Group folded = std::move(_openGroups.back());
    _openGroups.pop_back();
    return folded;
}

void UndoManager::cancelOpenGroups() {
    cancelOpenGroupsFrom(1);
}

void UndoManager::cancelOpenGroupsFrom(int level) {
    _pendingActionName.clear();
    // Levels count from 1 and indexes from 0: level 2 spares the outermost group, while 1 or less
    // takes them all.
    const size_t first = size_t(std::max(level, 1)) - 1;
    if (_openGroups.size() <= first)
        return;
    const Group open = foldOpenGroups(first);
    // An event's group that held ours closes at the end of the event, as when ours had closed.
    if (_openGroups.size() == 1 && _openGroups.front().automatic)
        scheduleEndOfEvent();
    // Registration stays off while the records run, however they end (one may even reset it).
    ++_disableCount;
    struct Enable {
        int& disableCount;
        ~Enable() { disableCount = std::max(disableCount - 1, 0); }
    } enable{_disableCount};
    try {
        for (auto record = open.records.rbegin(); record != open.records.rend(); ++record)
            record->action();
    } catch (...) {
        // A rollback that stops halfway leaves content that matches no known state, so it gets a
        // new number; one that finishes is back where the current number already says.
        _currentState = ++_lastState;
        announceChange();
        throw;
    }
    announceChange();
}

void UndoManager::removeAllActions() {
    _undoStack.clear();
    _redoStack.clear();
    _openGroups.clear();
    _pendingActionName.clear();
    _disableCount = 0;
    announceChange();
}

void UndoManager::removeAllActionsWithTarget(const void* target) {
    auto dropTarget = [target](Group& group) {
        std::erase_if(group.records, [target](const Record& r) { return r.target == target; });
    };
    for (auto* stack : {&_undoStack, &_redoStack}) {
        std::for_each(stack->begin(), stack->end(), dropTarget);
        std::erase_if(*stack, [](const Group& group) { return group.records.empty(); });
    }
    // Open groups stay even when emptied, because the call that will close them is still to come.
    std::for_each(_openGroups.begin(), _openGroups.end(), dropTarget);
    announceChange();
}

void UndoManager::disableUndoRegistration() {
    ++_disableCount;
}

void UndoManager::enableUndoRegistration() {
    if (_disableCount == 0)
        throw std::logic_error("enableUndoRegistration without a matching disable");
    --_disableCount;
}

void UndoManager::setLevelsOfUndo(int levels) {
    _levelsOfUndo = std::max(levels, 0);
    trim(_undoStack);
    trim(_redoStack);
    announceChange();
}

void UndoManager::trim(std::vector<Group>& stack) const {
    // With a limit of 3 and five steps, the two at the front, the oldest, go. A limit of 0 skips
    // this.
    if (_levelsOfUndo > 0 && stack.size() > size_t(_levelsOfUndo))
        stack.erase(stack.begin(), stack.end() - _levelsOfUndo);
}

void UndoManager::clearChangeCount() {
    _changeCount = 0;
    _savedState = _currentState;
    announceChange();
}

QAction* UndoManager::createUndoAction(QObject* parent) {
    auto* action = new QAction(parent);
    auto update = [this, action] {
        action->setText(undoMenuItemTitle());
        action->setEnabled(canUndo());
    };
    update();
    // Passing the action as context ends the connection when the action is deleted, so `update`
    // does not run on a dangling pointer.
    connect(this, &UndoManager::changed, action, update);
    connect(action, &QAction::triggered, this,
            [this, action] { guardQtEntry(action->text(), this, [this] { undo(); }); });
    return action;
}

QAction* UndoManager::createRedoAction(QObject* parent) {
    auto* action = new QAction(parent);
    auto update = [this, action] {
        action->setText(redoMenuItemTitle());
        action->setEnabled(canRedo());
    };
    update();
    connect(this, &UndoManager::changed, action, update);
    connect(action, &QAction::triggered, this,
            [this, action] { guardQtEntry(action->text(), this, [this] { redo(); }); });
    return action;
}

} // namespace pf
