// plUnitFormatter: shows a length given in points in the process-wide unit, and reads lengths
// typed in any unit back into points.
#pragma once

#include "platform/services/NumberFormatter.h"

#include <QString>

class plUnitFormatter : public pf::NumberFormatter {
public:
    // The number pattern, such as "##0.00"; the formatter adds the unit's abbreviation.
    void setFormat(const QString& format) { _format = format; }
    const QString& format() const { return _format; }
    // Kept, but takes no part: the shown suffix always follows the default unit.
    void setSuffix(const QString& suffix) { _suffix = suffix; }
    const QString& suffix() const { return _suffix; }

    // Reads a number from the start of `string`, typed in the locale or with the other decimal
    // separator (pf::readTypedNumber; nothing readable reads 0; empty text reads 0) and the
    // trimmed rest as the unit (none: the default unit), and gives points (divided by 100 under
    // the percent style), within the limits: above the maximum gives the maximum, at or below
    // the minimum the minimum. A number that is not finite ("1e999", "nan", or a unit that
    // overflows it), or an ambiguous one ("1,250" in an English locale), reads as nothing, with
    // the reason in *errorDescription.
    std::optional<double> getObjectValue(const QString& string,
                                         QString* errorDescription = nullptr) const override;
    // The length `points` in the default unit with the pattern and the unit's abbreviation:
    // "2.00in"; zero as "0in"; negative lengths with their minus sign.
    QString stringForObjectValue(double points) const override;

    // The unit a suffix names, whatever its case: "pt" 0, "p", "pica" and "picas" 1, "in" 2,
    // "mm" and "mt" 3, "cm" 4; any other text the default unit.
    static int unitFromString(const QString& suffix);

    // Makes `unit` (a pw::LengthUnit number) the default of every unit formatter, field, ruler
    // and read-out of the process; the documents' settings send it when their unit changes.
    static void changeDefaultUnit(int unit);
    static int defaultUnit();
    // The default unit's localised abbreviation.
    static QString defaultSuffix();

private:
    QString _suffix;
    QString _format;
};
