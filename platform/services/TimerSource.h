// TimerSource: where one-shot timers come from; Qt's timers unless a test installs a clock.
#pragma once

#include "platform/services/OneShotTimer.h"

#include <memory>

namespace pf {

// Panels that close or count down after a delay take their timers from the current source, so a
// test can put a clock it advances itself in place of Qt's event loop and never sleep.
class TimerSource {
public:
    virtual ~TimerSource() = default;

    virtual std::unique_ptr<OneShotTimer> makeOneShotTimer() = 0;

    // The process's source: QTimer based unless setCurrent installed another.
    static TimerSource& current();
    // Installs `source` (not owned; it must outlive the timers it makes); nullptr restores the
    // Qt source.
    static void setCurrent(TimerSource* source);
};

} // namespace pf
