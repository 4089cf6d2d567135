// Runs a helper program as a limited child process: input on its standard input, its output read
// back from its standard output.
#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace pf {

// What a child may use. The defaults suit the programs that parse untrusted files.
struct ProcessLimits {
    // Wall time from the start to the exit, in milliseconds.
    int timeoutMs = 60000;
    // Address space of the child (RLIMIT_AS) in bytes; 0 for none. Never applied in a build
    // with sanitizers, which reserve terabytes of address space up front: there the programs'
    // own budgets hold alone.
    int64_t memoryBytes = int64_t{2} << 30;
    // Processor time of the child (RLIMIT_CPU) in seconds; 0 for none. Unlike the wall time it
    // measures work done, so a busy loop ends at it however loaded the machine is: the child is
    // then Killed by SIGXCPU (by SIGKILL a second later when it catches that).
    int cpuSeconds = 0;
    // Largest file the child may write (RLIMIT_FSIZE) in bytes; 0 for none. A write past it
    // fails and the child is Killed by SIGXFSZ.
    int64_t fileBytes = 0;
    // Standard output kept. More stops the child when `outputOverflowStops`, else the rest is
    // read and dropped (for a program whose output is only chatter).
    int64_t maxOutputBytes = int64_t{256} << 20;
    bool outputOverflowStops = true;
};

// How a run ended, and what the child wrote.
struct ProcessResult {
    enum class Status {
        NotStarted,     // no such program, or it could not be executed
        Finished,       // exited by itself: see exitCode
        Killed,         // ended by a signal (a crash, or the memory limit hit inside the kernel)
        TimedOut,       // stopped at the time limit
        OutputTooLarge, // stopped for writing more than maxOutputBytes
        Cancelled,      // stopped when the waiter raised its cancel flag (or not started
                        // after a Cancel of its wait scope)
        OverBudget,     // not started, or stopped at its processor time, because the runs of
                        // its wait scope had spent the processor time they share
    };
    Status status = Status::NotStarted;
    int exitCode = -1; // when Finished
    int signal = 0;    // when Killed
    QByteArray output;
    // The start of the standard error (at most ProcessRunner::MessageBytes).
    QByteArray messages;
    // The processor time (user and system) the child spent, once it has been reaped.
    std::chrono::milliseconds processorTime{0};

    bool succeeded() const { return status == Status::Finished && exitCode == 0; }
};

// One call runs one child to its end. The child runs in a process group of its own with no core
// files, under the address-space limit, and is killed when the calling thread's process dies;
// it inherits no descriptor but its three standard ones. Blocks the calling thread until the
// child has ended (at most the time limit, then it is killed with its group).
class ProcessRunner {
public:
    static constexpr int MessageBytes = 4096;

    // Runs `program` (a path, or a name looked up in PATH) with `arguments`; `input` is
    // written to its standard input, which is then closed. The child's environment is the
    // calling process's with `environment`'s variables added or replaced.
    static ProcessResult run(const QString& program, const QStringList& arguments,
                             const QByteArray& input = {}, const ProcessLimits& limits = {},
                             const QProcessEnvironment& environment = {});

    // Whether ProcessLimits::memoryBytes is applied in this build.
    static bool appliesMemoryLimit();

    // How a run waits. Without a waiter it blocks its thread. A waiter runs `work` (the whole
    // run) on another thread, keeps its own thread responsive meanwhile (a progress dialog)
    // and returns once `work` has returned; raising `cancel` stops the child, and the run
    // ends as Cancelled.
    using Waiter =
        std::function<void(const std::function<void()>& work, std::atomic<bool>& cancel)>;
    // Runs `work` as run() runs a child: under the calling thread's waiter, which hands it the
    // cancel flag, or directly with none (null).
    static void runWaiting(const std::function<void(const std::atomic<bool>* cancel)>& work);
    // One operation's runs made on the calling thread while the scope lives (an open that reads
    // many pictures): they wait under `waiter` and share one cancel flag, so that once the user
    // has cancelled one, every later run ends as Cancelled without starting. With a
    // `sharedProcessorTime`, the children of its run() calls may spend that much processor
    // time together: each is limited to what is left, and once it is spent the rest end as
    // OverBudget without starting. Scopes nest: an inner scope's runs count against the
    // outer ones too, and a Cancel under any of them ends them all.
    class WaitScope {
    public:
        explicit WaitScope(Waiter waiter, std::chrono::milliseconds sharedProcessorTime =
                                              std::chrono::milliseconds{0});
        ~WaitScope();
        WaitScope(const WaitScope&) = delete;
        WaitScope& operator=(const WaitScope&) = delete;

        // A run under this scope (or one inside it) was cancelled.
        bool cancelled() const { return _cancel.load(); }
        // The processor time its runs' children have spent so far.
        std::chrono::milliseconds processorTimeSpent() const { return _spent; }

    private:
        friend class ProcessRunner;
        Waiter _waiter;
        std::atomic<bool> _cancel{false};
        std::chrono::milliseconds _budget; // 0: none
        std::chrono::milliseconds _spent{0};
        WaitScope* _outer;
    };

private:
    // The least processor time any scope around the calling thread's runs has left; nothing
    // when none shares a time.
    static std::optional<std::chrono::milliseconds> sharedProcessorTimeLeft();
    static void chargeProcessorTime(std::chrono::milliseconds spent);
    static ProcessResult runHere(const QString& program, const QStringList& arguments,
                                 const QByteArray& input, const ProcessLimits& limits,
                                 const QProcessEnvironment& environment,
                                 const std::atomic<bool>* cancel);
};

} // namespace pf
