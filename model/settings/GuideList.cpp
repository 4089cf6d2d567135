// A document's guides: picking, drawing and the ones worth saving.
#include "model/settings/GuideList.h"

#include "model/core/NotFound.h"

#include "platform/graphics/GraphicsContext.h"

namespace pw {

// The search runs in list order and stops at the first hit, so where guides cross the earlier one
// wins, even if a later one is nearer. The index counts invalid guides too and therefore fits
// all(), not valid().
int GuideList::pick(pf::Point point, float gravity) const {
    for (std::size_t index = 0; index < _guides.size(); ++index) {
        const kvGuide& guide = *_guides[index];
        if (guide.isValid() && guide.pick(point, gravity))
            return int(index);
    }
    return NotFound;
}

// Each guide sets its own stroke colour while drawing; the saved state keeps that and the
// antialiasing change from reaching the caller.
void GuideList::draw(pf::GraphicsContext& context, const pf::Rect& rect) const {
    context.saveGState();
    context.setShouldAntialias(false);
    for (const auto& guide : _guides)
        if (guide->isValid())
            guide->drawInRect(context, rect);
    context.restoreGState();
}

GuideList::Guides GuideList::valid() const {
    Guides valid;
    for (const auto& guide : _guides)
        if (guide->isValid())
            valid.push_back(guide);
    return valid;
}

} // namespace pw
