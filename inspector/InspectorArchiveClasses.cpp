// The inspector classes the archive decoder can make, by archive class name.
#include "inspector/InspectorArchiveClasses.h"

#include "inspector/CTGradient.h"
#include "model/ModelArchiveClasses.h"

#include "platform/archives/CodingRegistry.h"

void registerInspectorArchiveClasses() {
    registerModelArchiveClasses();
    pf::CodingRegistry::registerClass<CTGradient>(CTGradient::ClassName);
}
