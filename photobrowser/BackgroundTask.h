// Work run on a worker thread whose result comes back on the thread of a receiving object.
#pragma once

#include "platform/services/WorkerThreads.h"

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <memory>
#include <mutex>

namespace pw {

// Runs `work` on the program's background worker threads, then calls `done` with its result on
// the thread of `receiver` (through its event loop). Dropping the task first (destroying it, as
// when the receiver abandons the work or goes) means `done` is never called; the work itself
// runs to its end, on data of its own. `work` must touch nothing the receiver's thread uses.
class BackgroundTask {
public:
    template <typename Result>
    static std::unique_ptr<BackgroundTask> start(QObject* receiver, std::function<Result()> work,
                                                 std::function<void(Result)> done) {
        std::unique_ptr<BackgroundTask> task(new BackgroundTask(receiver));
        pf::WorkerThreads::background().start(
            [state = task->_state, work = std::move(work), done = std::move(done)]() mutable {
                auto result = std::make_shared<Result>(work());
                const std::lock_guard<std::mutex> lock(state->mutex);
                if (!state->receiver)
                    return;
                // Posted while the receiver cannot go (its owner drops the task first, under
                // this lock); once posted, the receiver's destruction discards the call.
                QMetaObject::invokeMethod(
                    state->receiver,
                    [state, result, done = std::move(done)] {
                        if (state->receiver)
                            done(std::move(*result));
                    },
                    Qt::QueuedConnection);
            });
        return task;
    }

    ~BackgroundTask() {
        const std::lock_guard<std::mutex> lock(_state->mutex);
        _state->receiver = nullptr;
    }
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;

private:
    struct State {
        std::mutex mutex;
        QObject* receiver; // null once the task is dropped
    };

    explicit BackgroundTask(QObject* receiver) : _state(std::make_shared<State>()) {
        _state->receiver = receiver;
    }

    std::shared_ptr<State> _state;
};

} // namespace pw
