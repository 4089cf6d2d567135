// The child process behind ProcessRunner: fork, limits, exec, and one poll loop over its pipes.
#include "platform/services/ProcessRunner.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <utility>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pf {

namespace {

using Clock = std::chrono::steady_clock;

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

constexpr size_t ChunkBytes = 64 * 1024;
// How often a cancellable run looks at its flag.
constexpr int CancelCheckMs = 50;

// A descriptor closed when it goes out of scope.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : _fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { close(); }
    int get() const { return _fd; }
    bool isOpen() const { return _fd >= 0; }
    void reset(int fd) {
        close();
        _fd = fd;
    }
    void close() {
        if (_fd >= 0)
            ::close(_fd);
        _fd = -1;
    }
    int release() {
        const int fd = _fd;
        _fd = -1;
        return fd;
    }

private:
    int _fd = -1;
};

// Everything the child needs, made before fork(): after it only async-signal-safe calls run.
struct ExecPlan {
    std::string path;
    std::vector<std::string> argumentStrings;
    std::vector<std::string> environmentStrings;
    std::vector<char*> argv;
    std::vector<char*> envp;
    rlim_t memoryBytes = 0;
    rlim_t cpuSeconds = 0;
    rlim_t fileBytes = 0;
    pid_t parent = 0;
};

QString resolvedProgram(const QString& program) {
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program);
}

ExecPlan planFor(const QString& path, const QStringList& arguments, const ProcessLimits& limits,
                 const QProcessEnvironment& additions) {
    ExecPlan plan;
    plan.path = path.toStdString();
    plan.argumentStrings.push_back(plan.path);
    for (const QString& argument : arguments)
        plan.argumentStrings.push_back(argument.toStdString());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(additions);
    for (const QString& variable : environment.toStringList())
        plan.environmentStrings.push_back(variable.toStdString());
    for (std::string& argument : plan.argumentStrings)
        plan.argv.push_back(argument.data());
    plan.argv.push_back(nullptr);
    for (std::string& variable : plan.environmentStrings)
        plan.envp.push_back(variable.data());
    plan.envp.push_back(nullptr);
    if (ProcessRunner::appliesMemoryLimit() && limits.memoryBytes > 0)
        plan.memoryBytes = static_cast<rlim_t>(limits.memoryBytes);
    plan.cpuSeconds = static_cast<rlim_t>(std::max(limits.cpuSeconds, 0));
    plan.fileBytes = static_cast<rlim_t>(std::max<int64_t>(limits.fileBytes, 0));
    plan.parent = getpid();
    return plan;
}

void closeDescriptorsFrom(int first) {
#ifdef SYS_close_range
    if (syscall(SYS_close_range, static_cast<unsigned>(first), ~0u, 0u) == 0)
        return;
#endif
    for (int fd = first; fd < 65536; ++fd)
        ::close(fd);
}

// Runs in the child between fork() and exec(): async-signal-safe calls only.
[[noreturn]] void becomeChild(const ExecPlan& plan, int input, int output, int errors,
                              int execStatus) {
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != plan.parent) // the parent died before the line above took effect
        _exit(127);
    if (dup2(input, STDIN_FILENO) < 0 || dup2(output, STDOUT_FILENO) < 0 ||
        dup2(errors, STDERR_FILENO) < 0)
        _exit(127);
    // The status pipe closes on exec; every other inherited descriptor goes now.
    if (dup2(execStatus, 3) < 0)
        _exit(127);
    fcntl(3, F_SETFD, FD_CLOEXEC);
    closeDescriptorsFrom(4);

    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    if (plan.memoryBytes > 0) {
        const rlimit memory{plan.memoryBytes, plan.memoryBytes};
        setrlimit(RLIMIT_AS, &memory);
    }
    // SIGXCPU and SIGXFSZ end the child (their actions are reset below); a child that catches
    // SIGXCPU is killed a second later at the hard limit.
    if (plan.cpuSeconds > 0) {
        const rlimit cpu{plan.cpuSeconds, plan.cpuSeconds + 1};
        setrlimit(RLIMIT_CPU, &cpu);
    }
    if (plan.fileBytes > 0) {
        const rlimit file{plan.fileBytes, plan.fileBytes};
        setrlimit(RLIMIT_FSIZE, &file);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    signal(SIGXCPU, SIG_DFL);
    signal(SIGXFSZ, SIG_DFL);

    execve(plan.path.c_str(), plan.argv.data(), plan.envp.data());
    const int error = errno;
    [[maybe_unused]] const ssize_t written = write(3, &error, sizeof error);
    _exit(127);
}

