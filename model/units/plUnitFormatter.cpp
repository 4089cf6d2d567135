// Lengths in the process-wide unit: reading and writing them.
#include "model/units/plUnitFormatter.h"

#include "model/units/DefaultLengthUnit.h"
#include "model/units/LengthUnit.h"
#include "platform/services/Localization.h"
#include "platform/services/TypedNumber.h"

#include <cmath>

namespace {

// Longer texts are not numbers a person types; the bound keeps hostile pastes cheap.
constexpr qsizetype MaxNumberLength = 64;

struct LeadingNumber {
    double value = 0.0;
    qsizetype length = 0; // characters read; 0 when nothing at the start is a number
};

// The longest start of `text` that the locale reads as a number. A number too large for a
// double reads as infinite (the locale refuses it but says so with an infinity), so that it is
// not taken for a shorter number and a unit ("1e999" is not 1e99 of unit "9").
LeadingNumber leadingNumber(const QString& text, const QLocale& locale) {
    for (qsizetype length = std::min(text.size(), MaxNumberLength); length > 0; --length) {
        bool ok = false;
        const double value = locale.toDouble(QStringView(text).left(length), &ok);
        if (ok || std::isinf(value))
            return {value, length};
    }
    return {};
}

// The number at the start of `text` typed with either decimal separator; else the longest start
// the locale reads. An ambiguous number reads as none, with the reason in `ambiguity`.
std::optional<LeadingNumber> typedLeadingNumber(const QString& text, const QLocale& locale,
                                                QString& ambiguity) {
    const qsizetype length = pf::typedNumberLength(text, locale);
    const pf::TypedNumber typed = pf::readTypedNumber(QStringView(text).left(length), locale);
    ambiguity = typed.ambiguity;
    if (!ambiguity.isEmpty())
        return std::nullopt;
    if (typed.value)
        return LeadingNumber{*typed.value, length};
    return leadingNumber(text, locale);
}

} // namespace

std::optional<double> plUnitFormatter::getObjectValue(const QString& string,
                                                      QString* errorDescription) const {
    const QString text = string.trimmed();
    QString ambiguity;
    const std::optional<LeadingNumber> typed = typedLeadingNumber(text, locale(), ambiguity);
    if (!typed) {
        if (errorDescription)
            *errorDescription = ambiguity;
        return std::nullopt;
    }
    const LeadingNumber number = *typed;
    const QString suffix = text.mid(number.length).trimmed();
    const int unit = suffix.isEmpty() ? defaultUnit() : unitFromString(suffix);
    double points = number.value * pw::LengthUnit::pointsPerUnit(unit);
    if (numberStyle() == PercentStyle)
        points /= 100.0;
    if (!std::isfinite(points)) {
        if (errorDescription)
            *errorDescription = pf::localizedString("The length is not a finite number");
        return std::nullopt;
    }
    return clampedToLimits(points);
}

QString plUnitFormatter::stringForObjectValue(double points) const {
    const QString suffix = pf::NumberPattern::quotedLiteral(defaultSuffix());
    const pf::NumberPattern pattern(QStringLiteral("%1%2;0%2;%1%2").arg(_format, suffix));
    return pattern.format(points / pw::LengthUnit::pointsPerUnit(defaultUnit()), locale());
}

int plUnitFormatter::unitFromString(const QString& suffix) {
    using pw::LengthUnit;
    struct Name {
        const char* text;
        int unit;
    };
    static constexpr Name Names[] = {
        {"pt", LengthUnit::Points},      {"mm", LengthUnit::Millimetres},
        {"cm", LengthUnit::Centimetres}, {"mt", LengthUnit::Millimetres},
        {"in", LengthUnit::Inches},      {"picas", LengthUnit::Picas},
        {"p", LengthUnit::Picas},        {"pica", LengthUnit::Picas},
    };
    for (const Name& name : Names) {
        if (suffix.compare(QLatin1String(name.text), Qt::CaseInsensitive) == 0)
            return name.unit;
    }
    return defaultUnit();
}

void plUnitFormatter::changeDefaultUnit(int unit) {
    pw::DefaultLengthUnit::instance().setUnit(unit);
}

int plUnitFormatter::defaultUnit() {
    return pw::DefaultLengthUnit::instance().unit();
}

QString plUnitFormatter::defaultSuffix() {
    return pw::LengthUnit::abbreviation(defaultUnit());
}
