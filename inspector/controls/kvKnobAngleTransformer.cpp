// Model angles to knob angles and back.
#include "inspector/controls/kvKnobAngleTransformer.h"

// Turns model angles into knob angles and back by a quarter-turn shift and a change of direction,
// for bindings that use the registered name.
void kvKnobAngleTransformer::registerKnobAngleTransformer() {
    setValueTransformer(std::make_shared<kvKnobAngleTransformer>(), Name);
}

pw::Value kvKnobAngleTransformer::transformedValue(const pw::Value& value) const {
    if (value.isNone())
        return {};
    float a = floatValueOf(value) - 90.0f;
    if (a < 0.0f)
        a += 360.0f;
    // A model angle of 0 becomes -90, then 270, and gives 90.
    return 360.0f - a;
}

pw::Value kvKnobAngleTransformer::reverseTransformedValue(const pw::Value& value) const {
    if (value.isNone())
        return {};
    // A knob angle of 45 gives 405, wrapped to 45; exactly 360 is kept.
    float a = 360.0f - floatValueOf(value) + 90.0f;
    if (a > 360.0f)
        a -= 360.0f;
    return a;
}
