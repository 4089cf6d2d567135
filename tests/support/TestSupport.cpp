// Helpers shared by the test programs.
#include "tests/support/TestSupport.h"

#include "tests/support/BuildSlowdown.h"
#include "tests/support/KilledRun.h"

#include "platform/services/ProcessRunner.h"

#include <QEventLoop>
#include <QImage>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <thread>

namespace pwtest {

int channelDifference(QRgb p, QRgb q) {
    return std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                     std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
}

int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            largest = std::max(largest, channelDifference(a.pixel(x, y), b.pixel(x, y)));
    return largest;
}

std::string dataPath(const std::string& name) {
    return std::string(PW_TEST_DATA_DIR) + "/" + name;
}

std::string outputPath(const std::string& name) {
    std::filesystem::create_directories(PW_TEST_OUTPUT_DIR);
    return std::string(PW_TEST_OUTPUT_DIR) + "/" + name;
}

::testing::AssertionResult near(double actual, double expected, double tolerance) {
    if (std::fabs(actual - expected) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "actual " << actual << " differs from expected " << expected << " by "
           << std::fabs(actual - expected) << " (tolerance " << tolerance << ")";
}

bool waitFor(const std::function<bool()>& condition, int timeoutMs) {
    if (condition())
        return true;
    // Sleeps in the event loop between checks, so that events from other threads are taken
    // as soon as they are posted.
    QEventLoop loop;
    QTimer poll;
    poll.callOnTimeout([&] {
        if (condition())
            loop.quit();
    });
    poll.start(1);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return condition();
}

// Through the program's own runner, never QProcess: Qt starts its children with a clone() that
// shares the parent's memory until the exec; ThreadSanitizer's runtime (clang 14) books the fork
// in the child on that shared memory, and the parent's own booking then aborts the program
// ("CHECK failed: ... !thr->slot"). No runtime option avoids it. The runner's vfork() is made a
// plain fork() by the runtime, which it follows. The shell enters the folder, then becomes the
// program.
std::optional<QByteArray> programOutput(const QString& program, const QStringList& arguments,
                                        const QString& folder, const QByteArray& input) {
    pf::ProcessLimits limits;
    limits.timeoutMs *= BuildSlowdown;
    const pf::ProcessResult run = pf::ProcessRunner::run(
        QStringLiteral("sh"),
        QStringList{QStringLiteral("-c"), QStringLiteral("cd \"$0\" && exec \"$@\""),
                    folder.isEmpty() ? QStringLiteral(".") : folder, program} +
            arguments,
        input, limits);
    if (!run.succeeded())
        return std::nullopt;
    return run.output;
}

// The child runs through the program's runner on a thread of its own; the runner's waiter, on the
// calling thread, raises the cancel flag that stops it.
pf::ProcessResult runKilledAfter(
    const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
    const std::function<void(const std::atomic<bool>& finished)>& waitBeforeKill) {
    const pf::ProcessRunner::WaitScope killer(
        [&](const std::function<void()>& work, std::atomic<bool>& cancel) {
            std::atomic<bool> finished{false};
            std::thread running([&] {
                work();
                finished = true;
            });
            waitBeforeKill(finished);
            cancel = true;
            running.join();
        });
    pf::ProcessLimits limits;
    limits.timeoutMs = 600000;
    return pf::ProcessRunner::run(program, arguments, {}, limits, environment);
}

} // namespace pwtest
