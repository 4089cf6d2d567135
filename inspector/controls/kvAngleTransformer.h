// kvAngleTransformer: angles kept in radians, shown in degrees.
#pragma once

#include "inspector/controls/ValueTransformer.h"

class kvAngleTransformer : public pw::ValueTransformer {
public:
    static constexpr const char* Name = "AngleTransformer";
    // Registers a shared instance under "AngleTransformer".
    static void registerAngleTransformer();

    // Radians to degrees (× 180 / π in double), a float; none gives none. A value without a
    // float value throws std::logic_error (see floatValueOf).
    pw::Value transformedValue(const pw::Value& value) const override;
    bool allowsReverseTransformation() const override { return true; }
    // Degrees to radians (× π / 180), a float; none gives none.
    pw::Value reverseTransformedValue(const pw::Value& value) const override;
};
