// PlShapeInputManager: the tool that draws rectangles, ovals, rounded rectangles, polygons and
// stars by dragging their bounding rectangle.
#pragma once

#include "tools/plGenericSelect.h"

#include "canvas/CanvasTools.h"

#include <memory>

class plDatabaseShape;

// The drag previews the real shape (the document's current style and shape parameters) in the
// overlay; a drag larger than 1 by 1 appends it to the drawing as one "Shape" undo step. A click
// makes nothing.
class PlShapeInputManager : public plGenericSelect, public pw::ShapeTool {
public:
    PlShapeInputManager(pw::ToolCanvas& view, pw::ToolDocument& document);

    // 1 rectangle, 2 oval, 3 rounded rectangle, 4 polygon, 5 star; other values a rectangle.
    int shapeType() const { return _type; }
    void setShapeType(int shapeType) override { _type = shapeType; }

    // Shows the snap hints of the point under the mouse before any press.
    void mouseMoved(const pf::InputEvent& event, pw::ToolCanvas& viewport) override;
    void drawRectOverlay(pf::GraphicsContext& context, pf::Rect rect,
                         pw::ToolCanvas& view) override;
    void confirmSelection(pw::ToolCanvas& view, pf::Rect rectangle, unsigned modifier) override;
    pf::AttributedString startStatusBarMessage() override;

private:
    std::unique_ptr<plDatabaseShape> makeShape(pf::Rect rectangle) const;

    int _type = 1;
};
