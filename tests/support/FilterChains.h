// Filter chains the tests give their shapes.
#pragma once

#include "model/images/kvFilterGenerator.h"

#include <memory>

namespace pwtest {

// A chain of one Gaussian blur of `radius`.
inline std::shared_ptr<kvFilterGenerator> blurChain(double radius) {
    auto chain = kvFilterGenerator::filterGenerator();
    auto blur = KvFilter::filterWithName(QStringLiteral("CIGaussianBlur"));
    blur->setDefaults();
    blur->filter()->setValue(QStringLiteral("inputRadius"), radius);
    chain->addObject(blur);
    return chain;
}

} // namespace pwtest
