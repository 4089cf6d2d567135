// The model classes the archive decoder can make, by archive class name.
#include "model/ModelArchiveClasses.h"

#include "model/ArchivedColor.h"
#include "model/KVColor.h"
#include "model/KVImage.h"
#include "model/KvFilter.h"
#include "model/kvGuide.h"
#include "model/plAttribute.h"
#include "model/plDocumentProperty.h"
#include "model/plElementExtra.h"
#include "model/plLayer.h"

#include "platform/services/AttributedString.h"
#include "platform/archives/CodingRegistry.h"
#include "platform/services/PrintInfo.h"

void registerModelArchiveClasses() {
    using pf::CodingRegistry;
    CodingRegistry::registerClass<ArchivedColor>(ArchivedColor::ClassName);
    CodingRegistry::registerClass<KVColor>(KVColor::ClassName);
    CodingRegistry::registerClass<KVImage>(KVImage::ClassName);
    KvFilter::registerClasses(); // entries, chains, filters and the program's own filters
    pf::AttributedString::registerCodingClass();
    CodingRegistry::registerClass<plAttribute>(plAttribute::ClassName);
    CodingRegistry::registerClass<plElementExtra>(plElementExtra::ClassName);
    CodingRegistry::registerClass<plLayer>(plLayer::ClassName);
    // The document settings with their guides and their page set-up.
    CodingRegistry::registerClass<plDocumentProperty>(plDocumentProperty::ClassName);
    CodingRegistry::registerClass<kvGuide>(kvGuide::ClassName);
    CodingRegistry::registerClass<pf::PrintInfo>(pf::PrintInfo::ClassName);
}