void killGroup(pid_t pid) {
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
}

int millisecondsUntil(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 1000000));
}

// Reads what is there; false at the end of the stream (or an error).
bool readAvailable(int fd, QByteArray& into, int64_t keep) {
    char buffer[ChunkBytes];
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count < 0)
        return errno == EINTR || errno == EAGAIN;
    if (count == 0)
        return false;
    const int64_t room = std::max<int64_t>(keep - into.size(), 0);
    into.append(buffer, static_cast<qsizetype>(std::min<int64_t>(room, count)));
    return true;
}

// The pipes of one running child and the loop that serves them.
class ChildPipes {
public:
    ChildPipes(int input, int output, int errors, const ProcessLimits& limits,
               const std::atomic<bool>* cancel)
        : _input(input), _output(output), _errors(errors), _limits(limits), _cancel(cancel) {}

    // Serves the pipes until the child closes its outputs, the time runs out or the output
    // overflows.
    ProcessResult::Status serve(const QByteArray& data, Clock::time_point deadline,
                                ProcessResult& result) {
        qsizetype written = 0;
        if (data.isEmpty())
            _input.close();
        while (_output.isOpen() || _errors.isOpen()) {
            std::vector<pollfd> fds;
            if (_input.isOpen())
                fds.push_back({_input.get(), POLLOUT, 0});
            if (_output.isOpen())
                fds.push_back({_output.get(), POLLIN, 0});
            if (_errors.isOpen())
                fds.push_back({_errors.get(), POLLIN, 0});
            if (_cancel && _cancel->load())
                return ProcessResult::Status::Cancelled;
            int timeout = millisecondsUntil(deadline);
            if (timeout <= 0)
                return ProcessResult::Status::TimedOut;
            // A cancellable run looks at its flag a few times a second.
            if (_cancel)
                timeout = std::min(timeout, CancelCheckMs);
            const int ready = poll(fds.data(), fds.size(), timeout);
            if (ready < 0 && errno != EINTR)
                return ProcessResult::Status::Killed;
            for (const pollfd& fd : fds) {
                if (fd.revents == 0)
                    continue;
                if (fd.fd == _input.get())
                    writeSome(data, written);
                else if (fd.fd == _output.get())
                    readOutput(result);
                else if (!readAvailable(fd.fd, result.messages, ProcessRunner::MessageBytes))
                    _errors.close();
            }
            if (_limits.outputOverflowStops && result.output.size() > _limits.maxOutputBytes)
                return ProcessResult::Status::OutputTooLarge;
        }
        return ProcessResult::Status::Finished;
    }

private:
    void writeSome(const QByteArray& data, qsizetype& written) {
        const size_t count = std::min<size_t>(ChunkBytes, size_t(data.size() - written));
        const ssize_t sent =
            send(_input.get(), data.constData() + written, count, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && errno != EAGAIN && errno != EINTR) {
            _input.close(); // the child stopped reading: the rest is not wanted
            return;
        }
        written += std::max<ssize_t>(sent, 0);
        if (written >= data.size())
            _input.close();
    }

    void readOutput(ProcessResult& result) {
        // One byte over the limit tells an overflow from an output of exactly the limit.
        const int64_t keep =
            _limits.outputOverflowStops ? _limits.maxOutputBytes + 1 : _limits.maxOutputBytes;
        if (!readAvailable(_output.get(), result.output, keep))
            _output.close();
    }

    Descriptor _input;
    Descriptor _output;
    Descriptor _errors;
    const ProcessLimits& _limits;
    const std::atomic<bool>* _cancel; // null: not cancellable
};

// Waits until the child has ended or the deadline passed; false when it still runs. The child
// is left unreaped, so its id (and its group's) cannot be taken by another process yet.
bool waitForExit(pid_t pid, Clock::time_point deadline) {
    const auto longest = std::chrono::milliseconds(20);
    for (auto pause = std::chrono::milliseconds(1);; pause = std::min(pause * 2, longest)) {
        siginfo_t info{};
        const int done = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
        if ((done == 0 && info.si_pid == pid) || (done < 0 && errno != EINTR))
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(pause);
    }
}

