// Lengths typed and shown in the process-wide unit, in the user's locale.
#include "model/units/plUnitFormatter.h"
#include "model/units/DefaultLengthUnit.h"
#include "model/units/LengthUnit.h"

#include "tests/model/UnitTestScopes.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QTranslator>

using pw::LengthUnit;
using pwtest::DefaultUnitScope;
using pwtest::LocaleScope;

namespace {

// Turns typed text into points and points back into text, under a chosen default unit and locale.
// Each test sets the process-wide unit through a scope object, then asks a formatter from
// lengthFormatter() to parse or to print. Text without a known unit is taken in the default unit,
// and values are held in points whatever unit was typed. The last tests cover the unit names, the
// change signal and a translated suffix.
const QLocale English(QLocale::English, QLocale::UnitedStates);
const QLocale German(QLocale::German, QLocale::Germany);

// The formatter the guide tool and the length fields use.
std::unique_ptr<plUnitFormatter> lengthFormatter() {
    auto formatter = std::make_unique<plUnitFormatter>();
    formatter->setNumberStyle(pf::NumberFormatter::DecimalStyle);
    formatter->setFormat("##0.00");
    return formatter;
}

} // namespace

TEST(plUnitFormatter, ReadsLengthsInAnyUnitAsPoints) {
    struct Case {
        int defaultUnit;
        const QLocale& locale;
        const char* text;
        std::optional<double> points;
    } cases[] = {
        {LengthUnit::Millimetres, English, "10", 28.3464567},
        {LengthUnit::Millimetres, English, "1 in", 72.0},
        {LengthUnit::Millimetres, English, "2 picas", 24.0},
        {LengthUnit::Millimetres, English, "3 MM", 8.50393701},
        {LengthUnit::Millimetres, English, "  4cm ", 113.3858268},
        {LengthUnit::Millimetres, English, "6 pt", 6.0},
        {LengthUnit::Millimetres, English, "5 furlongs", 5 * 2.83464567},
        {LengthUnit::Millimetres, English, "-10", -28.3464567},
        {LengthUnit::Millimetres, English, "", 0.0},
        {LengthUnit::Millimetres, English, "wide", 0.0},
        {LengthUnit::Millimetres, German, "2,5 cm", 70.8661417},
        {LengthUnit::Millimetres, German, "2.5 cm", 70.8661417},
        {LengthUnit::Millimetres, English, "0,5cm", 14.17322835},
        {LengthUnit::Millimetres, German, "1.250 mm", std::nullopt}, // 1250 or 1,25?
        {LengthUnit::Millimetres, German, "10", 28.3464567},
        {LengthUnit::Inches, English, "10", 720.0},
        {LengthUnit::Inches, English, "5 furlongs", 360.0},
        {LengthUnit::Inches, English, "1.5", 108.0},
        {LengthUnit::Inches, German, "1,5 p", 18.0},
        {LengthUnit::Millimetres, English, "1e999", std::nullopt},
        {LengthUnit::Millimetres, English, "nan", std::nullopt},
        {LengthUnit::Millimetres, English, "inf mm", std::nullopt},
        {LengthUnit::Centimetres, English, "1e307", std::nullopt}, // finite, but not in points
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in unit " + std::to_string(c.defaultUnit) + " " +
                     c.locale.name().toStdString());
        DefaultUnitScope unit(c.defaultUnit);
        LocaleScope locale(c.locale);
        const auto points = lengthFormatter()->getObjectValue(c.text);
        // Both sides must agree on having a value before either is dereferenced; a mismatch ends
        // the test here.
        ASSERT_EQ(points.has_value(), c.points.has_value());
        if (points) {
            EXPECT_NEAR_TOL(*points, *c.points, 1e-6);
        }
    }
}

TEST(plUnitFormatter, LimitsAndThePercentStyle) {
    DefaultUnitScope unit(LengthUnit::Points);
    auto formatter = lengthFormatter();
    // The limits are in points and clamp instead of refusing: "2 in" is 144 points and comes back
    // as 100, and empty text reads as 0 and is raised to 10.
    formatter->setMinimum(10.0);
    formatter->setMaximum(100.0);
    struct Case {
        const char* text;
        double points;
    } cases[] = {{"", 10.0},   {"5", 10.0},    {"10", 10.0},
                 {"50", 50.0}, {"100", 100.0}, {"2 in", 100.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatter->getObjectValue(c.text), c.points);
    }
    formatter->setNumberStyle(pf::NumberFormatter::PercentStyle);
    // The percent division comes before the limits: 5000 / 100 = 50 lies within 10 to 100.
    // Clamping first would have given 100 / 100 = 1.
    EXPECT_EQ(formatter->getObjectValue("5000"), 50.0);
}

