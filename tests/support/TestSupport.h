// Helpers shared by the test programs: the output path, near-equality checks of numbers and of
// pictures.
#pragma once

#include <QRgb>
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>

class QImage;

namespace pwtest {

// Path of a file under tests/data.
std::string dataPath(const std::string& name);

// Path of a file under the build's test-output folder (created on first use), for pictures and
// files a test writes so that a person can look at them.
std::string outputPath(const std::string& name);

// Succeeds when |actual - expected| <= tolerance; the message shows both values.
::testing::AssertionResult near(double actual, double expected, double tolerance);

// The largest difference of one colour channel (alpha included) between two pixels, and
// between two pictures of a size.
int channelDifference(QRgb p, QRgb q);
int largestDifference(const QImage& a, const QImage& b);

// Runs the Qt event loop until `condition` holds or `timeoutMs` passed; returns the condition.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 5000);

// The standard output of `program` run in `folder` with `input` on its standard input, or
// nothing when it cannot start, fails or runs past a minute (more in a sanitizer build).
std::optional<QByteArray> programOutput(const QString& program, const QStringList& arguments,
                                        const QString& folder = QString(),
                                        const QByteArray& input = QByteArray());

} // namespace pwtest

#define EXPECT_NEAR_TOL(actual, expected, tolerance)                                               \
    EXPECT_TRUE(::pwtest::near((actual), (expected), (tolerance)))
