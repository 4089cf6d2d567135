// The element base's geometry: bounds of a transformed box, bounds with the style's extra room,
// and the eight handles.
#include "model/elements/plDatabaseElement.h"

#include "model/services/KVTextOnPath.h"
#include "model/style/StyleAccess.h"

#include "geometry/KVBezierPath.h"
#include "geometry/RectGeometry.h"

#include "platform/graphics/LineStyles.h"

#include <algorithm>
#include <cmath>

// Computes the rectangles that enclose an element and its eight handles, without changing the
// element. The boxes build on each other: boundsWithExtra takes the document bounds, joins in text
// set along the outline and grows the result by extraSize, and inkBounds grows that again for
// transformed strokes and shadow blur. The two handle methods divide by the view scale, which must
// not be zero, so handles keep one size on screen.
pf::Rect plDatabaseElement::transformedBoxBounds(pf::Size size) const {
    return mappedRectBounds(_transform, pf::Rect(pf::ZeroPoint, size));
}

float plDatabaseElement::extraSize() const {
    const pw::StrokeStyle& stroke = pw::styleStroke(*attribute());
    const pw::ShadowStyle& shadow = pw::styleShadow(*attribute());
    const pw::ArrowStyle& arrows = pw::styleArrows(*attribute());
    float e = 0.0f;
    if (stroke.lineDash != pw::StyleCode::DashNone)
        e = stroke.width / 2.0f;
    if (shadow.visible)
        e = e + shadow.offset + shadow.blur;
    // Only the larger arrowhead counts, as the result is one margin for all four sides. With
    // stroke width 4, a start size of 0.5 gives 0.5 * 4 * 10 = 20; with the half stroke of 2 that
    // makes 22.
    const float s = arrows.start ? arrows.startSize * stroke.width * 10.0f : 0.0f;
    const float t = arrows.end ? arrows.endSize * stroke.width * 10.0f : 0.0f;
    return e + std::max(s, t);
}

pf::Rect plDatabaseElement::boundsWithExtra() const {
    pf::Rect r = bounds();
    const KVBezierPath* outline = textOnPathOutline();
    if (pw::styleTextOnPath(*attribute()) && outline) {
        // The glyphs are laid out in the element's own coordinates: they join the document
        // bounds only after the element transformation.
        for (const KVBezierPath& glyph :
             pw::styleTextOnPath(*attribute())->extractBezierPath(*outline))
            r = pf::unionRect(r, mappedRectBounds(_transform, glyph.bounds()));
    }
    const float e = extraSize();
    return pf::insetRect(r, -e, -e);
}

pf::Rect plDatabaseElement::inkBounds() const {
    const pw::StrokeStyle& stroke = pw::styleStroke(*attribute());
    const pw::ShadowStyle& shadow = pw::styleShadow(*attribute());
    float grow = 0.0f;
    const float width = stroke.width;
    if (stroke.lineDash != pw::StyleCode::DashNone && std::isfinite(width) && width > 0.0f) {
        // Strokes are drawn in the element's own coordinates: its transformation may widen them.
        const pf::AffineTransform& t = transformation();
        // Takes the longer of the two mapped unit axes. A mitred stroke of width 2 under a uniform
        // scale of 3 adds 5 * 2 * 3 = 30 to each side.
        const double scale = std::max(std::hypot(t.m11, t.m12), std::hypot(t.m21, t.m22));
        const float reach =
            pf::lineJoinFromCode(stroke.lineJoin) == pf::LineJoin::Miter ? 5.0f : 1.0f;
        if (std::isfinite(scale))
            grow += reach * width * float(scale);
    }
    if (shadow.visible && std::isfinite(shadow.blur) && shadow.blur > 0.0f)
        grow += shadow.blur;
    return pf::insetRect(boundsWithExtra(), -grow, -grow);
}

int plDatabaseElement::onSignificantPoint(pf::Point point, float viewScale) const {
    // At a view scale of 2 the reach is 2.5 document units. The first handle in index order within
    // reach wins, even when a later one is nearer.
    const double gravity = 5.0 / viewScale;
    const std::array<pf::Point, 8> handles = rectHandlePoints(bounds());
    for (size_t i = 0; i < handles.size(); ++i) {
        if (std::hypot(double(handles[i].x) - point.x, double(handles[i].y) - point.y) <= gravity)
            return int(i);
    }
    return pw::NotFound;
}

std::array<pf::Rect, 8> plDatabaseElement::signficantPointsArray(float viewScale) const {
    const float side = 5.0f / viewScale;
    const float half = 2.5f / viewScale;
    const std::array<pf::Point, 8> handles = rectHandlePoints(pf::Rect(pf::ZeroPoint, size()));
    std::array<pf::Rect, 8> squares;
    for (size_t i = 0; i < handles.size(); ++i) {
        // Only the centre goes through the transformation; the square stays upright and keeps its
        // size when the element is rotated or scaled.
        const pf::Point p = _transform.transformPoint(handles[i]);
        squares[i] = pf::Rect(p.x - half, p.y - half, side, side);
    }
    return squares;
}
