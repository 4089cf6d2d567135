// The timer source of the process and its QTimer-based timers.
#include "platform/services/TimerSource.h"

#include "platform/services/QtEntryGuard.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace pf {

namespace {

class QtOneShotTimer : public OneShotTimer {
public:
    QtOneShotTimer() {
        _timer.setSingleShot(true);
        _timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&_timer, &QTimer::timeout, [this] { fire(); });
    }

    void start(double seconds, std::function<void()> action) override {
        _action = std::move(action);
        const double milliseconds = std::isfinite(seconds) ? std::max(seconds, 0.0) * 1000.0 : 0.0;
        // QTimer counts in int milliseconds: a longer delay waits as long as it can.
        _timer.start(int(std::min(milliseconds, double(std::numeric_limits<int>::max()))));
    }

    void cancel() override {
        _timer.stop();
        _action = nullptr;
    }

    bool isActive() const override { return _timer.isActive(); }

private:
    void fire() {
        // The action may delete this timer: it runs from a local copy.
        std::function<void()> action = std::move(_action);
        _action = nullptr;
        if (action)
            pf::guardQtEntry(QStringLiteral("timer"), nullptr, action);
    }

    QTimer _timer;
    std::function<void()> _action;
};

class QtTimerSource : public TimerSource {
public:
    std::unique_ptr<OneShotTimer> makeOneShotTimer() override {
        return std::make_unique<QtOneShotTimer>();
    }
};

TimerSource*& installedSource() {
    static TimerSource* source = nullptr;
    return source;
}

} // namespace

TimerSource& TimerSource::current() {
    static QtTimerSource qtSource;
    TimerSource* installed = installedSource();
    return installed ? *installed : qtSource;
}

void TimerSource::setCurrent(TimerSource* source) {
    installedSource() = source;
}

} // namespace pf
