// The one installation of the shape parameter panel.
#include "document/panels/ShapeParameterPanel.h"

namespace pw {

namespace {
ShapeParameterPanel* installedPanel = nullptr;
}

ShapeParameterPanel* ShapeParameterPanel::installed() {
    return installedPanel;
}

void ShapeParameterPanel::install(ShapeParameterPanel* panel) {
    installedPanel = panel;
}

} // namespace pw
