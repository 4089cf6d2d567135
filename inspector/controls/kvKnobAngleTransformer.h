// kvKnobAngleTransformer: a model angle in degrees as the angle knob shows it.
#pragma once

#include "inspector/controls/ValueTransformer.h"

// The knob counts clockwise from the top where the model counts anticlockwise from the right.
class kvKnobAngleTransformer : public pw::ValueTransformer {
public:
    static constexpr const char* Name = "KnobAngleTransformer";
    // Registers a shared instance under "KnobAngleTransformer".
    static void registerKnobAngleTransformer();

    // a = value − 90, plus 360 when negative; gives 360 − a, which lies in (0, 360] for model
    // angles in [0, 360) (90 gives 360, not 0). None gives none; a value without a float value
    // throws std::logic_error (see floatValueOf).
    pw::Value transformedValue(const pw::Value& value) const override;
    bool allowsReverseTransformation() const override { return true; }
    // a = 360 − value + 90, minus 360 when above 360; none gives none.
    pw::Value reverseTransformedValue(const pw::Value& value) const override;
};
