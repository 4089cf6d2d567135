// The fixture's element and layer set-up, kept here so that its tests see the styles and the
// database only where they use them.
#include "tests/document/DocumentCommandsFixture.h"

#include "model/database/plDatabase.h"
#include "model/database/plLayer.h"
#include "model/elements/plDatabaseShape.h"
#include "model/elements/plElementExtra.h"
#include "model/style/StyleAccess.h"

int DocumentCommandsFixture::addRectangle(pf::Rect rect, uint32_t layer) {
    auto style = pw::newStyle();
    pw::setStyleLayer(*style, layer);
    return database().appendDbElement(
        plDatabaseShape::shapeCreate(1, rect, style, std::make_shared<plElementExtra>()));
}

uint32_t DocumentCommandsFixture::addLayer() {
    std::shared_ptr<plLayer> layer = database().layerWithUniqueName();
    database().mutableLayers().insert(0, layer);
    return layer->identifier();
}
