// The numeric fields: typed text read through their formatters, limits, refused text, and the
// length fields following the process-wide unit.
#include "inspector/controls/plAngleTextField.h"
#include "inspector/controls/plIntegerTextField.h"
#include "inspector/controls/plNumberTextField.h"
#include "inspector/controls/plPercentageTextField.h"
#include "inspector/controls/plScalarTextField.h"
#include "model/units/LengthUnit.h"

#include "tests/model/UnitTestScopes.h"
#include "tests/support/TestSupport.h"

#include <QSignalSpy>
#include <QTest>

using pw::LengthUnit;
using pwtest::DefaultUnitScope;

namespace {

// Types `text` over the field's contents and presses Return, as a user ends an edit.
void type(pw::FormattedTextField& field, const QString& text) {
    // Without the selection the keys would be added to the old text instead of replacing it.
    field.selectAll();
    QTest::keyClicks(&field, text);
    QTest::keyClick(&field, Qt::Key_Return);
}

} // namespace

TEST(TextFields, TypedTextBecomesTheValue) {
    DefaultUnitScope unit(LengthUnit::Millimetres);
    pwtest::LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
    plNumberTextField length;
    plScalarTextField scalar;
    plAngleTextField angle;
    plIntegerTextField integer;
    plIntegerTextField fromOneToTen(1.0, 10.0);
    plPercentageTextField percentage;
    // Lengths are held in points: 1 in is 72, shown as 25.40mm, and a bare -10 takes the default
    // unit, so it is -10 * 72 / 25.4 = -28.3464567. Angles stop at 0 and 360, and the integer
    // field stops at 100 unless given its own limits. A percentage is held as a fraction, so 50
    // becomes 0.5.
    struct Case {
        pw::FormattedTextField& field;
        QString typed;
        double value;
        QString shown;
    } cases[] = {
        {length, "1 in", 72.0, "25.40mm"},
        {length, "-10", -28.3464567, "-10.00mm"},
        {scalar, "2.5", 2.5, "2.50"},
        {angle, "400", 360.0, QString::fromUtf8("360°")},
        {angle, "-5", 0.0, QString::fromUtf8("0°")},
        {angle, QString::fromUtf8("45°"), 45.0, QString::fromUtf8("45°")},
        {integer, "150", 100.0, "100"},
        {fromOneToTen, "0", 1.0, "1"},
        {percentage, "50", 0.5, "50%"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(c.field.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        // Made anew for each case, because some fields appear in several and the count must start
        // from zero.
        QSignalSpy edited(&c.field, &pw::FormattedTextField::valueEdited);
        type(c.field, c.typed);
        EXPECT_NEAR_TOL(c.field.value(), c.value, 1e-6);
        EXPECT_EQ(c.field.text(), c.shown);
        // A value brought back to its limit, such as 400 to 360, is still reported once and not a
        // second time for the correction.
        EXPECT_EQ(edited.count(), 1);
    }
}

TEST(TextFields, RefusedTextKeepsTheValue) {
    DefaultUnitScope unit(LengthUnit::Millimetres);
    pwtest::LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
    plNumberTextField length;
    length.setValue(28.3464567);
    plPercentageTextField percentage;
    percentage.setValue(0.25);
    plScalarTextField scalar;
    scalar.setValue(3.0);
    // The first and last texts overflow a double and nan is no number. The percentage field
    // refuses 150 outright, whereas the integer field above turns the same text into its limit.
    struct Case {
        pw::FormattedTextField& field;
        QString typed;
        double kept;
        QString shown;
    } cases[] = {
        {length, "1e999", 28.3464567, "10.00mm"},
        {length, "nan", 28.3464567, "10.00mm"},
        {percentage, "150", 0.25, "25%"},
        {scalar, "1e999", 3.0, "3.00"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        QSignalSpy edited(&c.field, &pw::FormattedTextField::valueEdited);
        type(c.field, c.typed);
        // The old value comes back in full, not as a new reading of the rounded text on show.
        EXPECT_DOUBLE_EQ(c.field.value(), c.kept);
        EXPECT_EQ(c.field.text(), c.shown);
        EXPECT_EQ(edited.count(), 0);
    }
    SCOPED_TRACE("unreadable text still reads 0");
    // Text without any number is not refused like the cases above; it is taken as 0 and replaces
    // the value.
    type(length, "wide");
    EXPECT_EQ(length.value(), 0.0);
}

TEST(TextFields, LengthFieldsFollowTheDefaultUnit) {
    DefaultUnitScope unit(LengthUnit::Millimetres);
    pwtest::LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
    plNumberTextField inOneWindow;
    plNumberTextField inAnother;
    inOneWindow.setValue(144.0);
    inAnother.setValue(-72.0);
    EXPECT_EQ(inOneWindow.text(), "50.80mm");

    // Nothing is called on the fields themselves, yet both must show the new unit: 144 points are
    // 2 inches and -72 are -1.
    plUnitFormatter::changeDefaultUnit(LengthUnit::Inches);
    EXPECT_EQ(inOneWindow.text(), "2.00in");
    EXPECT_EQ(inAnother.text(), "-1.00in");
    type(inOneWindow, "3");
    // The new unit governs reading as well as showing: 3 inches are 3 * 72 = 216 points.
    EXPECT_EQ(inOneWindow.value(), 216.0);
}

TEST(TextFields, LeavingAnUneditedFieldKeepsTheUnroundedValue) {
    DefaultUnitScope unit(LengthUnit::Millimetres);
    plNumberTextField length;
    length.setValue(1.234); // shows 0.44mm, which would read back as 1.2472 points
    // Return is pressed with nothing typed, and then editingFinished is emitted by hand, as when
    // the field is left. Neither may read the rounded text back into the value.
    QTest::keyClick(&length, Qt::Key_Return);
    Q_EMIT length.editingFinished();
    EXPECT_EQ(length.value(), 1.234);
}
