// Percentages: a typed number is a percentage whether or not the sign was typed.
#include "model/units/plPercentageFormatter.h"

std::optional<double> plPercentageFormatter::getObjectValue(const QString& string,
                                                            QString* errorDescription) const {
    const bool hasPercentSign = string.contains(u'%') || string.contains(locale().percent());
    return pf::NumberFormatter::getObjectValue(
        hasPercentSign ? string : string + locale().percent(), errorDescription);
}
