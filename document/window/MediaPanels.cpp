// The one installation of the camera window and the effects picker.
#include "document/window/MediaPanels.h"

namespace pw {

namespace {
MediaPanels* installedPanels = nullptr;
}

MediaPanels* MediaPanels::installed() {
    return installedPanels;
}

void MediaPanels::install(MediaPanels* panels) {
    installedPanels = panels;
}

} // namespace pw
