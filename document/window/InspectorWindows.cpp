// The one installation of the inspector's windows.
#include "document/window/InspectorWindows.h"

namespace pw {

namespace {
InspectorWindows* installedWindows = nullptr;
}

InspectorWindows* InspectorWindows::installed() {
    return installedWindows;
}

void InspectorWindows::install(InspectorWindows* windows) {
    installedWindows = windows;
}

} // namespace pw
