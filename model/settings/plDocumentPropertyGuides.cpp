// Document settings: picking, drawing and saving the guides.
#include "model/settings/plDocumentProperty.h"

#include "model/services/DocumentServices.h"

#include <cmath>

int plDocumentProperty::pickGuide(pf::Point point) const {
    if (_lockGuide)
        return pw::NotFound;
    // A scale the canvas has not given yet (or a broken one) counts as 1.
    float viewScale = _document ? _document->viewScale() : 1.0f;
    if (!(std::isfinite(viewScale) && viewScale > 0.0f))
        viewScale = 1.0f;
    return _guides.pick(point, 5.0f / viewScale);
}

void plDocumentProperty::drawGuidesInRect(pf::GraphicsContext& context,
                                          const pf::Rect& rect) const {
    if (_showGuide)
        _guides.draw(context, rect);
}

plDocumentProperty::Guides plDocumentProperty::guideDatabaseToSave() const {
    return _guides.valid();
}

void plDocumentProperty::setGuideDatabase(const Guides& guides) {
    storeValue(u"guideDatabase", _guides.all(), guides);
}
