// A string's leading 64-bit integer, the key of the colour index.
#include "photobrowser/StringAdditions.h"

#include "tests/support/TestSupport.h"

#include <limits>

// Runs longLongValue over a table of texts: leading blanks and one sign are accepted, reading
// stops at the first character that is not a digit, text without a number gives 0, and a number
// beyond either end of int64_t stays at that end instead of wrapping, so 9223372036854775808 gives
// 9223372036854775807.
TEST(StringAdditions, LeadingIntegerOrZero) {
    const struct {
        const char* text;
        int64_t expected;
    } cases[] = {
        {"123abc", 123},
        {"abc", 0},
        {"", 0},
        {"  42", 42},
        {"-17x", -17},
        {"+8", 8},
        {"12 34", 12},
        {"9223372036854775807", std::numeric_limits<int64_t>::max()},
        {"9223372036854775808", std::numeric_limits<int64_t>::max()},
        {"1234567890123456789012345", std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
        {"-99999999999999999999", std::numeric_limits<int64_t>::min()},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.text);
        EXPECT_EQ(longLongValue(QString::fromLatin1(test.text)), test.expected);
    }
}
