// KvAffineFilterBase: the inner affine transform filter of the program's own affine filters.
#include "model/KvAffineFilterBase.h"

#include "platform/FilterRegistry.h"

// Keeps one inner filter for the object's lifetime and reloads its inputs whenever a transformed
// image is asked for.
KvAffineFilterBase::KvAffineFilterBase(std::shared_ptr<const pf::FilterDescription> description)
    : Filter(std::move(description)),
      _affineTransformation(pf::FilterRegistry::filterWithName("CIAffineTransform")) {}

KvAffineFilterBase::~KvAffineFilterBase() = default;

pf::FilterImage
KvAffineFilterBase::transformedInputImage(const pf::AffineTransform& transform) const {
    // Both inputs are set before the output is read, since the inner filter still holds those of
    // the previous call.
    _affineTransformation->setValue("inputTransform", transform);
    _affineTransformation->setValue("inputImage", imageInput("inputImage"));
    return _affineTransformation->outputImage();
}
