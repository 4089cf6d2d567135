// A child that answers several requests in one run: framing, the limits per exchange, failures
// that end it, Cancel, and the child ending with the session.
#include "platform/services/ProcessSession.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using Status = pf::ProcessResult::Status;

// Replies to each line with "<its pid> <the line>".
const QString echoLines = "while read line; do reply=\"$$ $line\"; printf '%s\\n%s' ${#reply} "
                          "\"$reply\"; done";

pf::ProcessLimits limits(int timeoutMs = 10000, int64_t maxOutputBytes = 1 << 20) {
    pf::ProcessLimits limits;
    limits.timeoutMs = timeoutMs;
    limits.maxOutputBytes = maxOutputBytes;
    return limits;
}

bool hasEnded(const QByteArray& pid) {
    QFile stat("/proc/" + pid + "/stat");
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
}

} // namespace

TEST(ProcessSession, AnswersEveryRequestInOneRunAndEndsWithTheSession) {
    QByteArray pid;
    {
        pf::ProcessSession session("/bin/sh", {"-c", echoLines}, limits());
        const pf::ProcessResult first = session.exchange("describe\n");
        ASSERT_TRUE(first.succeeded()) << first.messages.toStdString();
        pid = first.output.left(first.output.indexOf(' '));
        EXPECT_EQ(first.output, pid + " describe");
        const pf::ProcessResult second = session.exchange("parse 1\n");
        EXPECT_EQ(second.output, pid + " parse 1") << "the same child answers";
        EXPECT_FALSE(hasEnded(pid));
    }
    EXPECT_TRUE(hasEnded(pid));

    // More than a pipe holds in both directions at once: nothing blocks.
    const QByteArray large(3 << 20, 'x');
    pf::ProcessSession echo("/bin/sh", {"-c", "printf '3145728\\n'; head -c 3145728"},
                            limits(10000, 4 << 20));
    const pf::ProcessResult echoed = echo.exchange(large);
    EXPECT_TRUE(echoed.succeeded());
    EXPECT_EQ(echoed.output, large);
}

// Stopped after its last answer, the child is killed at once and reaped with the session.
TEST(ProcessSession, AStoppedChildAnswersNoMoreAndEndsWithTheSession) {
    QByteArray pid;
    {
        pf::ProcessSession session("/bin/sh", {"-c", echoLines}, limits());
        const pf::ProcessResult first = session.exchange("describe\n");
        ASSERT_TRUE(first.succeeded()) << first.messages.toStdString();
        pid = first.output.left(first.output.indexOf(' '));
        session.stop();
        const pf::ProcessResult later = session.exchange("parse 1\n");
        EXPECT_EQ(later.status, Status::Killed);
        EXPECT_TRUE(later.output.isEmpty());
    }
    EXPECT_TRUE(hasEnded(pid));
}

// Started ahead, the child runs before the first request and is the one that answers it; a
// program that cannot start fails the first exchange as it would have unstarted.
TEST(ProcessSession, AChildStartedAheadAnswersTheFirstExchange) {
    QTemporaryDir folder;
    const QString started = folder.filePath("started");
    pf::ProcessSession session(
        "/bin/sh", {"-c", QStringLiteral("echo $$ > '%1'; %2").arg(started, echoLines)}, limits());
    session.start();
    QFile marker(started);
    for (int i = 0; i < 500 && !(marker.exists() && marker.size() > 0); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(marker.open(QIODevice::ReadOnly)) << "the child runs before any request";
    const QByteArray pid = marker.readAll().trimmed();
    session.start(); // already running: nothing changes
    const pf::ProcessResult first = session.exchange("describe\n");
    ASSERT_TRUE(first.succeeded()) << first.messages.toStdString();
    EXPECT_EQ(first.output, pid + " describe");

    pf::ProcessSession missing("/no/such/program", {}, limits());
    missing.start();
    const pf::ProcessResult failed = missing.exchange("describe\n");
    EXPECT_EQ(failed.status, Status::NotStarted);
    EXPECT_TRUE(failed.messages.contains("/no/such/program")) << failed.messages.toStdString();
    EXPECT_EQ(missing.exchange("describe\n").status, Status::NotStarted);
}

// Each exchange has the whole time limit: the user may pause between two.
TEST(ProcessSession, TheTimeLimitCountsPerExchange) {
    pf::ProcessSession session(
        "/bin/sh", {"-c", "while read line; do sleep 0.3; printf '2\\nok'; done"}, limits(1000));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(session.exchange("go\n").output, "ok") << i;
}

TEST(ProcessSession, AChildThatFailsEndsAndEveryLaterExchangeSaysHow) {
    struct Case {
        const char* script;
        int timeoutMs;
        Status status;
        int exitCode;
    };
    const Case cases[] = {
        {"exit 3", 10000, Status::Finished, 3},
        {"exit 0", 10000, Status::Finished, 0},
        {"sleep 30", 300, Status::TimedOut, -1},
        {"cat > /dev/null", 300, Status::TimedOut, -1}, // reads, never answers
        {"kill -SEGV $$", 10000, Status::Killed, -1},
        {"echo not a frame; sleep 30", 10000, Status::Killed, -1},
        {"printf '1234567890123456789'; sleep 30", 10000, Status::Killed, -1},
        {"printf '2000000\\n'; sleep 30", 10000, Status::OutputTooLarge, -1},
        {"printf '5\\nabc'", 10000, Status::Finished, 0}, // a reply cut short
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        QTemporaryDir folder;
        const QString runs = folder.filePath("runs");
        pf::ProcessSession session(
            "/bin/sh", {"-c", QStringLiteral("echo run >> '%1'; %2").arg(runs, c.script)},
            limits(c.timeoutMs));
        for (int exchange = 0; exchange < 2; ++exchange) {
            const pf::ProcessResult result = session.exchange("describe\n");
            EXPECT_EQ(result.status, c.status);
            EXPECT_EQ(result.exitCode, c.exitCode);
            EXPECT_TRUE(result.output.isEmpty());
        }
        // A child stopped at its time limit may not have reached its first line on a loaded
        // machine; none may have run twice.
        QFile log(runs);
        const QByteArray ran = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
        EXPECT_TRUE(ran == "run\n" || (ran.isEmpty() && c.status == Status::TimedOut))
            << "a child that failed is not started again: " << ran.toStdString();
    }
    pf::ProcessSession missing("/no/such/program", {}, limits());
    EXPECT_EQ(missing.exchange("describe\n").status, Status::NotStarted);
}

TEST(ProcessSession, AWaitersCancelStopsTheChild) {
    QTemporaryDir folder;
    const QString pidFile = folder.filePath("pid");
    pf::ProcessSession session(
        "/bin/sh",
        {"-c", QStringLiteral("echo $$ > '%1.new'; mv '%1.new' '%1'; sleep 30").arg(pidFile)},
        limits());
    // Cancel once the child runs, as the progress dialog's button does.
    const pf::ProcessRunner::WaitScope scope(
        [&](const std::function<void()>& work, std::atomic<bool>& cancel) {
            std::thread worker(work);
            while (!QFile::exists(pidFile))
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            cancel = true;
            worker.join();
        });
    EXPECT_EQ(session.exchange("parse\n").status, Status::Cancelled);
    QFile pid(pidFile);
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    EXPECT_TRUE(hasEnded(pid.readAll().trimmed()));
}
