// plNumberFormatter: plain numbers (scalars, angles, integers) with a pattern and a suffix.
#pragma once

#include "platform/services/NumberFormatter.h"

#include <QString>

class plNumberFormatter : public pf::NumberFormatter {
public:
    // The number pattern, such as "##0.00" or "###".
    void setFormat(const QString& format) { _format = format; }
    const QString& format() const { return _format; }
    // Shown after every number, such as the degree sign.
    void setSuffix(const QString& suffix) { _suffix = suffix; }
    const QString& suffix() const { return _suffix; }

    // Trims everything but digits and signs from both ends (so "45°" reads 45; empty text and
    // text without digits read 0), reads the rest with the pattern (divided by 100 under the
    // percent style) and brings it within the limits: above the maximum gives the maximum, at
    // or below the minimum the minimum. Text the pattern does not read, or a number that is
    // not finite, reads as nothing.
    std::optional<double> getObjectValue(const QString& string,
                                         QString* errorDescription = nullptr) const override;
    // The number with the pattern and the suffix; zero as "0" and the suffix.
    QString stringForObjectValue(double value) const override;

private:
    QString _suffix;
    QString _format;
};
