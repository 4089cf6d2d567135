// The eight tools a canvas holds, made by the tools' layer for a canvas.
#pragma once

#include "canvas/plInputManagerProtocol.h"

#include <functional>
#include <memory>

namespace pw {

class ToolCanvas;

// The shape tool also learns which shape it draws: 1 rectangle, 2 oval, 3 rounded rectangle,
// 4 polygon, 5 star.
class ShapeTool : public virtual plInputManagerProtocol {
public:
    virtual void setShapeType(int shapeType) = 0;
};

// The guide tool starts from a drag out of a ruler: 0 horizontal, 1 vertical guide.
class GuideTool : public virtual plInputManagerProtocol {
public:
    virtual void dragNewGuide(int orientation, const pf::InputEvent& event,
                              ToolCanvas& viewport) = 0;
};

struct CanvasTools {
    std::unique_ptr<plInputManagerProtocol> selection;
    std::unique_ptr<ShapeTool> shape;
    std::unique_ptr<plInputManagerProtocol> text;
    std::unique_ptr<plInputManagerProtocol> smoothCurve;
    std::unique_ptr<plInputManagerProtocol> sketchPolyline;
    std::unique_ptr<plInputManagerProtocol> gridOrigin;
    std::unique_ptr<GuideTool> guide;
    std::unique_ptr<plInputManagerProtocol> zoom;

    // Fills every empty place with a stand-in tool that does what a tool does by default.
    void fillWithStandIns();
};

// Makes the tools of a canvas, each bound to it, in the order of the fields.
using CanvasToolFactory = std::function<CanvasTools(ToolCanvas& canvas)>;

} // namespace pw
