// AffineFilterBase: what the program's own affine filters share, an inner "CIAffineTransform".
#pragma once

#include "platform/filters/Filter.h"

#include <memory>

namespace pw {

// Each subclass turns its inputs into one transform and runs "inputImage" through an inner
// "CIAffineTransform" filter with it, so that its output is exactly that filter's.
class AffineFilterBase : public pf::Filter {
public:
    ~AffineFilterBase() override;

protected:
    explicit AffineFilterBase(std::shared_ptr<const pf::FilterDescription> description);
    // The "inputImage" input moved through `transform` by the inner filter.
    pf::FilterImage transformedInputImage(const pf::AffineTransform& transform) const;

private:
    std::unique_ptr<pf::Filter> _affineTransformation;
};

} // namespace pw
