// KvAffineFilterBase: what the program's own affine filters share, an inner "CIAffineTransform".
#pragma once

#include "platform/Filter.h"

#include <memory>

// Each subclass turns its inputs into one transform and runs "inputImage" through an inner
// "CIAffineTransform" filter with it, so that its output is exactly that filter's.
class KvAffineFilterBase : public pf::Filter {
public:
    ~KvAffineFilterBase() override;

protected:
    explicit KvAffineFilterBase(std::shared_ptr<const pf::FilterDescription> description);
    // The "inputImage" input moved through `transform` by the inner filter.
    pf::FilterImage transformedInputImage(const pf::AffineTransform& transform) const;

private:
    std::unique_ptr<pf::Filter> _affineTransformation;
};
