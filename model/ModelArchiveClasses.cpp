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

#include "model/ArchivedTransform.h"
#include "model/plDatabase.h"
#include "model/plDatabaseElement.h"
#include "model/plDatabaseShape.h"
#include "model/plDatabaseShapePolygon.h"
#include "model/plDatabaseShapeRoundRect.h"
#include "model/plDatabaseShapeStar.h"
#include "model/plDatabaseText.h"

#include "geometry/KVBezierPath.h"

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

    // Elements, their transformations and their outlines.
    KVBezierPath::registerArchiveClass();
    CodingRegistry::registerClass<ArchivedTransform>(ArchivedTransform::ClassName);
    CodingRegistry::registerClass<plDatabaseElement>(plDatabaseElement::ClassName);
    CodingRegistry::registerClass<plDatabaseShape>(plDatabaseShape::ClassName);
    CodingRegistry::registerClass<plDatabaseShapeRoundRect>(plDatabaseShapeRoundRect::ClassName);
    CodingRegistry::registerClass<plDatabaseShapePolygon>(plDatabaseShapePolygon::ClassName);
    CodingRegistry::registerClass<plDatabaseShapeStar>(plDatabaseShapeStar::ClassName);
    CodingRegistry::registerClass<plDatabaseText>(plDatabaseText::ClassName);

    // The document settings with their guides and their page set-up.
    CodingRegistry::registerClass<plDocumentProperty>(plDocumentProperty::ClassName);
    CodingRegistry::registerClass<kvGuide>(kvGuide::ClassName);
    CodingRegistry::registerClass<pf::PrintInfo>(pf::PrintInfo::ClassName);

    // The drawing that holds them.
    CodingRegistry::registerClass<plDatabase>(plDatabase::ClassName);
}
