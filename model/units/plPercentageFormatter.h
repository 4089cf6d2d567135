// plPercentageFormatter: fractions shown and typed as percentages ("50%" is 0.5).
#pragma once

#include "platform/services/NumberFormatter.h"

class plPercentageFormatter : public pf::NumberFormatter {
public:
    // Adds "%" to text that has none, then reads it as the platform formatter does: with the
    // pattern, refusing values outside the limits.
    std::optional<double> getObjectValue(const QString& string,
                                         QString* errorDescription = nullptr) const override;
};
