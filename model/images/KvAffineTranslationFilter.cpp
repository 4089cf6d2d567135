// KvAffineTranslationFilter: translation by the vector "inputPoint".
#include "model/images/KvAffineTranslationFilter.h"

#include "platform/filters/FilterRegistry.h"

#include <mutex>

using namespace pf;

// Shifts an input image by a two-part vector without changing its size or direction. The shared
// description declares the vector with a default of no movement, and the constructor passes it to
// the base class. Once initialize() has registered the class, making the output reads the vector
// and gives the base class the matching translation.
const std::shared_ptr<const FilterDescription>& KvAffineTranslationFilter::customAttributes() {
    static const auto description = [] {
        FilterDescription d;
        d.name = "KvAffineTranslationFilter";
        d.displayName = "Translation";
        d.categories = {FilterCategory::StillImage, FilterCategory::Video,
                        FilterCategory::GeometryAdjustment};
        d.inputs = {
            FilterInputs::image(),
            FilterInputs::vector("inputPoint", FilterAttributeType::Position, "Point", {0, 0})};
        return std::make_shared<const FilterDescription>(std::move(d));
    }();
    return description;
}

KvAffineTranslationFilter::KvAffineTranslationFilter() : pw::AffineFilterBase(customAttributes()) {}

void KvAffineTranslationFilter::initialize() {
    static std::once_flag once;
    // The once flag keeps repeated or concurrent calls from registering the class twice.
    std::call_once(once, FilterRegistry::registerFilterClass<KvAffineTranslationFilter>);
}

std::unique_ptr<Filter> KvAffineTranslationFilter::filterWithName(const QString&) {
    return std::make_unique<KvAffineTranslationFilter>();
}

FilterImage KvAffineTranslationFilter::makeOutputImage() const {
    const FilterVector point = vectorInput("inputPoint", 2);
    // Element 0 moves along x and element 1 along y: (3, -2) takes the point (10, 10) to (13, 8).
    return transformedInputImage(AffineTransform::translation(point[0], point[1]));
}
