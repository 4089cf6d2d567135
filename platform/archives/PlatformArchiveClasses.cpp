// Registers the archive class names of the platform layer's own archivable classes.
#include "platform/archives/PlatformArchiveClasses.h"

#include "platform/filters/Filter.h"
#include "platform/services/AttributedString.h"

namespace pf {

void registerArchiveClasses() {
    AttributedString::registerCodingClass();
    Filter::registerCodingClass();
}

} // namespace pf
