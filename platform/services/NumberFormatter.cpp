// The platform's number formatter over a number pattern.
#include "platform/services/NumberFormatter.h"

#include "platform/services/Localization.h"

namespace pf {

// Turns numbers into text and back through a NumberPattern that is rebuilt whenever the pattern
// text is set. Parsing refuses a value outside the optional limits, while clampedToLimits moves it
// to the limit. The constructor relies on _patternText being declared, and so initialised, before
// _pattern.
NumberFormatter::NumberFormatter() : _pattern(_patternText) {}

void NumberFormatter::setPattern(const QString& pattern) {
    _patternText = pattern;
    _pattern = NumberPattern(pattern);
}

QString NumberFormatter::stringForObjectValue(double value) const {
    return _pattern.format(value, _locale);
}

std::optional<double> NumberFormatter::getObjectValue(const QString& string,
                                                      QString* errorDescription) const {
    auto fail = [errorDescription](const char* reason) -> std::optional<double> {
        if (errorDescription)
            *errorDescription = localizedString(reason);
        return std::nullopt;
    };
    QString ambiguity;
    const std::optional<double> value = _pattern.parse(string, _locale, &ambiguity);
    // The pattern may note an ambiguity for one part and still read the text with another, so the
    // note counts only when there is no value.
    if (!value && !ambiguity.isEmpty()) {
        if (errorDescription)
            *errorDescription = ambiguity;
        return std::nullopt;
    }
    if (!value)
        return fail("Invalid number");
    if (_maximum && *value > *_maximum)
        return fail("The number is above the maximum");
    if (_minimum && *value < *_minimum)
        return fail("The number is below the minimum");
    return value;
}

double NumberFormatter::clampedToLimits(double value) const {
    if (_maximum && value > *_maximum)
        return *_maximum;
    if (_minimum && value <= *_minimum)
        return *_minimum;
    return value;
}

} // namespace pf
