// A string's leading integer.
#include "photobrowser/StringAdditions.h"

#include <limits>

// Reads the text in one pass and clamps before a step could overflow, so no intermediate value
// wraps.
int64_t longLongValue(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';

    // Accumulate towards the sign so that INT64_MIN itself is reached without overflow.
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        const int digit = text[i].unicode() - u'0';
        if (negative) {
            // With -922337203685477580 so far, digit 8 gives a bound equal to it and reaches
            // INT64_MIN exactly; digit 9 gives a bound ending in 579, so the result is clamped and
            // further digits are ignored.
            if (value < (kMin + digit) / 10)
                return kMin;
            value = value * 10 - digit;
        } else {
            if (value > (kMax - digit) / 10)
                return kMax;
            value = value * 10 + digit;
        }
    }
    return value;
}
