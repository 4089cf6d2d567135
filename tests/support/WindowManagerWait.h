// Waits on the window manager by the events that show its work, not for a fixed time: on an X
// server a window it maps, raises or activates changes the root window's stacking list or active
// window, and Qt tells of each window it exposes or activates. A machine under full load may take
// seconds for either, so the time given is only a safety net against a wait that never ends.
#pragma once

#include <functional>

class QWidget;

namespace pwtest {

class WindowManagerWait {
public:
    // Longer than any window manager takes on a loaded machine; reached only by a fault.
    static constexpr int SafetyNetMs = 60000;

    // Whether `condition` holds, checked at once and again at each change of the stacking or
    // activation of the windows (on the offscreen platform: at each of Qt's window events), until
    // it holds or the safety net ends the wait.
    static bool until(const std::function<bool()>& condition, int safetyNetMs = SafetyNetMs);
    // Until `widget`'s window is on the screen (exposed), or is also the window with the keys
    // (the window system's focus window, or its transient parent).
    static bool untilExposed(QWidget& widget, int safetyNetMs = SafetyNetMs);
    static bool untilActive(QWidget& widget, int safetyNetMs = SafetyNetMs);

    // Returns true once the window manager has handled every request the program made so far
    // (maps, raises, activations) and the program has taken every event that answered them, with
    // nothing restacked or activated in the last round: the windows' order and activation are
    // then what the window manager settled on. Offscreen there is no window manager to wait for.
    static bool settled(int safetyNetMs = SafetyNetMs);
};

} // namespace pwtest