// Zero is shown without decimals in spite of the format, and the German 1234,50 has no grouping
// separator. An unknown unit number, such as 7, is shown as points.
TEST(plUnitFormatter, ShowsLengthsInTheDefaultUnit) {
    struct Case {
        int defaultUnit;
        const QLocale& locale;
        double points;
        const char* text;
    } cases[] = {
        {LengthUnit::Inches, English, 144.0, "2.00in"},
        {LengthUnit::Inches, German, 144.0, "2,00in"},
        {LengthUnit::Inches, English, 0.0, "0in"},
        {LengthUnit::Millimetres, English, -28.3464567, "-10.00mm"},
        {LengthUnit::Millimetres, English, 28.3464567, "10.00mm"},
        {LengthUnit::Centimetres, English, 28.3464567, "1.00cm"},
        {LengthUnit::Picas, English, 30.0, "2.50p"},
        {LengthUnit::Points, German, 1234.5, "1234,50pt"},
        {7, English, 3.0, "3.00pt"}, // not a unit: points
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DefaultUnitScope unit(c.defaultUnit);
        LocaleScope locale(c.locale);
        auto formatter = lengthFormatter();
        // The printed suffix comes from the default unit, so one set on the formatter must not
        // appear.
        formatter->setSuffix("ignored");
        EXPECT_EQ(formatter->stringForObjectValue(c.points).toStdString(), c.text);
    }
}

TEST(plUnitFormatter, UnitNamesAndTheDefaultUnit) {
    // Centimetres (4) is the default here so that the fallback can be seen: "inch" and the empty
    // suffix are not known names and return 4. Matching ignores case, and "mt" counts as
    // millimetres.
    DefaultUnitScope unit(LengthUnit::Centimetres);
    struct Case {
        const char* suffix;
        int unit;
    } cases[] = {{"pt", 0}, {"PT", 0}, {"p", 1},  {"pica", 1}, {"Picas", 1}, {"in", 2},
                 {"mm", 3}, {"mt", 3}, {"cm", 4}, {"inch", 4}, {"", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suffix);
        EXPECT_EQ(plUnitFormatter::unitFromString(c.suffix), c.unit);
    }

    std::vector<int> announced;
    // The receiver ties the connection to this test. Being declared after the vector, it is
    // destroyed first, so the process-wide object cannot call the lambda once the vector is gone.
    QObject receiver;
    QObject::connect(&pw::DefaultLengthUnit::instance(), &pw::DefaultLengthUnit::changed, &receiver,
                     [&](int unit) { announced.push_back(unit); });
    plUnitFormatter::changeDefaultUnit(LengthUnit::Inches);
    // Setting the unit it already has announces nothing, so one entry is expected after two calls.
    plUnitFormatter::changeDefaultUnit(LengthUnit::Inches);
    EXPECT_EQ(plUnitFormatter::defaultUnit(), LengthUnit::Inches);
    EXPECT_EQ(plUnitFormatter::defaultSuffix(), "in");
    EXPECT_EQ(announced, std::vector<int>{LengthUnit::Inches});
}

namespace {

// Translates a single string, the inch suffix, and returns a null string for the rest, which makes
// Qt fall back to the source text.
class GermanUnitNames : public QTranslator {
public:
    QString translate(const char* context, const char* text, const char*, int) const override {
        if (QByteArray(context) == "Plotwright" && QByteArray(text) == "in")
            return QStringLiteral("Zoll");
        return {};
    }
    // A QTranslator without a loaded file reports itself empty, and installTranslator() would then
    // return false without sending a LanguageChange event.
    bool isEmpty() const override { return false; }
};

} // namespace

// "Zoll" is shown as the suffix but is not among the names the parser knows. "2 Zoll" still reads
// as 144 because an unknown name means the default unit, inches here; "2 mm" is recognised and
// keeps its own unit.
TEST(plUnitFormatter, ALocalisedSuffixNoneOfTheUnitNames) {
    GermanUnitNames translator;
    QCoreApplication::installTranslator(&translator);
    {
        DefaultUnitScope unit(LengthUnit::Inches);
        auto formatter = lengthFormatter();
        EXPECT_EQ(formatter->stringForObjectValue(36.0), "0.50Zoll");
        EXPECT_EQ(formatter->getObjectValue("2"), 144.0);
        EXPECT_EQ(formatter->getObjectValue("2 Zoll"), 144.0);
        EXPECT_EQ(formatter->getObjectValue("2 mm"), 2 * 2.83464567);
    }
    QCoreApplication::removeTranslator(&translator);
}
