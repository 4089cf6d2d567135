// The node editor's drawing: handle lines, nodes, the secondary selection and the active node.
#include "model/database/plBezierPathEditor.h"

#include "model/database/plDatabase.h"
#include "model/elements/SelectionColor.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/PlatformPath.h"

#include <algorithm>

namespace {

// The oval fills the square of side 2 x radius around the centre: centre (10, 20) and radius 3
// give the rectangle (7, 17, 6, 6).
pf::PlatformPath dot(pf::Point centre, float radius) {
    return pf::PlatformPath::oval(
        pf::Rect(centre.x - radius, centre.y - radius, 2 * radius, 2 * radius));
}

// Fills the dots in one colour and outlines them in another, so each batch reads as one layer.
void drawDots(pf::GraphicsContext& context, const std::vector<pf::Point>& centres, float radius,
              const pf::Color& fill, const pf::Color& outline) {
    // Leaves the context's colours untouched for an empty batch.
    if (centres.empty())
        return;
    context.setFillColor(fill);
    context.setStrokeColor(outline);
    for (const pf::Point& p : centres) {
        const pf::PlatformPath path = dot(p, radius);
        context.fill(path);
        context.strokePath(path);
    }
}

} // namespace

// Points are stored in the element's own coordinates, so its transformation is added to the
// context first. Later batches cover earlier ones: handle lines, plain dots, secondary nodes, then
// the active node.
void plBezierPathEditor::drawBezierPathEditorPoints() const {
    pf::GraphicsContext* context = pf::GraphicsContext::current();
    if (!context || !_element || _points.empty())
        return;
    const pf::Color accent = pw::alternateSelectedControlColor();
    const float s = _database.viewScale();
    // Dividing by the view scale cancels the zoom: at scale 2 the radius is 1.5, which the view
    // doubles back to 3. viewScale answers a positive finite number, so the division cannot meet
    // zero.
    const float radius = 3.0f / s;
    context->saveGState();
    context->concatCTM(_elementTransform);
    context->setLineWidth(1.0 / s);

    std::vector<pf::Point> plain;
    // Must come before the cast to size_t below, which would turn the -1 of no active node into a
    // huge index.
    const bool active = isValidPoint(_activePoint);
    if (active) {
        const pf::Point node = _points[size_t(_activePoint)];
        pf::PlatformPath lines;
        auto handle = [&](int index, bool coincident, pf::Point at) {
            // A negative index marks a handle the active node does not have.
            if (index < 0)
                return;
            if (!coincident) {
                lines.moveTo(node);
                lines.lineTo(at);
            }
            // A coincident handle still gets its dot, only without a line.
            plain.push_back(at);
        };
        handle(_bezierPointIndex1, _bezierPointCoincident1, _bezierCtl1);
        handle(_bezierPointIndex2, _bezierPointCoincident2, _bezierCtl2);
        context->setStrokeColor(pf::Color(0, 0, 0, 0.3f));
        context->strokePath(lines);
    }
    std::vector<pf::Point> secondary;
    for (int i = 0; i < pointCount(); ++i) {
        // The active node is left out even when it is also in the secondary set, because it is
        // drawn last on its own.
        if (!_validPoint[size_t(i)] || i == _activePoint)
            continue;
        (_subactivePoint.contains(i) ? secondary : plain).push_back(_points[size_t(i)]);
    }
    const pf::Color outline(0, 0, 0, 0.75f);
    drawDots(*context, plain, radius, pf::Color::white(), accent);
    // Doubling the accent brightens it, clamped to 1 per channel: (0.3, 0.5, 0.8) becomes (0.6, 1,
    // 1).
    drawDots(*context, secondary, radius,
             pf::Color(std::min(1.0f, 2 * accent.red), std::min(1.0f, 2 * accent.green),
                       std::min(1.0f, 2 * accent.blue), 1.0f),
             outline);
    if (active)
        drawDots(*context, {_points[size_t(_activePoint)]}, radius, accent, outline);
    context->restoreGState();
}
