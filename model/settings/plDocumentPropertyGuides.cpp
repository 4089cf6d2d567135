// Document settings: picking, drawing and saving the guides.
#include "model/settings/plDocumentProperty.h"

#include "model/services/DocumentServices.h"

#include "platform/graphics/GraphicsContext.h"

#include <cmath>

int plDocumentProperty::pickGuide(pf::Point point) const {
    if (_lockGuide)
        return NoGuide;
    // A scale the canvas has not given yet (or a broken one) counts as 1.
    float viewScale = _document ? _document->viewScale() : 1.0f;
    if (!(std::isfinite(viewScale) && viewScale > 0.0f))
        viewScale = 1.0f;
    const float gravity = 5.0f / viewScale;
    for (std::size_t index = 0; index < _guideDatabase.size(); ++index) {
        const kvGuide& guide = *_guideDatabase[index];
        if (guide.isValid() && guide.pick(point, gravity))
            return int(index);
    }
    return NoGuide;
}

void plDocumentProperty::drawGuidesInRect(pf::GraphicsContext& context,
                                          const pf::Rect& rect) const {
    if (!_showGuide)
        return;
    context.saveGState();
    context.setShouldAntialias(false);
    for (const auto& guide : _guideDatabase)
        if (guide->isValid())
            guide->drawInRect(context, rect);
    context.restoreGState();
}

plDocumentProperty::Guides plDocumentProperty::guideDatabaseToSave() const {
    Guides valid;
    for (const auto& guide : _guideDatabase)
        if (guide->isValid())
            valid.push_back(guide);
    return valid;
}

void plDocumentProperty::setGuideDatabase(const Guides& guides) {
    storeValue(u"guideDatabase", _guideDatabase, guides);
}
