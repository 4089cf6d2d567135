// KvAffineScaleFilter: uniform scaling about the origin by "inputScale".
#include "model/images/KvAffineScaleFilter.h"

#include "platform/filters/FilterRegistry.h"

#include <mutex>

using namespace pf;

// Enlarges or shrinks an input image by one factor for both axes, keeping the origin fixed. The
// description is built on first use and then shared by all instances through the constructor.
// After initialize() has registered the class, the output is made by reading the factor and
// passing a scaling matrix to the base class.
const std::shared_ptr<const FilterDescription>& KvAffineScaleFilter::customAttributes() {
    static const auto description = [] {
        FilterDescription d;
        d.name = "KvAffineScaleFilter";
        d.displayName = "Scale";
        d.categories = {FilterCategory::StillImage, FilterCategory::Video,
                        FilterCategory::GeometryAdjustment};
        // The first pair of limits is left open; only the second is bounded, from 0.001 to 100.
        d.inputs = {FilterInputs::image(),
                    FilterInputs::number("inputScale", FilterAttributeType::Scalar, "Scale", 1, 1,
                                         {}, {}, 0.001, 100)};
        return std::make_shared<const FilterDescription>(std::move(d));
    }();
    return description;
}

KvAffineScaleFilter::KvAffineScaleFilter() : pw::AffineFilterBase(customAttributes()) {}

void KvAffineScaleFilter::initialize() {
    static std::once_flag once;
    std::call_once(once, FilterRegistry::registerFilterClass<KvAffineScaleFilter>);
}

std::unique_ptr<Filter> KvAffineScaleFilter::filterWithName(const QString&) {
    return std::make_unique<KvAffineScaleFilter>();
}

FilterImage KvAffineScaleFilter::makeOutputImage() const {
    const double scale = numberInput("inputScale");
    // The factor is used as read, with no clamping here. Distances from the origin scale too: with
    // 2, the point (10, 4) goes to (20, 8).
    return transformedInputImage(AffineTransform::scaling(scale, scale));
}
