// Registers the archive class names of the platform layer's own archivable classes.
#include "platform/archives/PlatformArchiveClasses.h"

#include "platform/archives/CodingRegistry.h"
#include "platform/filters/Filter.h"
#include "platform/services/AttributedString.h"
#include "platform/services/PrintInfo.h"

namespace pf {

void registerArchiveClasses() {
    AttributedString::registerCodingClass();
    Filter::registerCodingClass();
    CodingRegistry::registerClass<PrintInfo>(PrintInfo::ClassName);
}

} // namespace pf
