// Helpers shared by the test programs.
#include "tests/support/TestSupport.h"

#include <cmath>
#include <filesystem>

namespace pwtest {

std::string outputPath(const std::string& name) {
    std::filesystem::create_directories(PW_TEST_OUTPUT_DIR);
    return std::string(PW_TEST_OUTPUT_DIR) + "/" + name;
}

::testing::AssertionResult near(double actual, double expected, double tolerance) {
    if (std::fabs(actual - expected) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "actual " << actual << " differs from expected "
                                         << expected << " by " << std::fabs(actual - expected)
                                         << " (tolerance " << tolerance << ")";
}

} // namespace pwtest
