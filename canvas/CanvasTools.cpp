// Stand-ins for the tools a factory did not make.
#include "canvas/CanvasTools.h"

#include "canvas/StandInTool.h"

namespace pw {

namespace {

template <class Slot, class StandIn> void fill(std::unique_ptr<Slot>& slot) {
    if (!slot)
        slot = std::make_unique<StandIn>();
}

} // namespace

// Slots already holding a tool keep it, so a second call changes nothing. A slot added to the
// struct needs its own line here.
void CanvasTools::fillWithStandIns() {
    using Plain = StandInTool<plInputManagerProtocol>;
    fill<plInputManagerProtocol, Plain>(selection);
    fill<ShapeTool, StandInShapeTool>(shape);
    fill<plInputManagerProtocol, Plain>(text);
    fill<plInputManagerProtocol, Plain>(smoothCurve);
    fill<plInputManagerProtocol, Plain>(sketchPolyline);
    fill<plInputManagerProtocol, Plain>(gridOrigin);
    fill<GuideTool, StandInGuideTool>(guide);
    fill<plInputManagerProtocol, Plain>(zoom);
}

} // namespace pw
