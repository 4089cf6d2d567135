// One-shot timers: Qt's, through the event loop, and the test clock's, in due order.
#include "platform/services/TimerSource.h"
#include "platform/services/ManualTimerSource.h"
#include "platform/services/QtEntryGuard.h"

#include "tests/support/TestSupport.h"

#include <QTest>

#include <stdexcept>

// Drives one-shot timers from two sources: a manual clock whose time moves only in advance(), and
// the current source, which uses the Qt event loop once no test clock is installed. Actions record
// into locals captured by reference, so order, count and absence of runs can be checked after each
// advance or event pass.
TEST(ManualTimerSource, FiresDueTimersInOrderAsTheClockMoves) {
    pf::ManualTimerSource clock;
    std::vector<std::string> fired;
    auto late = clock.makeOneShotTimer();
    auto early = clock.makeOneShotTimer();
    auto restarted = clock.makeOneShotTimer();
    auto chained = clock.makeOneShotTimer();
    late->start(3.0, [&] { fired.push_back("late"); });
    early->start(1.0, [&] {
        // The clock reads 1 here although the advance goes to 2, so time steps to each due moment.
        // The chained timer falls due at 1 + 0.5 = 1.5, ahead of the restarted one at 2.
        fired.push_back("early@" + std::to_string(int(clock.now())));
        // Started from an action and due within the same advance: it runs in it.
        chained->start(0.5, [&] { fired.push_back("chained"); });
    });
    restarted->start(0.5, [&] { fired.push_back("first start"); });
    // Starting again replaces the pending start, so "first start" is not recorded at 0.5.
    restarted->start(2.0, [&] { fired.push_back("restarted"); });

    clock.advance(2.0);
    EXPECT_EQ(fired, (std::vector<std::string>{"early@1", "chained", "restarted"}));
    EXPECT_EQ(clock.now(), 2.0);
    EXPECT_TRUE(late->isActive());
    EXPECT_FALSE(early->isActive());
    late->cancel();
    clock.advance(5.0);
    EXPECT_EQ(fired.size(), 3u);
}

TEST(ManualTimerSource, DeletedTimersAndThrowingActionsStopThere) {
    pf::ManualTimerSource clock;
    int ran = 0;
    auto deleted = clock.makeOneShotTimer();
    deleted->start(1.0, [&] { ++ran; });
    deleted.reset();
    EXPECT_EQ(clock.pendingCount(), 0);

    // The exception below is expected, so its report is swallowed until the reporter is reset
    // after the advance.
    pf::setFailureReporter([](const QString&, const QString&) {});
    std::unique_ptr<pf::OneShotTimer> deletesItself = clock.makeOneShotTimer();
    deletesItself->start(1.0, [&] {
        // Destroys the timer while its own action is running; the source must not touch it
        // afterwards.
        deletesItself.reset();
        throw std::runtime_error("failed");
    });
    auto after = clock.makeOneShotTimer();
    after->start(1.5, [&] { ++ran; });
    clock.advance(2.0);
    pf::setFailureReporter({});
    // Only the timer due at 1.5 counted: the throw at 1.0 neither left advance() nor stopped later
    // timers.
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(deletesItself);
}

TEST(ManualTimerSource, TimersOutlivingTheirSourceNeverFire) {
    std::unique_ptr<pf::OneShotTimer> timer;
    {
        pf::ManualTimerSource clock;
        timer = clock.makeOneShotTimer();
        timer->start(1.0, [] { FAIL(); });
    }
    EXPECT_FALSE(timer->isActive());
    timer->start(0.0, [] { FAIL(); });
}

TEST(TimerSource, QtTimersRunFromTheEventLoopUnlessATestClockIsInstalled) {
    pf::ManualTimerSource clock;
    pf::TimerSource::setCurrent(&clock);
    EXPECT_EQ(&pf::TimerSource::current(), &clock);
    // The source is held by pointer, so the local clock is uninstalled before it goes out of
    // scope.
    pf::TimerSource::setCurrent(nullptr);
    EXPECT_NE(&pf::TimerSource::current(), &clock);

    int ran = 0;
    auto timer = pf::TimerSource::current().makeOneShotTimer();
    auto cancelled = pf::TimerSource::current().makeOneShotTimer();
    timer->start(0.0, [&] { ++ran; });
    cancelled->start(0.0, [&] { ran += 10; });
    cancelled->cancel();
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(ran, 0); // not before the event loop runs
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran != 0; }, 2000));
    // One more pass lets a repeated or cancelled run show up, as 2 or 11.
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(timer->isActive());
}
