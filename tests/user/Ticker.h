// A timer ticking on the main thread, to tell how long the window could not answer.
#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace pwuser {

// Nanoseconds the calling thread has waited for a processor while ready to run (0 where the
// kernel does not say): time a busy machine took from the window, not time the window spent.
inline qint64 runQueueWaitNs() {
    QFile stats(QStringLiteral("/proc/thread-self/schedstat"));
    if (!stats.open(QIODevice::ReadOnly))
        return 0;
    return stats.readAll().split(' ').value(1).toLongLong();
}

// A timer ticking on the main thread as fast as it may: the longest time between two ticks,
// less what the thread spent waiting for a processor in it, is the longest the window could not
// answer by its own work. Each tick also runs `onTick`.
class Ticker {
public:
    explicit Ticker(std::function<void()> onTick = {}) : _onTick(std::move(onTick)) {
        _timer.setTimerType(Qt::PreciseTimer);
        _timer.setInterval(5);
        QObject::connect(&_timer, &QTimer::timeout, [this] {
            const qint64 waitedNs = runQueueWaitNs();
            const qint64 gapMs = _sinceTick.restart() - (waitedNs - _waitedNs) / 1000000;
            _waitedNs = waitedNs;
            _longestGapMs = std::max(_longestGapMs, gapMs);
            if (_onTick)
                _onTick();
        });
        _waitedNs = runQueueWaitNs();
        _sinceTick.start();
        _timer.start();
    }
    qint64 longestGapMs() const { return _longestGapMs; }

private:
    std::function<void()> _onTick;
    QTimer _timer;
    QElapsedTimer _sinceTick;
    qint64 _waitedNs = 0;
    qint64 _longestGapMs = 0;
};

} // namespace pwuser
