// The inspector classes the archive decoder can make, by archive class name.
#include "inspector/InspectorArchiveClasses.h"

#include "inspector/controls/CTGradient.h"
#include "model/core/ModelArchiveClasses.h"

#include "platform/archives/CodingRegistry.h"

namespace pw::inspector {

void registerArchiveClasses() {
    model::registerArchiveClasses();
    pf::CodingRegistry::registerClass<CTGradient>(CTGradient::ClassName);
}

} // namespace pw::inspector
