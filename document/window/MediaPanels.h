// MediaPanels: the camera window and the effects picker as the document's commands reach them.
#pragma once

namespace pw {

// The panels live in the inspector's folder, above the document's, so the program installs them
// here; without an installation their commands are disabled.
class MediaPanels {
public:
    virtual ~MediaPanels() = default;

    // Shows the camera window, or hides it when it is shown.
    virtual void showHideCamera() = 0;
    virtual bool isCameraVisible() const = 0;
    // Shows the composition picker, or hides it when it is shown.
    virtual void showHideEffects() = 0;

    // The installed panels (not owned), or nullptr.
    static MediaPanels* installed();
    static void install(MediaPanels* panels);
};

} // namespace pw
