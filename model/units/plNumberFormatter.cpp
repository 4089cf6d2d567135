// Plain numbers with a pattern and a suffix.
#include "model/units/plNumberFormatter.h"

#include "platform/services/Localization.h"

namespace {

// Reads and writes plain numbers through pf::NumberPattern: reading strips what surrounds the
// number, parses the rest, rescales percentages and clamps, while writing builds the suffix into
// the pattern.
bool keptAtEnds(QChar c) {
    return c.isDigit() || c == u'+' || c == u'-';
}

// `text` without the characters at either end that are neither digits nor signs.
QString trimmedToNumber(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && !keptAtEnds(text.at(begin)))
        ++begin;
    while (end > begin && !keptAtEnds(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

std::optional<double> plNumberFormatter::getObjectValue(const QString& string,
                                                        QString* errorDescription) const {
    const QString number = trimmedToNumber(string);
    double value = 0.0;
    // Text with nothing left skips the parser and stays 0, yet still passes through the limits
    // below.
    if (!number.isEmpty()) {
        const pf::NumberPattern pattern(QStringLiteral("%1;0;%1").arg(_format));
        QString ambiguity;
        const std::optional<double> read = pattern.parse(number, locale(), &ambiguity);
        if (!read) {
            if (errorDescription)
                *errorDescription =
                    ambiguity.isEmpty() ? pf::localizedString("Invalid number") : ambiguity;
            return std::nullopt;
        }
        value = *read;
    }
    // Divided before clamping, so the limits apply to the fraction: 50 is checked as 0.5.
    if (numberStyle() == PercentStyle)
        value /= 100.0;
    return clampedToLimits(value);
}

QString plNumberFormatter::stringForObjectValue(double value) const {
    const QString suffix = pf::NumberPattern::quotedLiteral(_suffix);
    // The sections are positive, zero and negative. Both arguments go in with one arg() call, so a
    // "%2" inside _format is not replaced.
    const pf::NumberPattern pattern(QStringLiteral("%1%2;0%2;%1%2").arg(_format, suffix));
    return pattern.format(value, locale());
}
