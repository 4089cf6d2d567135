// Registers the program's own image filters with the filter registry.
#include "model/images/ModelFilters.h"

#include "model/images/KvAffineRotationFilter.h"
#include "model/images/KvAffineScaleFilter.h"
#include "model/images/KvAffineTranslationFilter.h"
#include "model/images/KvMaskToImageTransparency.h"

namespace pw::model {

void registerFilters() {
    KvAffineRotationFilter::initialize();
    KvAffineScaleFilter::initialize();
    KvAffineTranslationFilter::initialize();
    KvMaskToImageTransparency::initialize();
}

} // namespace pw::model
