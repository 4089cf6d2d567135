// WorkerResult: what a piece of work run on WorkerThreads hands back, a value or an error.
#pragma once

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace pf {

// A handle on a value being made on another thread. Copies share it. Like a future of the
// standard library's std::async, the last handle dropped waits for the work's end, so that work
// never outlives everyone who could take its value (nor the statics it uses at exit).
template <class Value>
class WorkerResult {
public:
    // Where the worker puts its value or its error; each is put once.
    class Outcome {
    public:
        void deliver(Value value) {
            {
                const std::lock_guard lock(_mutex);
                _value.emplace(std::move(value));
            }
            _ready.notify_all();
        }
        void fail(std::exception_ptr error) {
            {
                const std::lock_guard lock(_mutex);
                _error = std::move(error);
            }
            _ready.notify_all();
        }
        bool isReady() {
            const std::lock_guard lock(_mutex);
            return isReadyLocked();
        }
        void wait() {
            std::unique_lock lock(_mutex);
            _ready.wait(lock, [this] { return isReadyLocked(); });
        }
        // Waits; the value, or the work's exception thrown again.
        const Value& value() {
            wait();
            if (_error)
                std::rethrow_exception(_error);
            return *_value;
        }

    private:
        bool isReadyLocked() const { return _value.has_value() || _error; }

        std::mutex _mutex;
        std::condition_variable _ready;
        std::optional<Value> _value;
        std::exception_ptr _error;
    };

    // No work: valid() is false.
    WorkerResult() = default;
    // Work handed to a worker, its outcome to come.
    static WorkerResult pending() { return WorkerResult(std::make_shared<Outcome>()); }
    // A value made at once, on the calling thread.
    static WorkerResult ready(Value value) {
        WorkerResult result = pending();
        result._outcome->deliver(std::move(value));
        return result;
    }

    bool valid() const { return _outcome != nullptr; }
    // Whether the value or the error has come (without waiting). Requires valid().
    bool isReady() const { return _outcome->isReady(); }
    // Waits until the work has ended. Requires valid().
    void wait() const { _outcome->wait(); }
    // Waits, then returns the value, or throws again the exception the work threw. Requires
    // valid().
    const Value& get() const { return _outcome->value(); }

    // The worker's side.
    const std::shared_ptr<Outcome>& outcome() const { return _outcome; }

private:
    // Waits for the outcome when the last handle goes.
    class LastHandle {
    public:
        explicit LastHandle(std::shared_ptr<Outcome> outcome) : _outcome(std::move(outcome)) {}
        ~LastHandle() { _outcome->wait(); }
        LastHandle(const LastHandle&) = delete;
        LastHandle& operator=(const LastHandle&) = delete;

    private:
        std::shared_ptr<Outcome> _outcome;
    };

    explicit WorkerResult(const std::shared_ptr<Outcome>& outcome)
        : _outcome(outcome), _last(std::make_shared<LastHandle>(outcome)) {}

    std::shared_ptr<Outcome> _outcome;
    std::shared_ptr<LastHandle> _last;
};

} // namespace pf
