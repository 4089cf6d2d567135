// The process runner: input and output, the time, memory, output, processor-time and file-size
// limits, no core files, and a child that dies with its parent.
#include "platform/services/ProcessRunner.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Status = pf::ProcessResult::Status;

pf::ProcessResult shell(const QString& script, const QByteArray& input = {},
                        const pf::ProcessLimits& limits = {}) {
    return pf::ProcessRunner::run("/bin/sh", {"-c", script}, input, limits);
}

// True once the process is gone (or a zombie nobody reaps).
bool hasEnded(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
}

} // namespace

TEST(ProcessRunner, PassesInputOutputAndExitCode) {
    // More than a pipe holds in both directions at once: nothing blocks.
    const QByteArray input(3 << 20, 'x');
    const pf::ProcessResult echoed = pf::ProcessRunner::run("cat", {}, input);
    EXPECT_TRUE(echoed.succeeded());
    EXPECT_EQ(echoed.output, input);

    const pf::ProcessResult failed = shell("echo problem >&2; echo partial; exit 7");
    EXPECT_EQ(failed.status, Status::Finished);
    EXPECT_EQ(failed.exitCode, 7);
    EXPECT_EQ(failed.output, "partial\n");
    EXPECT_EQ(failed.messages, "problem\n");
    EXPECT_FALSE(failed.succeeded());

    // A child that does not read its input is not waited on for it.
    EXPECT_TRUE(shell("exit 0", input).succeeded());
    // The environment is the caller's with the additions.
    QProcessEnvironment added;
    added.insert("PW_RUNNER_TEST", "yes");
    EXPECT_EQ(
        pf::ProcessRunner::run("/bin/sh", {"-c", "echo $PW_RUNNER_TEST"}, {}, {}, added).output,
        "yes\n");
}

TEST(ProcessRunner, ReportsWhatCannotStartOrCrashes) {
    const pf::ProcessResult missing = pf::ProcessRunner::run("no-such-program-here", {});
    EXPECT_EQ(missing.status, Status::NotStarted);
    EXPECT_FALSE(missing.messages.isEmpty());
    EXPECT_EQ(pf::ProcessRunner::run("/etc/hostname", {}).status, Status::NotStarted);

    const pf::ProcessResult crashed = shell("kill -SEGV $$");
    EXPECT_EQ(crashed.status, Status::Killed);
    EXPECT_EQ(crashed.signal, SIGSEGV);
}

TEST(ProcessRunner, StopsAtTheTimeLimitWithTheChildsGroup) {
    QTemporaryDir folder;
    const QString marker = folder.filePath("late");
    pf::ProcessLimits limits;
    limits.timeoutMs = 300;
    // The grandchild belongs to the child's group and is stopped with it.
    const pf::ProcessResult slow =
        shell(QStringLiteral("(sleep 1; touch %1) & sleep 30").arg(marker), {}, limits);
    EXPECT_EQ(slow.status, Status::TimedOut);
    QThread::msleep(1300);
    EXPECT_FALSE(QFile::exists(marker));
}

TEST(ProcessRunner, LimitsOutputMemoryAndCoreFiles) {
    pf::ProcessLimits limits;
    limits.maxOutputBytes = 1 << 20;
    limits.timeoutMs = 10000;
    EXPECT_EQ(pf::ProcessRunner::run("yes", {}, {}, limits).status, Status::OutputTooLarge);
    // Output that is only chatter is cut and dropped instead.
    limits.outputOverflowStops = false;
    limits.maxOutputBytes = 10;
    const pf::ProcessResult chatty = shell("head -c 100000 /dev/zero | tr '\\0' a", {}, limits);
    EXPECT_TRUE(chatty.succeeded());
    EXPECT_EQ(chatty.output, "aaaaaaaaaa");

    const pf::ProcessResult core = shell("ulimit -c");
    EXPECT_EQ(core.output, "0\n");
    if (!pf::ProcessRunner::appliesMemoryLimit())
        GTEST_SKIP() << "a sanitizer build runs children without the memory limit";
    pf::ProcessLimits small;
    small.memoryBytes = int64_t{64} << 20;
    EXPECT_EQ(shell("ulimit -v", {}, small).output, "65536\n");
    // A program that grows without end fails at the limit instead of running out the time.
    small.timeoutMs = 20000;
    const pf::ProcessResult growing =
        shell("exec awk 'BEGIN { s = \"x\"; while (1) s = s s }'", {}, small);
    EXPECT_EQ(growing.status, Status::Finished);
    EXPECT_NE(growing.exitCode, 0);
}

// The work bounds end a child by its own use, not by the wall clock: a busy loop at its processor
// time, a writer at its file size.
TEST(ProcessRunner, StopsAtTheProcessorTimeAndFileSizeLimits) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    pf::ProcessLimits busy;
    busy.cpuSeconds = 1;
    pf::ProcessLimits writer;
    writer.fileBytes = 4096;
    const struct {
        const char* name;
        QString script;
        pf::ProcessLimits limits;
        int signal;
    } cases[] = {
        {"a busy loop", "while :; do :; done", busy, SIGXCPU},
        {"a file written without end",
         "exec head -c 100000 /dev/zero > '" + folder.filePath("big") + "'", writer, SIGXFSZ},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const pf::ProcessResult run = shell(test.script, {}, test.limits);
        EXPECT_EQ(run.status, Status::Killed);
        EXPECT_EQ(run.signal, test.signal);
    }
    EXPECT_EQ(QFileInfo(folder.filePath("big")).size(), 4096);
}

