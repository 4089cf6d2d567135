// One run of a child process to its end: one poll loop over its pipes.
#include "platform/services/ProcessRunner.h"

#include "platform/services/ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <utility>
#include <vector>

#include <poll.h>

namespace pf {

namespace {

// The __has_feature test sits in a nested #if because a preprocessor without that operator could
// not parse it, even behind a defined() in the same condition.
constexpr bool builtWithSanitizers() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) ||                         \
    __has_feature(memory_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

// The pipes of one running child and the loop that serves them.
class ChildPipes {
public:
    // The descriptors are taken out of `started`, so this object serves and closes them from here
    // on. The limits and the cancel flag are only referred to and must outlive it.
    ChildPipes(child::Started& started, const ProcessLimits& limits,
               const std::atomic<bool>* cancel)
        : _input(started.input.release()), _output(started.output.release()),
          _errors(started.errors.release()), _limits(limits), _cancel(cancel) {}

    // Serves the pipes until the child closes its outputs, the time runs out or the output
    // overflows.
    ProcessResult::Status serve(const QByteArray& data, child::Clock::time_point deadline,
                                ProcessResult& result) {
        qsizetype written = 0;
        // With nothing to send, the input is closed at once, so that a child reading it sees the
        // end instead of waiting.
        if (data.isEmpty())
            _input.close();
        // Only the two outputs keep the loop going: a child that closes both ends it even when
        // part of the input is unsent.
        while (_output.isOpen() || _errors.isOpen()) {
            // Built anew in each round, because any of the pipes may have been closed in the last
            // one.
            std::vector<pollfd> fds;
            if (_input.isOpen())
                fds.push_back({_input.get(), POLLOUT, 0});
            if (_output.isOpen())
                fds.push_back({_output.get(), POLLIN, 0});
            if (_errors.isOpen())
                fds.push_back({_errors.get(), POLLIN, 0});
            if (_cancel && _cancel->load())
                return ProcessResult::Status::Cancelled;
            int timeout = child::millisecondsUntil(deadline);
            if (timeout <= 0)
                return ProcessResult::Status::TimedOut;
            // A cancellable run looks at its flag a few times a second.
            if (_cancel)
                timeout = std::min(timeout, child::CancelCheckMs);
            // A timeout or an interrupting signal is no failure: every revents is still 0, so the
            // loop below does nothing and the next round checks the flag and the deadline again.
            const int ready = poll(fds.data(), fds.size(), timeout);
            if (ready < 0 && errno != EINTR)
                return ProcessResult::Status::Killed;
            for (const pollfd& fd : fds) {
                if (fd.revents == 0)
                    continue;
                // Any event leads here, a hang-up or an error included; the read or write then
                // finds the end of the pipe and closes it.
                if (fd.fd == _input.get())
                    writeSome(data, written);
                else if (fd.fd == _output.get())
                    readOutput(result);
                else if (!child::readAvailable(fd.fd, result.messages, ProcessRunner::MessageBytes))
                    _errors.close();
            }
            // With a limit of 100, readOutput() keeps up to 101 bytes: a size of 101 stops the
            // child, while exactly 100 passes.
            if (_limits.outputOverflowStops && result.output.size() > _limits.maxOutputBytes)
                return ProcessResult::Status::OutputTooLarge;
        }
        return ProcessResult::Status::Finished;
    }

private:
    // A pipe may take only part of the data, so `written` carries the position from round to
    // round. Closing after the last byte is what shows the child the end of its input.
    void writeSome(const QByteArray& data, qsizetype& written) {
        // A child that stopped reading does not want the rest.
        if (!child::writeSome(_input.get(), data, written) || written >= data.size())
            _input.close();
    }

    void readOutput(ProcessResult& result) {
        // One byte over the limit tells an overflow from an output of exactly the limit.
        const int64_t keep =
            _limits.outputOverflowStops ? _limits.maxOutputBytes + 1 : _limits.maxOutputBytes;
        if (!child::readAvailable(_output.get(), result.output, keep))
            _output.close();
    }

    child::Descriptor _input;
    child::Descriptor _output;
    child::Descriptor _errors;
    const ProcessLimits& _limits;
    const std::atomic<bool>* _cancel; // null: not cancellable
};

// Head of the calling thread's chain of scopes, returned by reference so that the scopes can
// replace it. Another thread has its own chain, so work that a waiter moves there does not see
// these scopes.
ProcessRunner::WaitScope*& innermostScope() {
    static thread_local ProcessRunner::WaitScope* scope = nullptr;
    return scope;
}

} // namespace

// Puts this scope at the head of the chain and remembers the previous head. The destructor
// restores that one, so scopes must end in reverse order and on the thread that made them.
ProcessRunner::WaitScope::WaitScope(Waiter waiter, std::chrono::milliseconds sharedProcessorTime)
    : _waiter(std::move(waiter)), _budget(sharedProcessorTime),
      _outer(std::exchange(innermostScope(), this)) {}

ProcessRunner::WaitScope::~WaitScope() {
    innermostScope() = _outer;
}

bool ProcessRunner::appliesMemoryLimit() {
    return !builtWithSanitizers();
}

std::optional<std::chrono::milliseconds> ProcessRunner::sharedProcessorTimeLeft() {
    std::optional<std::chrono::milliseconds> left;
    // Takes the smallest remainder. An inner scope of 5 s with 1 s spent leaves 4 s; an outer one
    // of 10 s with 7 s spent leaves 3 s, so the answer is 3 s. It can be negative after an
    // overrun.
    for (const WaitScope* scope = innermostScope(); scope; scope = scope->_outer)
        if (scope->_budget.count() > 0)
            left = std::min(left.value_or(scope->_budget), scope->_budget - scope->_spent);
    return left;
}

void ProcessRunner::chargeProcessorTime(std::chrono::milliseconds spent) {
    // Scopes without a budget are charged too, since processorTimeSpent() reports their sum.
    for (WaitScope* scope = innermostScope(); scope; scope = scope->_outer)
        scope->_spent += spent;
}

ProcessResult ProcessRunner::run(const QString& program, const QStringList& arguments,
                                 const QByteArray& input, const ProcessLimits& limits,
                                 const QProcessEnvironment& environment) {
    ProcessResult result;
    ProcessLimits bounded = limits;
    // Whole seconds, rounded up: the runs of a scope may together pass its time by less than
    // a second of the last one's.
    bool limitedByScope = false;
    const std::optional<std::chrono::milliseconds> left = sharedProcessorTimeLeft();
    if (left) {
        if (left->count() <= 0) {
            result.status = ProcessResult::Status::OverBudget;
            return result;
        }
        // 1 ms left gives 1 s, 1000 ms gives 1 s and 2300 ms gives 3 s. Rounding down could give
        // 0, which means no limit.
        const int seconds = int((left->count() + 999) / 1000);
        // The flag is set only when the scope's remainder is tighter than the caller's own limit;
        // a child stopped at the caller's limit therefore stays Killed and is not reported as
        // OverBudget.
        if (bounded.cpuSeconds <= 0 || seconds < bounded.cpuSeconds) {
            bounded.cpuSeconds = seconds;
            limitedByScope = true;
        }
    }
    runWaiting([&](const std::atomic<bool>* cancel) {
        result = runHere(program, arguments, input, bounded, environment, cancel);
    });
    if (limitedByScope && result.status == ProcessResult::Status::Killed &&
        result.signal == SIGXCPU) {
        // The child reached the end of what was left, whatever the kernel's count says.
        result.status = ProcessResult::Status::OverBudget;
        // At least the whole remainder is charged, so nothing is left even if the measured time
        // came out slightly lower, and later runs end without starting.
        chargeProcessorTime(std::max(result.processorTime, *left));
        return result;
    }
    // Charged here and not inside the work, because a waiter may run that on a thread where the
    // chain of scopes is empty.
    chargeProcessorTime(result.processorTime);
    return result;
}

void ProcessRunner::runWaiting(const std::function<void(const std::atomic<bool>* cancel)>& work) {
    WaitScope* const scope = innermostScope();
    if (!scope) {
        work(nullptr);
        return;
    }
    // A Cancel raised on an outer scope is copied inward first, so a scope opened after it starts
    // nothing either.
    for (const WaitScope* around = scope; around; around = around->_outer)
        if (around->cancelled())
            scope->_cancel = true;
    // After a Cancel the run ends before it starts: no waiter shows for it.
    if (scope->cancelled() || !scope->_waiter)
        work(&scope->_cancel);
    else
        scope->_waiter([&] { work(&scope->_cancel); }, scope->_cancel);
    // A Cancel also travels outward, so later runs under the enclosing scopes end too. The flag is
    // never lowered again.
    if (scope->cancelled())
        for (WaitScope* around = scope->_outer; around; around = around->_outer)
            around->_cancel = true;
}

ProcessResult ProcessRunner::runHere(const QString& program, const QStringList& arguments,
                                     const QByteArray& input, const ProcessLimits& limits,
                                     const QProcessEnvironment& environment,
                                     const std::atomic<bool>* cancel) {
    ProcessResult result;
    if (cancel && cancel->load()) {
        result.status = ProcessResult::Status::Cancelled;
        return result;
    }
    // Taken before the start, so launching the child counts against its time; the same deadline
    // bounds the wait for its exit.
    const child::Clock::time_point deadline =
        child::Clock::now() + std::chrono::milliseconds(limits.timeoutMs);
    child::Started started;
    if (!child::start(program, arguments, limits, environment, started, &result.messages))
        return result;
    const pid_t pid = started.pid;
    ChildPipes pipes(started, limits, cancel);
    result.status = pipes.serve(input, deadline, result);
    // Closed outputs do not mean an exit: the child may go on running without them, so the rest of
    // the time limit applies to that wait.
    if (result.status == ProcessResult::Status::Finished && !child::waitForExit(pid, deadline))
        result.status = ProcessResult::Status::TimedOut;
    int status = 0;
    // Done whatever the status is, so that no zombie stays behind and the processor time is known
    // for a stopped child as well.
    child::endGroupAndReap(pid, status, &result.processorTime);
    // Only an exit of the child's own is decoded. After a stop the exit status would merely show
    // our kill and hide the reason, such as TimedOut.
    if (result.status == ProcessResult::Status::Finished)
        child::takeExitStatus(status, result);
    return result;
}

} // namespace pf
