// Registers the archive class names of the geometry layer and of the layer below it.
#include "geometry/GeometryArchiveClasses.h"

#include "geometry/KVBezierPath.h"
#include "platform/archives/PlatformArchiveClasses.h"

namespace pw::geometry {

void registerArchiveClasses() {
    pf::registerArchiveClasses();
    KVBezierPath::registerArchiveClass();
}

} // namespace pw::geometry
