// The model classes the archive decoder can make, by archive class name, after those below.
#include "model/core/ModelArchiveClasses.h"

#include "model/core/ArchivedColor.h"
#include "model/color/KVColor.h"
#include "model/images/KVImage.h"
#include "model/images/KvFilter.h"
#include "model/images/kvFilterGenerator.h"
#include "model/settings/kvGuide.h"
#include "model/style/plAttribute.h"
#include "model/settings/plDocumentProperty.h"
#include "model/elements/plElementExtra.h"
#include "model/database/plLayer.h"

#include "model/core/ArchivedTransform.h"
#include "model/database/plDatabase.h"
#include "model/elements/plDatabaseCompoundGroup.h"
#include "model/elements/plDatabaseElement.h"
#include "model/elements/plDatabaseGroup.h"
#include "model/elements/plDatabaseMaskGroup.h"
#include "model/elements/plDatabaseShape.h"
#include "model/elements/plDatabaseShapePolygon.h"
#include "model/elements/plDatabaseShapeRoundRect.h"
#include "model/elements/plDatabaseShapeStar.h"
#include "model/elements/plDatabaseText.h"

#include "geometry/GeometryArchiveClasses.h"

#include "platform/archives/CodingRegistry.h"

namespace pw::model {

// Fills the static CodingRegistry with pairs of archive class name and C++ type, so that a class
// name met in an archive leads to the type to build. The geometry layer's classes go in first,
// then the model's own. It has to run before an archive of model objects is decoded, which is why
// initialiseProcess makes it its first step.
void registerArchiveClasses() {
    using pf::CodingRegistry;
    geometry::registerArchiveClasses();
    // The name comes from the type's ClassName constant, which need not match the C++ name:
    // ArchivedTransform is registered below as "AffineTransform", the same string its
    // archiveClassName() returns. Renaming a C++ class therefore leaves existing archives
    // readable, while changing its constant does not.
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
    // An entry serves one name and one type, so the general shape's entry does not stand in for
    // the round rectangle, polygon or star. A new archivable element class needs a line of its own
    // here.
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
    // Guides need their own entry although the settings hold them, because a nested object is
    // looked up by its own class name.
    CodingRegistry::registerClass<kvGuide>(kvGuide::ClassName);

    // The drawing that holds them.
    CodingRegistry::registerClass<plDatabase>(plDatabase::ClassName);
}

} // namespace pw::model
