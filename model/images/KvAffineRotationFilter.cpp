// KvAffineRotationFilter: rotation about the origin by "inputAngle" radians.
#include "model/images/KvAffineRotationFilter.h"

#include "platform/filters/FilterRegistry.h"

#include <mutex>
#include <numbers>

using namespace pf;

// Turns an input image about the origin by an angle that is read each time the output is made. The
// description built here names the image and angle inputs, and the constructor hands it to the
// base class, so all instances share one description. initialize() must run before the registry
// can make the filter by name.
const std::shared_ptr<const FilterDescription>& KvAffineRotationFilter::customAttributes() {
    static const auto description = [] {
        FilterDescription d;
        d.name = "KvAffineRotationFilter";
        d.displayName = "Rotate";
        d.categories = {FilterCategory::StillImage, FilterCategory::Video,
                        FilterCategory::GeometryAdjustment};
        constexpr double pi = std::numbers::pi;
        // The limits are given in radians, so both pairs span half a turn in either direction.
        d.inputs = {FilterInputs::image(),
                    FilterInputs::number("inputAngle", FilterAttributeType::Angle, "Angle", 0, 0,
                                         -pi, pi, -pi, pi)};
        return std::make_shared<const FilterDescription>(std::move(d));
    }();
    return description;
}

KvAffineRotationFilter::KvAffineRotationFilter() : pw::AffineFilterBase(customAttributes()) {}

void KvAffineRotationFilter::initialize() {
    static std::once_flag once;
    // If registration throws, the flag stays unset and the next call tries again.
    std::call_once(once, FilterRegistry::registerFilterClass<KvAffineRotationFilter>);
}

std::unique_ptr<Filter> KvAffineRotationFilter::filterWithName(const QString&) {
    return std::make_unique<KvAffineRotationFilter>();
}

FilterImage KvAffineRotationFilter::makeOutputImage() const {
    // The angle is read as a double and applied as a float, as it always was.
    const float angle = static_cast<float>(numberInput("inputAngle"));
    // Narrowing to float rounds the angle slightly: pi becomes about 3.1415927.
    return transformedInputImage(AffineTransform::rotationByRadians(angle));
}
