// Libraries opened when first needed: what is found, and what a missing library or function
// reports.
#include "platform/services/ModuleLoading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

TEST(LibraryOnDemand, FindsTheFunctionsOfALibraryByItsSoname) {
    pf::LibraryOnDemand library("libm.so.6");
    const auto cosine = PF_LIBRARY_FUNCTION(library, cos);
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_TRUE(library.complete());
    EXPECT_TRUE(library.reason().isEmpty());
}

TEST(LibraryOnDemand, AMissingLibraryOrFunctionIsReportedAndLeavesItIncomplete) {
    struct Case {
        const char* soname;
        const char* function;
        const char* named; // what the reason names
    };
    const Case cases[] = {
        {"libplotwright-absent.so.1", "cos", "libplotwright-absent.so.1"},
        {"libm.so.6", "plotwright_absent_function", "plotwright_absent_function"}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.function);
        pf::LibraryOnDemand library(test.soname);
        EXPECT_EQ(library.function<double(double)>(test.function), nullptr);
        EXPECT_FALSE(library.complete());
        EXPECT_NE(library.reason().indexOf(test.named), -1) << library.reason().constData();
        EXPECT_TRUE(library.unavailable(QStringLiteral("test"))
                        .startsWith(QStringLiteral("The test library cannot be loaded: ")));
        // A later function that exists does not make it whole again.
        library.function<double(double)>("sin");
        EXPECT_FALSE(library.complete());
    }
}
