#include "tools/ToolFactory.h"

#include "tools/PlShapeInputManager.h"
#include "tools/plSelectionInputManager.h"
#include "tools/PlTextInputManager.h"

namespace pw {

CanvasToolFactory canvasToolFactory(ToolDocument& document) {
    return [&document](ToolCanvas& canvas) {
        CanvasTools tools;
        tools.selection = std::make_unique<plSelectionInputManager>(canvas, document);
        tools.shape = std::make_unique<PlShapeInputManager>(canvas, document);
        tools.text = std::make_unique<PlTextInputManager>(canvas, document);
        return tools;
    };
}

} // namespace pw
