// Shape drawing: the selection decoration.
#include "model/elements/SelectionColor.h"
#include "model/elements/plDatabaseShape.h"

#include "model/style/StyleAccess.h"
#include "model/services/KVTextOnPath.h"

#include "geometry/RectGeometry.h"

#include "platform/graphics/GraphicsContext.h"

#include <cmath>

// Draws the selection decoration into the current graphics context, and nothing when there is
// none. The frame comes first, then the handles, the centre dot, the origin of any text on a path
// and last the overflow mark, so that later marks lie over earlier ones. Mark sizes are divided by
// the view scale to stay constant on screen while zooming, and each method restores the graphics
// state it changes.
void plDatabaseShape::drawHiglightPoints(const pf::Color& color, float viewScale) const {
    pf::GraphicsContext* context = pf::GraphicsContext::current();
    if (!context)
        return;
    // A zero, negative or non-finite scale counts as 1, which keeps the divisions finite. At scale
    // 2, h is 1.5, so a handle is 3 units wide.
    const float s = std::isfinite(viewScale) && viewScale > 0.0f ? viewScale : 1.0f;
    const float h = 3.0f / s; // half a handle
    const pf::AffineTransform t = transformation();
    const auto square = [](pf::Point centre, float half) {
        return pf::Rect(centre.x - half, centre.y - half, 2.0f * half, 2.0f * half);
    };

    context->saveGState();
    context->setBlendMode(pf::BlendMode::Normal);
    context->setLineWidth(0.0);
    context->setStrokeColor(pf::Color::gray(0.8f, 0.5f));
    context->strokeRect(bounds());

    context->setFillColor(pf::Color::white());
    context->setStrokeColor(color);
    // Only the handle's centre is transformed: the squares stay upright and equal in size on a
    // rotated or scaled shape.
    for (const pf::Point& handle : rectHandlePoints(rectangle())) {
        const pf::Rect r = square(t.transformPoint(handle), h);
        context->fillRect(r);
        context->strokeRect(r);
    }
    context->saveGState();
    context->setShouldAntialias(true);
    const pf::PlatformPath centre = pf::PlatformPath::oval(
        square(t.transformPoint(pf::Point(_shapeSize.width / 2.0f, _shapeSize.height / 2.0f)), h));
    context->fill(centre);
    context->strokePath(centre);
    context->restoreGState();

    if (const std::shared_ptr<KVTextOnPath>& textOnPath = pw::styleTextOnPath(*attribute())) {
        context->saveGState();
        // The text's origin is drawn in the shape's own coordinates, unlike the marks above, whose
        // points were already transformed.
        context->concatCTM(t);
        textOnPath->drawOrigin(s);
        context->restoreGState();
    }
    drawOverflowMarks(s);
    context->restoreGState();
}

void plDatabaseShape::drawOverflowMarks(float viewScale) const {
    pf::GraphicsContext* context = pf::GraphicsContext::current();
    if (!_extraText || !context)
        return;
    const float s = std::isfinite(viewScale) && viewScale > 0.0f ? viewScale : 1.0f;
    // Middle of the edge at y = height: (50, 40) for a 100 x 40 shape, before the transformation.
    const pf::Point p =
        transformation().transformPoint(pf::Point(_shapeSize.width / 2.0f, _shapeSize.height));
    const float half = 4.0f / s;
    context->saveGState();
    context->setBlendMode(pf::BlendMode::Normal);
    context->setLineWidth(0.0);
    context->setShouldAntialias(false);
    context->setFillColor(pf::Color::white());
    context->setStrokeColor(pw::alternateSelectedControlColor());
    const pf::Rect box(p.x - half, p.y - half, 2.0f * half, 2.0f * half);
    context->fillRect(box);
    context->strokeRect(box);
    pf::PlatformPath plus;
    plus.moveTo(pf::PointD(p.x - half, p.y));
    plus.lineTo(pf::PointD(p.x + half, p.y));
    plus.moveTo(pf::PointD(p.x, p.y - half));
    plus.lineTo(pf::PointD(p.x, p.y + half));
    context->strokePath(plus);
    context->restoreGState();
}
