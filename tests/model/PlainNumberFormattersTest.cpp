// Plain numbers and percentages: reading typed text within limits, and showing numbers.
#include "model/units/plNumberFormatter.h"
#include "model/units/plPercentageFormatter.h"

#include "tests/model/UnitTestScopes.h"
#include "tests/support/TestSupport.h"

using pwtest::LocaleScope;

namespace {

// Typed text goes through getObjectValue to an optional number, and stringForObjectValue takes a
// number back to text. This helper sets up the plain formatter from a pattern, a suffix and
// optional limits, where an empty limit leaves that side open. The two formatters treat their
// limits differently: the plain one pulls a number to the nearest limit, the percentage one gives
// no value at all.
plNumberFormatter numberFormatter(const char* format, const QString& suffix,
                                  std::optional<double> minimum, std::optional<double> maximum) {
    plNumberFormatter formatter;
    formatter.setNumberStyle(pf::NumberFormatter::DecimalStyle);
    formatter.setFormat(format);
    formatter.setSuffix(suffix);
    formatter.setMinimum(minimum);
    formatter.setMaximum(maximum);
    return formatter;
}

} // namespace

TEST(plNumberFormatter, ReadsTypedNumbersWithinLimits) {
    const plNumberFormatter angle = numberFormatter("###", QString::fromUtf8("°"), 0.0, 360.0);
    const plNumberFormatter integer = numberFormatter("##0", {}, 0.0, 100.0);
    const plNumberFormatter scalar = numberFormatter("##0.00", {}, {}, {});
    struct Case {
        // The rows refer to the formatters above without copying them, so those must outlive the
        // table.
        const plNumberFormatter& formatter;
        QString text;
        // No value is distinct from 0. Text without digits reads 0 and stray letters are passed
        // over, but "1e999", too large for a double, and "1-2", with a minus inside the number,
        // give no value. Limits pull "400" to 360 and "-5" to 0.
        std::optional<double> value;
    } cases[] = {
        {angle, "400", 360.0},
        {angle, "-5", 0.0},
        {angle, QString::fromUtf8("45°"), 45.0},
        {angle, "0", 0.0},
        {angle, "360", 360.0},
        {angle, "", 0.0},
        {integer, "150", 100.0},
        {integer, "-3", 0.0},
        {integer, "42", 42.0},
        {scalar, "2.5", 2.5},
        {scalar, "-2.5", -2.5},
        {scalar, "x = 7 units", 7.0},
        {scalar, "nan", 0.0}, // no digits: reads 0
        {scalar, "", 0.0},
        {scalar, "1e999", std::nullopt},
        {scalar, "1-2", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(c.formatter.getObjectValue(c.text), c.value);
    }

    plNumberFormatter percent = numberFormatter("##0", {}, {}, {});
    // This replaces the decimal style set by the helper; a typed 50 then means 50 / 100 = 0.5.
    percent.setNumberStyle(pf::NumberFormatter::PercentStyle);
    EXPECT_EQ(percent.getObjectValue("50"), 0.5);
}

TEST(plNumberFormatter, ShowsNumbersWithTheSuffix) {
    // The German locale holds while this variable lives, so it comes before the formatters. It
    // makes the decimal sign a comma both in shown and in typed numbers.
    LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    const plNumberFormatter angle = numberFormatter("###", QString::fromUtf8("°"), 0.0, 360.0);
    EXPECT_EQ(angle.stringForObjectValue(45.0), QString::fromUtf8("45°"));
    // The pattern "###" demands no digit, yet zero must still show one.
    EXPECT_EQ(angle.stringForObjectValue(0.0), QString::fromUtf8("0°"));
    const plNumberFormatter scalar = numberFormatter("##0.00", {}, {}, {});
    EXPECT_EQ(scalar.stringForObjectValue(-1.5), "-1,50");
    EXPECT_EQ(scalar.getObjectValue("2,5"), 2.5);
}

TEST(plPercentageFormatter, ReadsNumbersAsPercentages) {
    plPercentageFormatter formatter;
    formatter.setPattern("0%;0%;-0%");
    // The limits apply to the value and not to the typed number: "150" is 1.5 and "-5" is -0.05,
    // both outside 0 to 1.
    formatter.setMinimum(0.0);
    formatter.setMaximum(1.0);
    struct Case {
        const char* text;
        std::optional<double> value;
    } cases[] = {{"50", 0.5},           {"50%", 0.5},         {"0", 0.0},        {"100 %", 1.0},
                 {"150", std::nullopt}, {"-5", std::nullopt}, {"", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatter.getObjectValue(c.text), c.value);
    }
    EXPECT_EQ(formatter.stringForObjectValue(0.5), "50%");
    EXPECT_EQ(formatter.stringForObjectValue(0.0), "0%");
}
