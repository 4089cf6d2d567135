// KvAffineTranslationFilter: the program's own geometry filter for a translation by a vector,
// registered by its class name.
#pragma once

#include "model/images/AffineFilterBase.h"

#include <memory>

// Registered with the filter registry under "KvAffineTranslationFilter" by initialize(), so that
// chains can make, list and archive it by name.
class KvAffineTranslationFilter final : public pw::AffineFilterBase {
public:
    KvAffineTranslationFilter();

    // The input descriptors (the filter's own attributes).
    static const std::shared_ptr<const pf::FilterDescription>& customAttributes();
    // Registers the filter; later calls do nothing.
    static void initialize();
    // A new filter of this class, whatever the name.
    static std::unique_ptr<pf::Filter> filterWithName(const QString& name);

protected:
    pf::FilterImage makeOutputImage() const override;
};
