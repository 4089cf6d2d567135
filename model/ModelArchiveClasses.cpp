// The model classes the archive decoder can make, by archive class name, after those below.
#include "model/ModelArchiveClasses.h"

#include "model/ArchivedColor.h"
#include "model/KVColor.h"
#include "model/KVImage.h"
#include "model/KvFilter.h"
#include "model/kvFilterGenerator.h"
#include "model/kvGuide.h"
#include "model/plAttribute.h"
#include "model/plDocumentProperty.h"
#include "model/plElementExtra.h"
#include "model/plLayer.h"

#include "model/ArchivedTransform.h"
#include "model/plDatabase.h"
#include "model/plDatabaseCompoundGroup.h"
#include "model/plDatabaseElement.h"
#include "model/plDatabaseGroup.h"
#include "model/plDatabaseMaskGroup.h"
#include "model/plDatabaseShape.h"
#include "model/plDatabaseShapePolygon.h"
#include "model/plDatabaseShapeRoundRect.h"
#include "model/plDatabaseShapeStar.h"
#include "model/plDatabaseText.h"

#include "geometry/GeometryArchiveClasses.h"

#include "platform/archives/CodingRegistry.h"

namespace pw::model {

// Fills the decoder's registry with the model's classes, so that a class name found in an archive
// leads to the C++ type to make. The geometry classes are registered through their own function,
// which spares the caller a second call. Nothing is decoded here; this has to run before the first
// archive holding these objects is read.
void registerArchiveClasses() {
    using pf::CodingRegistry;
    geometry::registerArchiveClasses();
    // The template argument is the type to make and the function argument its name in archives.
    // Both must come from the same class, or one class's data would be decoded as another's.
    CodingRegistry::registerClass<ArchivedColor>(ArchivedColor::ClassName);
    CodingRegistry::registerClass<KVColor>(KVColor::ClassName);
    CodingRegistry::registerClass<KVImage>(KVImage::ClassName);
    CodingRegistry::registerClass<KvFilter>(KvFilter::ClassName);
    CodingRegistry::registerClass<kvFilterGenerator>(kvFilterGenerator::ClassName);
    CodingRegistry::registerClass<plAttribute>(plAttribute::ClassName);
    CodingRegistry::registerClass<plElementExtra>(plElementExtra::ClassName);
    CodingRegistry::registerClass<plLayer>(plLayer::ClassName);

    // Elements, their transformations and their outlines.
    CodingRegistry::registerClass<ArchivedTransform>(ArchivedTransform::ClassName);
    // Lookup goes by exact name, so the general element class does not stand in for the specific
    // ones; each kind of shape, text and group has its own line.
    CodingRegistry::registerClass<plDatabaseElement>(plDatabaseElement::ClassName);
    CodingRegistry::registerClass<plDatabaseShape>(plDatabaseShape::ClassName);
    CodingRegistry::registerClass<plDatabaseShapeRoundRect>(plDatabaseShapeRoundRect::ClassName);
    CodingRegistry::registerClass<plDatabaseShapePolygon>(plDatabaseShapePolygon::ClassName);
    CodingRegistry::registerClass<plDatabaseShapeStar>(plDatabaseShapeStar::ClassName);
    CodingRegistry::registerClass<plDatabaseText>(plDatabaseText::ClassName);
    CodingRegistry::registerClass<plDatabaseGroup>(plDatabaseGroup::ClassName);
    CodingRegistry::registerClass<plDatabaseMaskGroup>(plDatabaseMaskGroup::ClassName);
    CodingRegistry::registerClass<plDatabaseCompoundGroup>(plDatabaseCompoundGroup::ClassName);

    // The document settings with their guides.
    CodingRegistry::registerClass<plDocumentProperty>(plDocumentProperty::ClassName);
    // Guides are registered separately from the settings that hold them, because they are objects
    // with a class name of their own.
    CodingRegistry::registerClass<kvGuide>(kvGuide::ClassName);

    // The drawing that holds them.
    CodingRegistry::registerClass<plDatabase>(plDatabase::ClassName);
}

} // namespace pw::model
