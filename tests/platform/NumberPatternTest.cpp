// Number patterns and the platform number formatter: digits, rounding, parts, signs, locales.
#include "platform/services/NumberPattern.h"
#include "platform/services/NumberFormatter.h"

#include "tests/support/TestSupport.h"

#include <cmath>
#include <limits>

namespace {

// Runs NumberPattern in both directions, number to text and text to number, then NumberFormatter,
// which adds limits and a fixed locale to a pattern. The first two tests are mostly tables whose
// rows name their locale, so separators do not depend on the machine's settings. A refused text
// comes back as an empty optional.
const QLocale English(QLocale::English, QLocale::UnitedStates);
const QLocale German(QLocale::German, QLocale::Germany);

} // namespace

TEST(NumberPattern, Formats) {
    // The parts serve positive, zero and negative values in that order, and quoted text is copied
    // as it stands.
    const QString inches = QStringLiteral("##0.00'in';0'in';##0.00'in'");
    struct Case {
        const char* pattern;
        double value;
        const QLocale& locale;
        const char* expected;
    } cases[] = {
        {"##0.00", 2.0, English, "2.00"},
        {"##0.00", 1234.5, English, "1234.50"},
        {"##0.00", 1234.5, German, "1234,50"},
        // Half to even on the exact value: 0.125 and 0.375 are ties, 2.675 lies below 2.675.
        {"##0.00", 0.125, English, "0.12"},
        {"##0.00", 0.375, English, "0.38"},
        {"##0.00", 2.675, English, "2.67"},
        {"###", 44.5, English, "44"},
        {"###", 45.5, English, "46"},
        {"###", 0.4, English, "0"},
        {"##0", -0.0, English, "0"},
        {"#.##", 2.5, English, "2.5"},
        {"#.##", 3.0, English, "3"},
        {"0%;0%;-0%", 0.5, English, "50%"},
        {"0%;0%;-0%", -0.25, English, "-25%"},
        {"0%;0%;-0%", 0.0, English, "0%"},
        {"##0.00'it''s'", 1.0, English, "1.00it's"},
        {"##0.00", 1e300, English, nullptr}, // checked for length only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " " + std::to_string(c.value));
        const QString text = pf::NumberPattern(c.pattern).format(c.value, c.locale);
        // 1e300 has 301 digits before the point, and “.00” adds three characters, so 304 are
        // expected.
        if (c.expected)
            EXPECT_EQ(text.toStdString(), c.expected);
        else
            EXPECT_EQ(text.size(), 301 + 3);
    }

    SCOPED_TRACE("three parts with a literal suffix");
    const pf::NumberPattern withSuffix(inches);
    EXPECT_EQ(withSuffix.format(2.0, English), "2.00in");
    EXPECT_EQ(withSuffix.format(0.0, English), "0in");
    // Negative zero compares equal to zero, so it takes the middle part and shows no sign.
    EXPECT_EQ(withSuffix.format(-0.0, English), "0in");
    // The negative part has no sign of its own: the value keeps its minus sign, unless it
    // rounds to zero.
    EXPECT_EQ(withSuffix.format(-10.0, English), "-10.00in");
    // The part is chosen before rounding: -0.001 gives “0.00in”, not the zero part's “0in”.
    EXPECT_EQ(withSuffix.format(-0.001, English), "0.00in");
    EXPECT_EQ(pf::NumberPattern("##0").format(-3.0, English), "-3");
}

TEST(NumberPattern, ParsesTheWholeText) {
    const pf::NumberPattern plain("##0.00;0;##0.00");
    const pf::NumberPattern percent("0%;0%;-0%");
    const pf::NumberPattern degrees(QString::fromUtf8("###'°';0'°';###'°'"));
    struct Case {
        const pf::NumberPattern& pattern;
        const QLocale& locale;
        QString text;
        std::optional<double> expected;
    } cases[] = {
        {plain, English, "2.5", 2.5},
        {plain, English, " -2.5 ", -2.5},
        {plain, German, "2,5", 2.5},
        {plain, English, "1e3", 1000.0},
        {plain, English, "1e999", std::nullopt},
        {plain, English, "nan", std::nullopt},
        {plain, English, "inf", std::nullopt},
        {plain, English, "2.5 cm", std::nullopt},
        {plain, English, "", std::nullopt},
        {percent, English, "50%", 0.5},
        {percent, English, "-50%", -0.5},
        {percent, English, "50", std::nullopt},
        {degrees, English, QString::fromUtf8("45°"), 45.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The suffix belongs to the text: “50%” gives 0.5, while “50” is refused under the same
        // pattern. Spaces around the number are ignored, but trailing words are not. “1e999” is
        // beyond the range of a double and is refused rather than read as infinity.
        EXPECT_EQ(c.pattern.parse(c.text, c.locale), c.expected);
    }
}

TEST(NumberFormatter, RefusesValuesOutsideItsLimits) {
    pf::NumberFormatter formatter;
    formatter.setLocale(English);
    formatter.setPattern("0%;0%;-0%");
    formatter.setMinimum(0.0);
    formatter.setMaximum(1.0);
    // Limits apply to the parsed value and include their ends: “100%” is 1.0, equal to the
    // maximum, while “150%” is 1.5 and refused.
    EXPECT_EQ(formatter.getObjectValue("100%"), 1.0);
    QString error;
    EXPECT_EQ(formatter.getObjectValue("150%", &error), std::nullopt);
    EXPECT_FALSE(error.isEmpty());
    // This is -0.01, just below the minimum; the call also shows that the error argument may be
    // omitted.
    EXPECT_EQ(formatter.getObjectValue("-1%"), std::nullopt);
    EXPECT_EQ(formatter.getObjectValue("many", &error), std::nullopt);
    EXPECT_EQ(formatter.stringForObjectValue(0.5), "50%");
}
