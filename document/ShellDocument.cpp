// The program shell's document: a page with three shapes.
#include "document/ShellDocument.h"

#include "model/plAttribute.h"
#include "model/plDatabaseShape.h"
#include "model/plElementExtra.h"

#include "platform/graphics/GraphicsContext.h"

namespace pw {

namespace {

// Holds a fixed page of three shapes and paints it. The constructor gives each shape its own style
// from styleOf and passes one extra object to all three; databaseBounds and drawDatabase then walk
// the same vector, whose order is the painting order, so later shapes cover earlier ones.
std::shared_ptr<plAttribute> styleOf(pf::Color fill, pf::Color stroke, float strokeWidth) {
    auto style = std::make_shared<plAttribute>();
    style->setFillColor(fill);
    style->setStrokeColor(stroke);
    style->setStrokeWidth(strokeWidth);
    return style;
}

} // namespace

ShellDocument::ShellDocument() {
    auto extra = std::make_shared<plElementExtra>();
    _shapes.push_back(plDatabaseShape::shapeCreate(
        1, {72, 72, 216, 144}, styleOf({0.55f, 0.75f, 0.95f, 1.0f}, {0.1f, 0.25f, 0.55f, 1.0f}, 3),
        extra));
    _shapes.push_back(plDatabaseShape::shapeCreate(
        2, {324, 108, 216, 216},
        styleOf({0.98f, 0.6f, 0.25f, 1.0f}, {0.55f, 0.25f, 0.05f, 1.0f}, 2), extra));
    _shapes.push_back(plDatabaseShape::shapeCreate(
        5, {180, 396, 252, 252}, styleOf({0.98f, 0.85f, 0.2f, 1.0f}, {0.35f, 0.3f, 0.05f, 1.0f}, 2),
        extra));
}

// Defaulted here because the header only forward-declares plDatabaseShape, and destroying the
// unique_ptrs needs the complete type.
ShellDocument::~ShellDocument() = default;

pf::Rect ShellDocument::databaseBounds() const {
    pf::Rect bounds;
    for (const auto& shape : _shapes)
        bounds = pf::unionRect(bounds, shape->bounds());
    return bounds;
}

// The dirty rectangle, printing flag and transform are ignored, so every call paints all the
// shapes.
void ShellDocument::drawDatabase(pf::GraphicsContext& context, const pf::Rect&, bool,
                                 const pf::AffineTransform&) {
    for (const auto& shape : _shapes) {
        const plAttribute& style = *shape->attribute();
        // Saving and restoring keeps one shape's transformation from accumulating into the next.
        context.saveGState();
        context.concatCTM(shape->transformation());
        context.setFillColor(style.fillColor());
        shape->bezierPath().fill(context);
        context.setStrokeColor(style.strokeColor());
        context.setLineWidth(style.strokeWidth());
        // Stroked after the fill so that the inner half of the outline stays visible on top of it.
        shape->bezierPath().stroke(context);
        context.restoreGState();
    }
}

} // namespace pw
