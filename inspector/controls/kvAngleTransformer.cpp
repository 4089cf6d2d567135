// Radians in the model, degrees in the controls.
#include "inspector/controls/kvAngleTransformer.h"

#include <numbers>

// Scales angles by 180 / π towards the controls and by π / 180 back to the model, passing none
// through. Bindings find the shared instance by name only after registration has run.
void kvAngleTransformer::registerAngleTransformer() {
    setValueTransformer(std::make_shared<kvAngleTransformer>(), Name);
}

pw::Value kvAngleTransformer::transformedValue(const pw::Value& value) const {
    if (value.isNone())
        return {};
    // Working in double leaves one rounding to float at the end: 1.5708 comes out as about 90.
    return float(double(floatValueOf(value)) * 180.0 / std::numbers::pi);
}

pw::Value kvAngleTransformer::reverseTransformedValue(const pw::Value& value) const {
    if (value.isNone())
        return {};
    return float(double(floatValueOf(value)) * std::numbers::pi / 180.0);
}
