// Registers the program's own image filters with the filter registry.
#include "model/ModelFilters.h"

#include "model/KvAffineRotationFilter.h"
#include "model/KvAffineScaleFilter.h"
#include "model/KvAffineTranslationFilter.h"
#include "model/KvMaskToImageTransparency.h"

namespace pw::model {

void registerFilters() {
    KvAffineRotationFilter::initialize();
    KvAffineScaleFilter::initialize();
    KvAffineTranslationFilter::initialize();
    KvMaskToImageTransparency::initialize();
}

} // namespace pw::model
