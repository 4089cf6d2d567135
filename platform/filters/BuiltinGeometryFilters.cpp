// Built-in geometry filters: affine transform, affine tile, affine clamp and crop.
#include "platform/filters/BuiltinFilters.h"

namespace pf {

namespace {

using namespace FilterInputs;
namespace Category = FilterCategory;

// Both reads throw FilterError for an input that is unset or of the wrong type, and a transform
// with non-finite numbers is refused as well.
FilterImage affineTransform(const ComputedFilter& f) {
    return f.imageInput("inputImage").transformed(f.transformInput("inputTransform"));
}

FilterImage affineTile(const ComputedFilter& f) {
    const FilterImage image = f.imageInput("inputImage");
    // Tiling repeats the extent of the image, so it needs one that ends. The test comes before the
    // transform is read, so an infinite image is reported first.
    if (image.extent().isInfinite())
        throw FilterError("CIAffineTile: an infinite image cannot be tiled");
    return image.tiled(f.transformInput("inputTransform"));
}

FilterImage affineClamp(const ComputedFilter& f) {
    const FilterImage image = f.imageInput("inputImage");
    // Clamping extends the edge pixels outwards, and an infinite extent has no edges to extend.
    if (image.extent().isInfinite())
        throw FilterError("CIAffineClamp: an infinite image cannot be clamped");
    return image.clamped(f.transformInput("inputTransform"));
}

FilterImage crop(const ComputedFilter& f) {
    // The minimum count of 4 makes the indexing below valid. The elements are x, y, width and
    // height, and further ones are ignored.
    const FilterVector r = f.vectorInput("inputRectangle", 4);
    return f.imageInput("inputImage").cropped({r[0], r[1], r[2], r[3]});
}

} // namespace

std::vector<BuiltinFilter> builtinGeometryFilters() {
    // The default crop rectangle is the infinite one, so an untouched filter cuts nothing away.
    // Its members travel as an ordinary vector, and vectorInput accepts finite numbers only, so
    // they must be finite themselves.
    const FilterRect everything = FilterRect::infinite();
    return {
        makeBuiltin({"CIAffineTransform",
                     "Affine Transform",
                     {Category::GeometryAdjustment, Category::Video, Category::StillImage,
                      Category::BuiltIn},
                     {image(), transform("inputTransform", "Transform")}},
                    affineTransform),
        makeBuiltin(
            {"CIAffineTile",
             "Affine Tile",
             {Category::TileEffect, Category::Video, Category::StillImage, Category::BuiltIn},
             {image(), transform("inputTransform", "Transform")}},
            affineTile),
        makeBuiltin(
            {"CIAffineClamp",
             "Affine Clamp",
             {Category::TileEffect, Category::Video, Category::StillImage, Category::BuiltIn},
             {image(), transform("inputTransform", "Transform")}},
            affineClamp),
        makeBuiltin(
            {"CICrop",
             "Crop",
             {Category::GeometryAdjustment, Category::Video, Category::StillImage,
              Category::BuiltIn},
             {image(), vector("inputRectangle", FilterAttributeType::Rectangle, "Rectangle",
                              {everything.x, everything.y, everything.width, everything.height})}},
            crop),
    };
}

} // namespace pf