void endGroupAndReap(pid_t pid, int& status) {
    killGroup(pid);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

namespace {

ProcessRunner::Waiter& threadWaiter() {
    static thread_local ProcessRunner::Waiter waiter;
    return waiter;
}

} // namespace

ProcessRunner::WaitScope::WaitScope(Waiter waiter)
    : _previous(std::exchange(threadWaiter(), std::move(waiter))) {}

ProcessRunner::WaitScope::~WaitScope() {
    threadWaiter() = std::move(_previous);
}

bool ProcessRunner::appliesMemoryLimit() {
    return !builtWithSanitizers();
}

ProcessResult ProcessRunner::run(const QString& program, const QStringList& arguments,
                                 const QByteArray& input, const ProcessLimits& limits,
                                 const QProcessEnvironment& environment) {
    const Waiter& waiter = threadWaiter();
    if (!waiter)
        return runHere(program, arguments, input, limits, environment, nullptr);
    std::atomic<bool> cancel{false};
    ProcessResult result;
    waiter([&] { result = runHere(program, arguments, input, limits, environment, &cancel); },
           cancel);
    return result;
}

ProcessResult ProcessRunner::runHere(const QString& program, const QStringList& arguments,
                                     const QByteArray& input, const ProcessLimits& limits,
                                     const QProcessEnvironment& environment,
                                     const std::atomic<bool>* cancel) {
    ProcessResult result;
    const QString path = resolvedProgram(program);
    if (path.isEmpty()) {
        result.messages = QStringLiteral("%1: no such program").arg(program).toUtf8();
        return result;
    }
    const ExecPlan plan = planFor(path, arguments, limits, environment);

    int inputPair[2], outputPipe[2], errorPipe[2], statusPipe[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, inputPair) != 0)
        return result;
    Descriptor inputChild(inputPair[0]), inputParent(inputPair[1]);
    if (pipe2(outputPipe, O_CLOEXEC) != 0)
        return result;
    Descriptor outputParent(outputPipe[0]), outputChild(outputPipe[1]);
    if (pipe2(errorPipe, O_CLOEXEC) != 0)
        return result;
    Descriptor errorParent(errorPipe[0]), errorChild(errorPipe[1]);
    if (pipe2(statusPipe, O_CLOEXEC) != 0)
        return result;
    Descriptor statusParent(statusPipe[0]), statusChild(statusPipe[1]);

    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limits.timeoutMs);
    const pid_t pid = fork();
    if (pid < 0) {
        result.messages = QByteArray("fork: ") + strerror(errno);
        return result;
    }
    if (pid == 0)
        becomeChild(plan, inputChild.get(), outputChild.get(), errorChild.get(), statusChild.get());

    inputChild.close();
    outputChild.close();
    errorChild.close();
    statusChild.close();
    int execError = 0;
    ssize_t statusBytes;
    while ((statusBytes = read(statusParent.get(), &execError, sizeof execError)) < 0 &&
           errno == EINTR) {
    }
    int status = 0;
    if (statusBytes == sizeof execError) {
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        result.messages = QStringLiteral("%1: %2").arg(path, strerror(execError)).toUtf8();
        return result;
    }
    for (const Descriptor* fd : {&inputParent, &outputParent, &errorParent})
        fcntl(fd->get(), F_SETFL, fcntl(fd->get(), F_GETFL) | O_NONBLOCK);

    ChildPipes pipes(inputParent.release(), outputParent.release(), errorParent.release(), limits,
                     cancel);
    result.status = pipes.serve(input, deadline, result);
    if (result.status == ProcessResult::Status::Finished && !waitForExit(pid, deadline))
        result.status = ProcessResult::Status::TimedOut;
    // Also ends anything the child left running in its group.
    endGroupAndReap(pid, status);
    if (result.status != ProcessResult::Status::Finished)
        return result;
    if (WIFSIGNALED(status)) {
        result.status = ProcessResult::Status::Killed;
        result.signal = WTERMSIG(status);
    } else {
        result.exitCode = WEXITSTATUS(status);
    }
    return result;
}

} // namespace pf
