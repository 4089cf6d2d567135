// The platform's number formatter: a pattern, a style, limits and a locale.
#pragma once

#include "platform/services/NumberPattern.h"

#include <QLocale>
#include <QString>

#include <optional>

namespace pf {

// Turns numbers into text and text into numbers through a NumberPattern in a locale (the
// user's, taken when the formatter is made). Subclasses refine both directions; fields hold a
// formatter and go through the two virtual calls.
class NumberFormatter {
public:
    // The platform's number style codes, stored as given.
    static constexpr unsigned NoStyle = 0;
    static constexpr unsigned DecimalStyle = 1;
    static constexpr unsigned PercentStyle = 3;

    NumberFormatter();
    virtual ~NumberFormatter() = default;

    virtual void setNumberStyle(unsigned style) { _style = style; }
    unsigned numberStyle() const { return _style; }

    // The pattern the base formats and parses with (see NumberPattern).
    void setPattern(const QString& pattern);
    const QString& pattern() const { return _patternText; }

    // Limits of parsed values; none by default.
    void setMinimum(std::optional<double> minimum) { _minimum = minimum; }
    void setMaximum(std::optional<double> maximum) { _maximum = maximum; }
    std::optional<double> minimum() const { return _minimum; }
    std::optional<double> maximum() const { return _maximum; }

    void setLocale(const QLocale& locale) { _locale = locale; }
    const QLocale& locale() const { return _locale; }

    // The text of `value`.
    virtual QString stringForObjectValue(double value) const;
    // The number `string` stands for, or none with the reason in *errorDescription: text the
    // pattern does not read, a value that is not finite, or one outside the limits.
    virtual std::optional<double> getObjectValue(const QString& string,
                                                 QString* errorDescription = nullptr) const;

protected:
    // `value` within the limits as the program's own formatters apply them: above the maximum
    // gives the maximum, at or below the minimum gives the minimum.
    double clampedToLimits(double value) const;

private:
    unsigned _style = NoStyle;
    QString _patternText = QStringLiteral("#");
    NumberPattern _pattern;
    std::optional<double> _minimum;
    std::optional<double> _maximum;
    QLocale _locale;
};

} // namespace pf
