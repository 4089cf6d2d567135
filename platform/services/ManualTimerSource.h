// ManualTimerSource: timers on a clock that only moves when told to, for tests.
#pragma once

#include "platform/services/TimerSource.h"

#include <cstdint>
#include <memory>

namespace pf {

// The clock starts at 0 seconds. advance() moves it forward and runs, in the order of their due
// times (ties in the order they were started), the actions of the timers that fall due on the
// way, each with the clock set to its due time; actions that start timers due before the end
// of the advance run in the same call. Timers may outlive their source: they then never fire.
class ManualTimerSource : public TimerSource {
public:
    ManualTimerSource();
    ~ManualTimerSource() override;

    std::unique_ptr<OneShotTimer> makeOneShotTimer() override;

    double now() const;
    void advance(double seconds);
    // The number of timers waiting to fire.
    int pendingCount() const;

    struct Schedule;

private:
    std::shared_ptr<Schedule> _schedule;
};

} // namespace pf
