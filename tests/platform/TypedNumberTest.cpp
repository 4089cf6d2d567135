// Numbers typed with the locale's decimal separator or the other one.
#include "platform/services/TypedNumber.h"

#include "tests/support/TestSupport.h"

#include <cmath>

namespace {

// Checks how typed text becomes a number under a locale with a decimal point and one with a
// decimal comma. Either separator is accepted as the decimal one, but text that could equally be a
// grouped thousand yields no value and an explanation instead. A second function measures the
// number in front of a unit.
const QLocale English(QLocale::English, QLocale::UnitedStates);
const QLocale German(QLocale::German, QLocale::Germany);

} // namespace

TEST(TypedNumber, ReadsEitherDecimalSeparatorAndRefusesWhatCouldGroupThousands) {
    struct Case {
        const QLocale* locale;
        const char* text;
        // Empty means refused; the ambiguous flag tells a two-way reading from text that is no
        // number.
        std::optional<double> value;
        bool ambiguous;
    };
    // In German "1.250" could be 1250 or 1.25, so it is refused. "0.250" and "1.2345" are read as
    // decimals, since a leading zero or four digits cannot form a thousands group.
    const Case cases[] = {
        {&German, "0,3", 0.3, false},      {&German, "0.3", 0.3, false},
        {&German, " -2.5 ", -2.5, false},  {&German, ".5", 0.5, false},
        {&German, "1.5e2", 150, false},    {&German, "1.250", {}, true},
        {&German, "1,250", 1.25, false},   {&German, "0.250", 0.25, false},
        {&German, "1.2345", 1.2345, false}, {&German, "1.234,5", 1234.5, false},
        {&German, "1.234.567", 1234567, false}, {&English, "0,5", 0.5, false},
        {&English, "1,250", {}, true},     {&English, "-1,250", {}, true},
        {&English, "1.250", 1.25, false},  {&English, "1,234.5", 1234.5, false},
        {&English, "12", 12, false},       {&English, "", {}, false},
        {&English, "1.2.3", {}, false},    {&English, "abc", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale->name().toStdString() + " \"" + c.text + "\"");
        const pf::TypedNumber read = pf::readTypedNumber(QString::fromUtf8(c.text), *c.locale);
        EXPECT_EQ(read.value.has_value(), c.value.has_value());
        // A mismatch has already been reported above; this guard avoids dereferencing an empty
        // optional.
        if (read.value && c.value) {
            EXPECT_DOUBLE_EQ(*read.value, *c.value);
        }
        EXPECT_EQ(!read.ambiguity.isEmpty(), c.ambiguous) << read.ambiguity.toStdString();
    }
    const pf::TypedNumber ambiguous = pf::readTypedNumber(u"1.250", German);
    EXPECT_EQ(ambiguous.ambiguity, QStringLiteral("“1.250” can be read two ways: type 1250 or 1,250."));
    EXPECT_TRUE(std::isinf(*pf::readTypedNumber(u"1e999", English).value)) << "for the caller";
}

TEST(TypedNumber, FindsTheNumberBeforeAUnit) {
    const struct {
        const char* text;
        // Zero when no number leads the text. An "e" counts only with digits after it: "1.5e3pt"
        // gives 5, "3em" gives 1.
        qsizetype length;
    } cases[] = {{"2cm", 1}, {"-1,5 mm", 4}, {"1.5e3pt", 5}, {"3em", 1}, {"cm", 0}, {"+.5in", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(pf::typedNumberLength(QString::fromUtf8(c.text), German), c.length);
    }
}
