// Built-in source-over compositing and Gaussian blur.
#include "platform/filters/BuiltinFilters.h"

#include "platform/filters/GaussianBlur.h"

#include <algorithm>

namespace pf {

namespace {

using namespace FilterInputs;
namespace Category = FilterCategory;
namespace Type = FilterAttributeType;

FilterImage sourceOver(const ComputedFilter& f) {
    return f.imageInput("inputImage").over(f.imageInput("inputBackgroundImage"));
}

// Radii beyond this blur everything into a flat wash anyway; the cap keeps the margin bounded.
constexpr double MaxBlurRadius = 500.0;

// The radius is the standard deviation in working-space pixels; the extent grows by the reach
// of the kernel, pixels beyond the input count as transparent.
FilterImage gaussianBlurFilter(const ComputedFilter& f) {
    const FilterImage image = f.imageInput("inputImage");
    const double sigma = std::min(f.numberInput("inputRadius"), MaxBlurRadius);
    if (!(sigma > 0.0) || image.isEmpty())
        return image;
    const int margin = gaussianBlurMargin(sigma);
    return image.withNeighbourhood(
        margin, outset(image.extent(), margin),
        [sigma](FilterRaster& in, FilterRaster& out) { gaussianBlur(in, out, sigma); });
}

} // namespace

std::vector<BuiltinFilter> builtinCompositingAndBlurFilters() {
    return {
        makeBuiltin({"CISourceOverCompositing",
                     "Source Over",
                     {Category::CompositeOperation, Category::Video, Category::StillImage,
                      Category::BuiltIn},
                     {image(), image("inputBackgroundImage", "Background Image")}},
                    sourceOver),
        makeBuiltin(
            {"CIGaussianBlur",
             "Gaussian Blur",
             {Category::Blur, Category::Video, Category::StillImage, Category::BuiltIn},
             {image(), number("inputRadius", Type::Distance, "Radius", 10, 0, 0, {}, 0, 100)}},
            gaussianBlurFilter),
    };
}

} // namespace pf