TEST(ProcessRunner, ChildDiesWithItsParent) {
    QTemporaryDir folder;
    const QString pidFile = folder.filePath("pid");
    const pid_t parent = fork();
    ASSERT_GE(parent, 0);
    if (parent == 0) {
        shell(QStringLiteral("echo $$ > %1; exec sleep 30").arg(pidFile));
        _exit(0);
    }
    pid_t child = 0;
    for (int i = 0; i < 500 && child == 0; ++i) {
        QThread::msleep(10);
        QFile file(pidFile);
        if (file.open(QIODevice::ReadOnly))
            child = file.readAll().trimmed().toInt();
    }
    ASSERT_GT(child, 0);
    kill(parent, SIGKILL);
    waitpid(parent, nullptr, 0);
    bool ended = false;
    for (int i = 0; i < 200 && !ended; ++i) {
        ended = hasEnded(child);
        QThread::msleep(10);
    }
    EXPECT_TRUE(ended);
}

TEST(ProcessRunner, AWaiterRunsTheChildElsewhereAndItsCancelStopsIt) {
    bool waited = false;
    std::thread::id workThread;
    const pf::ProcessRunner::WaitScope scope(
        [&](const std::function<void()>& work, std::atomic<bool>& cancel) {
            waited = true;
            cancel = true; // the user cancels at once
            std::thread worker([&] {
                workThread = std::this_thread::get_id();
                work();
            });
            worker.join();
        });
    pf::ProcessLimits limits;
    limits.timeoutMs = 20000;
    const auto start = std::chrono::steady_clock::now();
    const pf::ProcessResult result = pf::ProcessRunner::run("sleep", {"10"}, {}, limits);
    EXPECT_TRUE(waited);
    EXPECT_NE(workThread, std::this_thread::get_id());
    EXPECT_EQ(result.status, pf::ProcessResult::Status::Cancelled);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// One Cancel ends every run of its scope, the inner scopes' included: the runs after it end at
// once without a child and without the waiter.
TEST(ProcessRunner, OneCancelEndsEveryLaterRunOfItsScope) {
    int waits = 0;
    const pf::ProcessRunner::Waiter cancelAtOnce = [&](const std::function<void()>& work,
                                                       std::atomic<bool>& cancel) {
        ++waits;
        cancel = true;
        std::thread(work).join();
    };
    const pf::ProcessRunner::WaitScope operation(cancelAtOnce);
    EXPECT_EQ(shell("sleep 10").status, Status::Cancelled);
    const auto afterCancel = std::chrono::steady_clock::now();
    for (int run = 0; run < 3; ++run) {
        const pf::ProcessResult result = shell("echo ran");
        EXPECT_EQ(result.status, Status::Cancelled);
        EXPECT_TRUE(result.output.isEmpty());
    }
    {
        const pf::ProcessRunner::WaitScope inner(
            [&](const std::function<void()>& work, std::atomic<bool>&) {
                ++waits;
                work();
            });
        EXPECT_EQ(shell("echo ran").status, Status::Cancelled);
    }
    EXPECT_EQ(waits, 1);
    EXPECT_TRUE(operation.cancelled());
    EXPECT_LT(std::chrono::steady_clock::now() - afterCancel, std::chrono::seconds(1));

    // A Cancel in an inner scope ends the outer one's later runs too.
    const pf::ProcessRunner::WaitScope outer(
        [](const std::function<void()>& work, std::atomic<bool>&) { work(); });
    {
        const pf::ProcessRunner::WaitScope inner(cancelAtOnce);
        EXPECT_EQ(shell("sleep 10").status, Status::Cancelled);
    }
    EXPECT_EQ(shell("echo ran").status, Status::Cancelled);
}

// The runs of a scope with a shared processor time spend it together: a busy child is held to
// what is left of it, and once it is spent the next run does not start. Each run's own limit
// still holds when it is the smaller.
TEST(ProcessRunner, RunsOfAScopeShareItsProcessorTime) {
    const pf::ProcessRunner::WaitScope operation(
        [](const std::function<void()>& work, std::atomic<bool>&) { work(); },
        std::chrono::seconds(2));
    pf::ProcessLimits limits;
    limits.timeoutMs = 30000;
    limits.cpuSeconds = 1;
    const QString busy = QStringLiteral("while :; do :; done");
    const pf::ProcessResult first = shell(busy, {}, limits);
    EXPECT_EQ(first.status, Status::Killed); // its own limit, the smaller
    EXPECT_EQ(first.signal, SIGXCPU);
    EXPECT_GE(first.processorTime, std::chrono::milliseconds(900));
    limits.cpuSeconds = 0;
    EXPECT_EQ(shell(busy, {}, limits).status, Status::OverBudget); // stopped at what was left
    const auto spent = operation.processorTimeSpent();
    EXPECT_GE(spent, std::chrono::milliseconds(1800));
    EXPECT_LT(spent, std::chrono::milliseconds(3500));
    const pf::ProcessResult refused = shell("echo ran", {}, limits);
    EXPECT_EQ(refused.status, Status::OverBudget);
    EXPECT_TRUE(refused.output.isEmpty());
    EXPECT_FALSE(operation.cancelled());
}
