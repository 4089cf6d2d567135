/*
 * Carries a shape's outline back through its inverted contents transformation, then shifts it to
 * the origin.
 */
#include "text/FillTextContainer.h"

#include "model/elements/plDatabaseShape.h"

namespace pw {

std::optional<FillTextContainer> FillTextContainer::of(const plDatabaseShape& shape) {
    const std::optional<pf::AffineTransform> toContents = shape.contentsTransformation().inverted();
    if (!toContents)
        return std::nullopt;
    pf::PlatformPath path = shape.bezierPath().nsbezierPath().transformed(*toContents);
    const pf::Rect b = path.bounds();
    // Bounds starting at (30, 12) move the path by (-30, -12); b still holds the old place.
    path = path.transformed(pf::AffineTransform::translation(-b.origin.x, -b.origin.y));
    return FillTextContainer{std::move(path), b};
}

} // namespace pw
