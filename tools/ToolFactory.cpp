/*
 * Binds a document to a function that builds a full set of input tools for whichever canvas is
 * passed in. Each call makes new tool objects, owned by the returned CanvasTools, so two canvases
 * share the document but no tool.
 */
#include "tools/ToolFactory.h"

#include "tools/PlShapeInputManager.h"
#include "tools/plSelectionInputManager.h"
#include "tools/PlTextInputManager.h"
#include "tools/plGuideInputManager.h"
#include "tools/plCurveInputManager.h"
#include "tools/plSketchPolylineInputManager.h"
#include "tools/plSelectGridOrigin.h"
#include "tools/plZoomInputManager.h"

namespace pw {

CanvasToolFactory canvasToolFactory(ToolDocument& document) {
    // The document is captured by reference, not copied, so it must outlive the returned function
    // as well as the tools made by it.
    return [&document](ToolCanvas& canvas) {
        CanvasTools tools;
        tools.selection = std::make_unique<plSelectionInputManager>(canvas, document);
        tools.shape = std::make_unique<PlShapeInputManager>(canvas, document);
        tools.text = std::make_unique<PlTextInputManager>(canvas, document);
        tools.zoom = std::make_unique<plZoomInputManager>(canvas, document);
        tools.gridOrigin = std::make_unique<plSelectGridOrigin>(canvas, document);
        tools.smoothCurve = std::make_unique<plCurveInputManager>(canvas, document);
        tools.sketchPolyline = std::make_unique<plSketchPolylineInputManager>(canvas, document);
        tools.guide = std::make_unique<plGuideInputManager>(canvas, document);
        return tools;
    };
}

} // namespace pw
