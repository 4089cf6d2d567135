// KvMaskToImageTransparency: alpha of an image times the alpha of a mask.
#include "model/images/KvMaskToImageTransparency.h"

#include "platform/filters/FilterRegistry.h"
#include "platform/services/Localization.h"

#include <mutex>

using namespace pf;

// Fades an image by the alpha of a second image, pixel by pixel. The description declares the two
// image inputs, and the constructor shares it among all instances. When output is asked for,
// makeOutputImage() fetches both inputs by key and combines them where they overlap. initialize()
// registers the class so that it can be made by name.
const std::shared_ptr<const FilterDescription>& KvMaskToImageTransparency::customAttributes() {
    static const auto description = [] {
        FilterDescription d;
        d.name = "KvMaskToImageTransparency";
        d.displayName = "Mask to Transparency";
        d.categories = {FilterCategory::StillImage, FilterCategory::Video,
                        FilterCategory::GeometryAdjustment};
        d.inputs = {FilterInputs::image(), FilterInputs::image("inputMaskImage", "Mask Image")};
        return std::make_shared<const FilterDescription>(std::move(d));
    }();
    return description;
}

KvMaskToImageTransparency::KvMaskToImageTransparency() : Filter(customAttributes()) {}

void KvMaskToImageTransparency::initialize() {
    static std::once_flag once;
    std::call_once(once, FilterRegistry::registerFilterClass<KvMaskToImageTransparency>);
}

std::unique_ptr<Filter> KvMaskToImageTransparency::filterWithName(const QString&) {
    return std::make_unique<KvMaskToImageTransparency>();
}

QString KvMaskToImageTransparency::localizedNameForFilterName(const QString&) {
    // The argument is ignored; the text looked up is the same as displayName in the description.
    return localizedString("Mask to Transparency");
}

FilterImage KvMaskToImageTransparency::makeOutputImage() const {
    // Premultiplied, "un-premultiply, scale alpha, premultiply again" is one multiplication of
    // all four channels by the mask's alpha.
    return imageInput("inputImage")
        .combined(
            imageInput("inputMaskImage"),
            [](const FilterPixel& image, const FilterPixel& mask) {
                // Clamping keeps a mask alpha outside 0 to 1 from brightening the image or turning
                // channels negative: 1.2 counts as 1 and -0.1 as 0.
                const float k = std::clamp(mask.a, 0.0f, 1.0f);
                // With k = 0.5, the pixel (0.5, 0.25, 0, 0.5) becomes (0.25, 0.125, 0, 0.25). Red
                // divided by alpha is 1 before and after, so the colour is kept and only the
                // opacity halves.
                return FilterPixel{image.r * k, image.g * k, image.b * k, image.a * k};
            },
            FilterImage::ExtentRule::Intersection, 4);
}
