// The model classes the archive decoder can make, by archive class name, after those below.
#include "model/ModelArchiveClasses.h"

#include "model/ArchivedColor.h"
#include "model/KVColor.h"
#include "model/KVImage.h"
#include "model/KvFilter.h"
#include "model/kvFilterGenerator.h"
#include "model/plAttribute.h"
#include "model/plElementExtra.h"
#include "model/plLayer.h"

#include "geometry/GeometryArchiveClasses.h"
#include "platform/archives/CodingRegistry.h"

namespace pw::model {

void registerArchiveClasses() {
    using pf::CodingRegistry;
    geometry::registerArchiveClasses();
    CodingRegistry::registerClass<ArchivedColor>(ArchivedColor::ClassName);
    CodingRegistry::registerClass<KVColor>(KVColor::ClassName);
    CodingRegistry::registerClass<KVImage>(KVImage::ClassName);
    CodingRegistry::registerClass<KvFilter>(KvFilter::ClassName);
    CodingRegistry::registerClass<kvFilterGenerator>(kvFilterGenerator::ClassName);
    CodingRegistry::registerClass<plAttribute>(plAttribute::ClassName);
    CodingRegistry::registerClass<plElementExtra>(plElementExtra::ClassName);
    CodingRegistry::registerClass<plLayer>(plLayer::ClassName);
}

} // namespace pw::model
