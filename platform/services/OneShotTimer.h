// OneShotTimer: runs one closure once, after a delay, unless cancelled first.
#pragma once

#include <functional>

namespace pf {

// Made by a TimerSource. Deleting a timer cancels it. Main thread only.
class OneShotTimer {
public:
    virtual ~OneShotTimer() = default;

    // Runs `action` once, `seconds` from now (a negative or non-finite delay counts as 0). A
    // timer already running is restarted: its previous action no longer runs. The action runs
    // behind the Qt entry guard and may delete the timer.
    virtual void start(double seconds, std::function<void()> action) = 0;
    // The pending action no longer runs; nothing when none is pending.
    virtual void cancel() = 0;
    virtual bool isActive() const = 0;
};

} // namespace pf
