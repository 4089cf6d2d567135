// AffineFilterBase: the inner affine transform filter of the program's own affine filters.
#include "model/images/AffineFilterBase.h"

#include "platform/filters/FilterRegistry.h"

namespace pw {

AffineFilterBase::AffineFilterBase(std::shared_ptr<const pf::FilterDescription> description)
    : Filter(std::move(description)),
      _affineTransformation(pf::FilterRegistry::filterWithName("CIAffineTransform")) {}

AffineFilterBase::~AffineFilterBase() = default;

pf::FilterImage
AffineFilterBase::transformedInputImage(const pf::AffineTransform& transform) const {
    _affineTransformation->setValue("inputTransform", transform);
    _affineTransformation->setValue("inputImage", imageInput("inputImage"));
    return _affineTransformation->outputImage();
}

} // namespace pw
