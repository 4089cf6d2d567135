// Work run on a pool thread whose result comes back on the thread of a receiving object.
#pragma once

#include "platform/services/WorkerThreads.h"

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <memory>
#include <mutex>

namespace pw {

// Runs `work` on a worker thread, then calls `done` with its result on the thread of
// `receiver` (through its event loop). Dropping the task first (destroying it, as when the
// receiver abandons the work or goes) means `done` is never called; the work itself runs to its
// end, on data of its own. `work` must touch nothing the receiver's thread uses.
class BackgroundTask {
public:
    template <typename Result>
    static std::unique_ptr<BackgroundTask> start(QObject* receiver, std::function<Result()> work,
                                                 std::function<void(Result)> done) {
        std::unique_ptr<BackgroundTask> task(new BackgroundTask(receiver));
        workers().start(
            [state = task->_state, work = std::move(work), done = std::move(done)]() mutable {
                auto result = std::make_shared<Result>(work());
                const std::lock_guard<std::mutex> lock(handOver());
                if (!state->receiver)
                    return;
                // Posted while the receiver cannot go (its owner drops the task first, under
                // this lock); once posted, the receiver's destruction discards the call.
                QMetaObject::invokeMethod(
                    state->receiver,
                    [state, result, done = std::move(done)] {
                        {
                            // Taken before anything the worker made (this call among it) is
                            // read: Qt's event queue hands it over through locks of its own.
                            const std::lock_guard<std::mutex> lock(handOver());
                            if (!state->receiver)
                                return;
                        }
                        done(std::move(*result));
                    },
                    Qt::QueuedConnection);
            });
        return task;
    }

    ~BackgroundTask() {
        const std::lock_guard<std::mutex> lock(handOver());
        _state->receiver = nullptr;
    }
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;

private:
    // Threads of our own rather than Qt's pool, whose hand-overs ThreadSanitizer cannot follow.
    static pf::WorkerThreads& workers();
    // Held while a result is posted to its receiver, while the posted call starts, and while a
    // task is dropped: one lock for all tasks, which finish a few at a time.
    static std::mutex& handOver();

    struct State {
        QObject* receiver; // null once the task is dropped
    };

    explicit BackgroundTask(QObject* receiver) : _state(std::make_shared<State>()) {
        _state->receiver = receiver;
    }

    std::shared_ptr<State> _state;
};

} // namespace pw
