// Timers on a clock that tests advance.
#include "platform/services/ManualTimerSource.h"

#include "platform/services/QtEntryGuard.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pf {

// Runs timers on a simulated clock: starting a timer puts an entry into the schedule it shares
// with its source, and advance takes entries out in order and runs their actions. The source owns
// the schedule and timers hold it weakly, so a timer that outlives its source finds nothing to
// lock and stays idle. An entry points into its timer, so a timer must withdraw its entry before
// it goes away.
struct ManualTimerSource::Schedule {
    struct Entry {
        double due;
        uint64_t order;
        std::function<void()>* action; // owned by the timer
        const OneShotTimer* timer;
    };
    double now = 0.0;
    uint64_t nextOrder = 0;
    std::vector<Entry> pending;

    void remove(const OneShotTimer* timer) {
        std::erase_if(pending, [timer](const Entry& e) { return e.timer == timer; });
    }
    bool contains(const OneShotTimer* timer) const {
        return std::any_of(pending.begin(), pending.end(),
                           [timer](const Entry& e) { return e.timer == timer; });
    }
};

namespace {

class ManualOneShotTimer : public OneShotTimer {
public:
    explicit ManualOneShotTimer(std::weak_ptr<ManualTimerSource::Schedule> schedule)
        : _schedule(std::move(schedule)) {}
    ~ManualOneShotTimer() override { cancel(); }

    void start(double seconds, std::function<void()> action) override {
        auto schedule = _schedule.lock();
        if (!schedule)
            return;
        // A timer has at most one entry: a restart replaces the waiting one and takes a new order
        // number, behind timers already due at the same time.
        schedule->remove(this);
        _action = std::move(action);
        // A delay that is negative or not finite counts as zero, so even advance(0) runs the
        // timer.
        const double delay = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0;
        schedule->pending.push_back({schedule->now + delay, schedule->nextOrder++, &_action, this});
    }

    void cancel() override {
        if (auto schedule = _schedule.lock())
            schedule->remove(this);
        _action = nullptr;
    }

    bool isActive() const override {
        auto schedule = _schedule.lock();
        return schedule && schedule->contains(this);
    }

private:
    std::weak_ptr<ManualTimerSource::Schedule> _schedule;
    std::function<void()> _action;
};

} // namespace

ManualTimerSource::ManualTimerSource() : _schedule(std::make_shared<Schedule>()) {}

ManualTimerSource::~ManualTimerSource() = default;

std::unique_ptr<OneShotTimer> ManualTimerSource::makeOneShotTimer() {
    return std::make_unique<ManualOneShotTimer>(_schedule);
}

double ManualTimerSource::now() const {
    return _schedule->now;
}

void ManualTimerSource::advance(double seconds) {
    const double end = _schedule->now + std::max(seconds, 0.0);
    for (;;) {
        auto& pending = _schedule->pending;
        // Looked up afresh each round, since the action just run may have added or removed
        // entries.
        auto next =
            std::min_element(pending.begin(), pending.end(), [](const auto& a, const auto& b) {
                return a.due != b.due ? a.due < b.due : a.order < b.order;
            });
        // An entry due exactly at the end still runs. With timers due at 1 and 3, advance(2) from
        // 0 runs the first and leaves the clock at 2.
        if (next == pending.end() || next->due > end)
            break;
        _schedule->now = next->due;
        // The action may delete its timer or restart it: it runs from a local copy, after the
        // entry is gone.
        std::function<void()> action = std::move(*next->action);
        *next->action = nullptr;
        pending.erase(next);
        if (action)
            pf::guardQtEntry(QStringLiteral("timer"), nullptr, action);
    }
    _schedule->now = end;
}

int ManualTimerSource::pendingCount() const {
    return int(_schedule->pending.size());
}

} // namespace pf
