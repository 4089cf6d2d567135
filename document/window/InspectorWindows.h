// InspectorWindows: the inspector's windows as the document's commands reach them.
#pragma once

namespace pw {

// The inspector lives in a folder above the document's, so the program installs its windows
// here; without an installation the commands that open them are disabled.
class InspectorWindows {
public:
    virtual ~InspectorWindows() = default;

    // Opens the first window when none is open, else shows or hides every window.
    virtual void showHideInspector() = 0;
    // Shows or hides the panel of the selected image fill's controls.
    virtual void showImageControl() = 0;
    // Shows every open window again at its saved place with its saved tab.
    virtual void showWindow() = 0;

    // The installed windows (not owned), or nullptr.
    static InspectorWindows* installed();
    static void install(InspectorWindows* windows);
};

} // namespace pw
