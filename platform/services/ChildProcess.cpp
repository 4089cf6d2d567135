// Starting a limited child process: vfork, limits, exec; reading and ending it.
#include "platform/services/ChildProcess.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pf::child {

void Descriptor::close() {
    if (_fd >= 0)
        ::close(_fd);
    _fd = -1;
}

namespace {

constexpr int OutputPipeBytes = 1 << 20;

// Everything the child needs, made before vfork(): after it only system calls run.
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

// The handlers the parent installed are not the child's: with every signal blocked since
// vfork(), each is reset before the signals are let through.
void resetSignalHandlers() {
    struct sigaction current {};
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    for (int signal = 1; signal < NSIG; ++signal) {
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_DFL &&
            current.sa_handler != SIG_IGN)
            sigaction(signal, &byDefault, nullptr);
    }
}

// Runs in the child between vfork() and exec(), on the parent's memory while the parent waits:
// system calls only, nothing that allocates, takes a lock or returns.
[[noreturn]] void becomeChild(const ExecPlan& plan, int input, int output, int errors,
                              int execStatus) {
    resetSignalHandlers();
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

} // namespace

void killGroup(pid_t pid) {
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
}

int millisecondsUntil(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 1000000));
}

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

bool writeSome(int fd, const QByteArray& data, qsizetype& written) {
    const size_t count = std::min<size_t>(ChunkBytes, size_t(data.size() - written));
    const ssize_t sent = send(fd, data.constData() + written, count, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0 && errno != EAGAIN && errno != EINTR)
        return false;
    written += std::max<ssize_t>(sent, 0);
    return true;
}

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

void endGroupAndReap(pid_t pid, int& status, std::chrono::milliseconds* processorTime) {
    killGroup(pid);
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    if (processorTime) {
        const auto ms = [](const timeval& t) {
            return int64_t(t.tv_sec) * 1000 + t.tv_usec / 1000;
        };
        *processorTime = std::chrono::milliseconds(ms(usage.ru_utime) + ms(usage.ru_stime));
    }
}

bool start(const QString& program, const QStringList& arguments, const ProcessLimits& limits,
           const QProcessEnvironment& environment, Started& child, QByteArray* messages) {
    const QString path = resolvedProgram(program);
    if (path.isEmpty()) {
        *messages = QStringLiteral("%1: no such program").arg(program).toUtf8();
        return false;
    }
    const ExecPlan plan = planFor(path, arguments, limits, environment);

    int inputPair[2], outputPipe[2], errorPipe[2], statusPipe[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, inputPair) != 0)
        return false;
    Descriptor inputChild(inputPair[0]), inputParent(inputPair[1]);
    if (pipe2(outputPipe, O_CLOEXEC) != 0)
        return false;
    Descriptor outputParent(outputPipe[0]), outputChild(outputPipe[1]);
    // A reply of up to a megabyte (a page's image) is written at once, rather than in turns
    // with the parent reading it; without the room the pipe stays as it is.
    fcntl(outputParent.get(), F_SETPIPE_SZ, OutputPipeBytes);
    if (pipe2(errorPipe, O_CLOEXEC) != 0)
        return false;
    Descriptor errorParent(errorPipe[0]), errorChild(errorPipe[1]);
    if (pipe2(statusPipe, O_CLOEXEC) != 0)
        return false;
    Descriptor statusParent(statusPipe[0]), statusChild(statusPipe[1]);

    // vfork() rather than fork(): the program's page tables are not copied for a child that
    // only sets itself up and executes another program, which makes a large program's start of
    // a child several times faster. No handler of ours may run in the child meanwhile.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t pid = vfork();
    if (pid == 0)
        becomeChild(plan, inputChild.get(), outputChild.get(), errorChild.get(), statusChild.get());
    const int forkError = errno;
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (pid < 0) {
        *messages = QByteArray("vfork: ") + strerror(forkError);
        return false;
    }

    inputChild.close();
    outputChild.close();
    errorChild.close();
    statusChild.close();
    int execError = 0;
    ssize_t statusBytes;
    while ((statusBytes = read(statusParent.get(), &execError, sizeof execError)) < 0 &&
           errno == EINTR) {
    }
    if (statusBytes == sizeof execError) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        *messages = QStringLiteral("%1: %2").arg(path, strerror(execError)).toUtf8();
        return false;
    }
    for (const Descriptor* fd : {&inputParent, &outputParent, &errorParent})
        fcntl(fd->get(), F_SETFL, fcntl(fd->get(), F_GETFL) | O_NONBLOCK);
    child.pid = pid;
    child.input.reset(inputParent.release());
    child.output.reset(outputParent.release());
    child.errors.reset(errorParent.release());
    return true;
}

void takeExitStatus(int status, ProcessResult& result) {
    if (WIFSIGNALED(status)) {
        result.status = ProcessResult::Status::Killed;
        result.signal = WTERMSIG(status);
    } else {
        result.exitCode = WEXITSTATUS(status);
    }
}

} // namespace pf::child
