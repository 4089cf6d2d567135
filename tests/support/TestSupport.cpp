// Helpers shared by the test programs.
#include "tests/support/TestSupport.h"

#include "platform/services/ProcessRunner.h"

#include <QEventLoop>
#include <QImage>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <filesystem>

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

// Through the program's own runner: Qt's starts a child in a way ThreadSanitizer cannot follow,
// and its runtime then fails. The shell enters the folder, then becomes the program.
std::optional<QByteArray> programOutput(const QString& program, const QStringList& arguments,
                                        const QString& folder, const QByteArray& input) {
    const pf::ProcessResult run = pf::ProcessRunner::run(
        QStringLiteral("sh"),
        QStringList{QStringLiteral("-c"), QStringLiteral("cd \"$0\" && exec \"$@\""),
                    folder.isEmpty() ? QStringLiteral(".") : folder, program} +
            arguments,
        input);
    if (!run.succeeded())
        return std::nullopt;
    return run.output;
}

} // namespace pwtest
