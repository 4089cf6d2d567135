// ElementDrawing: how a drawing loop culls and draws one element, shared by the database's own
// loops and the bands drawn from a plan.
#pragma once

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/PlainPathDrawing.h"
#include "platform/graphics/Rect.h"

#include <functional>
#include <memory>
#include <optional>

class KVColorProfile;
class plAttribute;
class plDatabaseElement;

namespace pw {

// View pixels beyond an element's ink bounds that its drawing may still touch: antialiasing
// spreads a pixel, a shadow's blur mask is two pixels wider than its blur.
constexpr float AntialiasMargin = 1.0f;
constexpr float CullingMargin = 3.0f;

// The bounding box of the rectangle's corners mapped by `transform`; a mirroring or rotating
// viewport maps the rectangle's origin to any of its corners.
pf::Rect mappedBounds(const pf::AffineTransform& transform, const pf::Rect& rect);

// The document area a screen drawing of `rect` (view coordinates) covers, for culling elements
// whose drawing reaches `margin` view pixels beyond their ink bounds; none without an inverse
// viewport (a degenerate one), when nothing is culled.
std::optional<pf::Rect> cullingArea(pf::Rect rect, const pf::AffineTransform& viewportTransf,
                                    float margin = CullingMargin);

inline bool isCulled(const pf::Rect& inkBounds, const std::optional<pf::Rect>& area) {
    return area && !pf::intersectsRect(inkBounds, *area);
}

// True when the style of the element, or of a member of it at any depth, passes `test`.
bool anyStyleIn(const plDatabaseElement& element,
                const std::function<bool(const plAttribute& style)>& test);

// True when the element, or a member of it, casts a shadow: its blur reaches past the ink bounds.
bool castsShadow(const plDatabaseElement& element);

// One element in a saved state with its transformation and blend mode, drawn by its drawRect.
void drawPlacedElement(pf::GraphicsContext& context, plDatabaseElement& element, pf::Rect area,
                       bool toScreen, const std::shared_ptr<KVColorProfile>& colorProfile,
                       float resolution);

// One element drawn to the screen: a plain shape from its record, within a run of the plain
// drawings around it (begun when needed), in one pass as in bands, so that a part drawn either
// way gives the same pixels; any other element as `drawWhole` draws it, ending the run.
template <class DrawWhole>
void drawOnScreen(pf::GraphicsContext& context, const std::optional<pf::PlainPathDrawing>& plain,
                  std::optional<pf::GraphicsContext::PlainPathRun>& plainRun,
                  DrawWhole&& drawWhole) {
    if (plain) {
        if (!plainRun)
            plainRun.emplace(context);
        context.drawPlainPath(*plain);
        return;
    }
    plainRun.reset();
    drawWhole();
}

} // namespace pw
