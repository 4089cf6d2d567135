// The plain rectangular text container.
#include "text/TextContainer.h"

#include "text/LayoutManager.h"

#include <algorithm>
#include <cmath>

namespace pw {

namespace {

// Needed because a NaN compares false both ways, so a NaN y would slip past the top and bottom
// tests of the fragment computation.
bool isFinite(const pf::Rect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

} // namespace

void TextContainer::setContainerSize(pf::Size size) {
    // An equal size returns early, so the manager isn't told and its layout stays valid.
    if (size == _containerSize)
        return;
    _containerSize = size;
    geometryChanged();
}

void TextContainer::setLineFragmentPadding(float padding) {
    if (padding == _lineFragmentPadding)
        return;
    _lineFragmentPadding = padding;
    geometryChanged();
}

pf::Rect TextContainer::lineFragmentRectForProposedRect(pf::Rect proposedRect, LineSweepDirection,
                                                        LineMovementDirection,
                                                        pf::Rect* remainingRect) {
    // Written before the first return, so the caller gets it on refusals too.
    if (remainingRect)
        *remainingRect = pf::ZeroRect;
    if (!isFinite(proposedRect) || pf::minY(proposedRect) < 0.0f ||
        pf::maxY(proposedRect) > _containerSize.height)
        return pf::ZeroRect;
    // Width is cut instead: in a box 200 wide, x from -10 to 250 becomes 0 to 200.
    const float left = std::max(pf::minX(proposedRect), 0.0f);
    const float right = std::min(pf::maxX(proposedRect), _containerSize.width);
    if (!(right > left))
        return pf::ZeroRect;
    return {left, proposedRect.origin.y, right - left, proposedRect.size.height};
}

bool TextContainer::containsPoint(pf::Point point) const {
    return pf::pointInRect(point, pf::Rect(pf::ZeroPoint, _containerSize));
}

void TextContainer::geometryChanged() {
    // Without a manager the new value is just stored.
    if (_layoutManager)
        _layoutManager->textContainerChangedGeometry(*this);
}

} // namespace pw
