// The user-defaults table, its clamping, the preference cache and the tutorial feed.
#include "document/window/PreferenceCache.h"
#include "document/window/plApplicationController.h"

#include "platform/services/UserDefaults.h"
#include "tests/support/LoopbackServer.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Checks how the controller registers preference defaults, limits stored values, mirrors them in a
// cache and decides whether a tutorial feed has news. Each fixture test gets its own settings file
// in a temporary folder, so stored values do not carry over. Values are written through the
// defaults object and read back either through the clamping functions or through the shared cache,
// which is filled at launch and follows later writes. The feed tests serve XML from a local server
// and count the alerts the controller asks for.
class ApplicationControllerTest : public ::testing::Test {
protected:
    // The order matters: the folder must exist before the settings file is named in it, and the
    // defaults are initialized before a controller is built on them.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        defaults = std::make_unique<pf::UserDefaults>(folder.filePath("Plotwright.ini"));
        plApplicationController::initialize(*defaults);
        controller = std::make_unique<plApplicationController>(*defaults);
    }

    // Members are destroyed in reverse order, so the controller goes before the defaults it was
    // built on, and the folder goes last.
    QTemporaryDir folder;
    std::unique_ptr<pf::UserDefaults> defaults;
    std::unique_ptr<plApplicationController> controller;
};

TEST_F(ApplicationControllerTest, RegistersEveryKeyWithItsTypeAndDefault) {
    struct Row {
        const char* key;
        QVariant value;
    };
    const Row table[] = {
        {"PrefPanelPositionX", -1.0f},
        {"PrefPanelPositionY", -1.0f},
        {"PrefPanelNumberOpen", 1},
        {"SnapColor", QColor::fromRgbF(0.41f, 0.6f, 0.0f, 1.0f)},
        {"PrintingRenderingResolution", 300},
        {"ColorSpace", 0},
        {"UseCachedLayerForShadow", true},
        {"UseQuartzGL", false},
        {"UseImageCache", true},
        {"ParsePastePDF", true},
        {"SVGImportMaxSize", 1400},
        {"RulersVisible", false},
        {"KeepToolActive", false},
        {"CheckTutorialPodcast", true},
        {"UseTemplate", 0},
        {"TemplateName", QStringLiteral("US Letter")},
    };
    const QVariantMap registered = plApplicationController::registeredDefaults(QLocale::c());
    // The count makes a newly registered key fail here until it gets a row. DefaultUnit has none
    // because its value depends on the locale; the next test covers it.
    EXPECT_EQ(registered.size(), qsizetype(std::size(table)) + 1); // and "DefaultUnit"
    for (const Row& row : table) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(registered.value(row.key), row.value);
        // QVariant compares numbers across types, so an int 1 equals a double 1.0; the type needs
        // a check of its own.
        EXPECT_EQ(registered.value(row.key).typeId(), row.value.typeId());
    }
    // The time of the last check has no default, so its absence can mean that nothing has been
    // stored yet.
    EXPECT_FALSE(registered.contains("lastCheckVideoFeed"));
}

TEST_F(ApplicationControllerTest, DefaultUnitFollowsTheLocaleUnlessStored) {
    EXPECT_EQ(plApplicationController::registeredDefaults(QLocale(QLocale::French, QLocale::France))
                  .value("DefaultUnit"),
              4);
    EXPECT_EQ(plApplicationController::registeredDefaults(
                  QLocale(QLocale::English, QLocale::UnitedStates))
                  .value("DefaultUnit"),
              2);
    defaults->registerDefaults(
        plApplicationController::registeredDefaults(QLocale(QLocale::French, QLocale::France)));
    // The French locale registers 4; the stored 1 must win over it and, being in range, come back
    // unchanged.
    defaults->setInteger(1, "DefaultUnit");
    EXPECT_EQ(plApplicationController::clampedIntegerForKey(*defaults, "DefaultUnit"), 1);
}

TEST_F(ApplicationControllerTest, HostileStoredNumbersAreClamped) {
    struct Case {
        const char* key;
        const char* stored;
        int expected;
    };
    // The rows show the limits: 0 to 4 for DefaultUnit, 0 to 2 for ColorSpace, 16 to 16384 for
    // SVGImportMaxSize, and upper limits of 2400 and 16 for the last two keys.
    const Case cases[] = {
        {"DefaultUnit", "99", 4},           {"DefaultUnit", "-3", 0},
        {"ColorSpace", "7", 2},             {"ColorSpace", "-2147483648", 0},
        {"SVGImportMaxSize", "0", 16},      {"SVGImportMaxSize", "2147483647", 16384},
        {"SVGImportMaxSize", "-5", 16},     {"PrintingRenderingResolution", "999999", 2400},
        {"PrefPanelNumberOpen", "100000", 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.stored);
        // Stored as text, so the conversion to a number is tested together with the clamping.
        defaults->setString(c.stored, c.key);
        EXPECT_EQ(plApplicationController::clampedIntegerForKey(*defaults, c.key), c.expected);
    }
    // NaN compares false with both limits, so plain clamping would let it through; the registered
    // default of -1 is expected instead. The finite 1e30 below is simply cut to the upper limit.
    defaults->setString("nan", "PrefPanelPositionX");
    EXPECT_EQ(plApplicationController::clampedFloatForKey(*defaults, "PrefPanelPositionX"), -1.0f);
    defaults->setString("1e30", "PrefPanelPositionY");
    EXPECT_EQ(plApplicationController::clampedFloatForKey(*defaults, "PrefPanelPositionY"),
              100000.0f);
}

TEST_F(ApplicationControllerTest, TheCacheIsZeroUntilLaunchThenFollowsEveryChange) {
    // Building the controller does not fill the cache; that happens in
    // applicationDidFinishLaunching().
    EXPECT_FALSE(pw::preferenceCache().parsePastePDF);
    EXPECT_EQ(pw::preferenceCache().svgImportMaxSize, 0);
    controller->applicationDidFinishLaunching();
    // The reference is kept across the writes below, so the cache must be updated in place for
    // them to show.
    const PreferenceCache& cache = pw::preferenceCache();
    EXPECT_TRUE(cache.parsePastePDF);
    EXPECT_EQ(cache.svgImportMaxSize, 1400);
    // UseCachedLayerForShadow is registered as true, yet this field is expected to be false, both
    // here and after the explicit write further down.
    EXPECT_FALSE(cache.cachedLayerShadows);
    EXPECT_FALSE(cache.acceleratedWindows);
    ASSERT_TRUE(cache.snapColor);
    EXPECT_EQ(*cache.snapColor, QColor::fromRgbF(0.41f, 0.6f, 0.0f, 1.0f));

    defaults->setBool(true, "KeepToolActive");
    EXPECT_TRUE(cache.keepToolActive);
    defaults->setBool(true, "UseCachedLayerForShadow");
    EXPECT_FALSE(cache.cachedLayerShadows);
    defaults->setBool(true, "UseQuartzGL");
    EXPECT_TRUE(cache.acceleratedWindows);
    // The cache holds the limited value, not the stored one: 99999999 becomes 16384.
    defaults->setString("99999999", "SVGImportMaxSize");
    EXPECT_EQ(cache.svgImportMaxSize, 16384);
    defaults->setColor(Qt::blue, "SnapColor");
    ASSERT_TRUE(cache.snapColor);
    EXPECT_EQ(*cache.snapColor, QColor(Qt::blue));
}

TEST_F(ApplicationControllerTest, AboutShowsTheProgramsOwnVersion) {
    EXPECT_EQ(plApplicationController::versionText(), QStringLiteral("Version 0.1"));
}

// --- The tutorial feed ---

QByteArray feedWithDates(std::initializer_list<const char*> dates) {
    // Dates are inserted as they come, so a caller can pass text that is no date; an empty list
    // gives a channel without items.
    QByteArray items;
    for (const char* date : dates)
        items += QByteArray("<item><title>t</title><pubDate>") + date + "</pubDate></item>";
    return "<?xml version=\"1.0\"?><rss><channel>" + items + "</channel></rss>";
}

TEST(TutorialFeed, NewestDateIgnoresUndatedAndUnparsableItems) {
    const auto newest = plApplicationController::newestTutorialDate(feedWithDates(
        {"01 Mar 2026 10:00:00 GMT", "garbage", "15 Mar 2026 08:30:00 +0100", "31 Feb 2026 00:00:00 GMT"}));
    ASSERT_TRUE(newest);
    // 08:30 at +0100 is 07:30 UTC. The unreadable text and the impossible 31 February are skipped
    // without spoiling the rest of the feed.
    EXPECT_EQ(newest->toUTC(), QDateTime(QDate(2026, 3, 15), QTime(7, 30), QTimeZone::utc()));
    EXPECT_FALSE(plApplicationController::newestTutorialDate(feedWithDates({})));
    // Here the item has no date and the text ends before the rss element is closed; neither may
    // produce a result.
    EXPECT_FALSE(plApplicationController::newestTutorialDate("<rss><channel><item/></channel>"));
    EXPECT_FALSE(plApplicationController::newestTutorialDate("not xml"));
    // An external entity is neither fetched nor expanded.
    EXPECT_FALSE(plApplicationController::newestTutorialDate(
        "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY d SYSTEM \"file:///etc/hostname\">]>"
        "<rss><channel><item><pubDate>&d;</pubDate></item></channel></rss>"));
}

class TutorialFeedTest : public ApplicationControllerTest {
protected:
    // Runs one check against the server and answers how many alerts were shown.
    int check(const QByteArray& feed) {
        pwtest::LoopbackServer server(
            [&](const pwtest::LoopbackRequest&) { return pwtest::LoopbackReply::xml(feed); });
        controller->setTutorialFeedUrl(server.baseUrl().resolved(QUrl("/videos/pt_training_ed.rss")));
        int alerts = 0;
        // The asker refers to a counter local to this call, so it must not be used after check()
        // returns; the next check installs its own before starting.
        controller->setTutorialAsker([&](const plApplicationController::TutorialAlert& alert) {
            ++alerts;
            lastAlert = alert;
            return answer;
        });
        // The spy has to be connected before the check starts. wait() then runs the event loop
        // until the signal arrives, or fails after ten seconds.
        QSignalSpy finished(controller.get(), &plApplicationController::tutorialCheckFinished);
        controller->checkUpdatedTutorial();
        EXPECT_TRUE(finished.wait(10000));
        requests = server.requests().size();
        return alerts;
    }

    plApplicationController::TutorialAlert lastAlert;
    // Kept as a member so that a test can change the reply between checks; the initial one leaves
    // the stored time alone, so checks can be repeated.
    plApplicationController::TutorialAnswer answer =
        plApplicationController::TutorialAnswer::RemindMeLater;
    qsizetype requests = 0;
};

TEST_F(TutorialFeedTest, ANewItemRaisesTheAlertUntilAnswered) {
    const QByteArray feed = feedWithDates({"12 Dec 2026 18:00:00 GMT"});
    EXPECT_EQ(check(feed), 1);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(lastAlert.message, "A new video tutorial is available on the Plotwright podcast.");
    EXPECT_EQ(lastAlert.informativeText, "Do you want to subscribe to Plotwright tutorial podcast ?");
    EXPECT_EQ(lastAlert.buttons, QStringList({"Subscribe", "Remind Me Later", "Ignore"}));
    EXPECT_EQ(check(feed), 1) << "Remind Me Later stores nothing";
    answer = plApplicationController::TutorialAnswer::Ignore;
    // This check still alerts, because the earlier reply stored nothing. The Ignore given now is
    // what silences the next one.
    EXPECT_EQ(check(feed), 1);
    EXPECT_EQ(check(feed), 0) << "answered after the newest item";
}

TEST_F(TutorialFeedTest, AnItemDatedExactlyAtTheLastCheckIsNotNew) {
    defaults->setObject(QDateTime(QDate(2026, 12, 12), QTime(18, 0), QTimeZone::utc()),
                        "lastCheckVideoFeed");
    EXPECT_EQ(check(feedWithDates({"12 Dec 2026 18:00:00 GMT"})), 0);
    // An item must be strictly later than the stored time: the same second is old, one second more
    // is new.
    EXPECT_EQ(check(feedWithDates({"12 Dec 2026 18:00:01 GMT"})), 1);
}

TEST_F(ApplicationControllerTest, NoFeedAddressRequestsNothing) {
    pwtest::LoopbackServer server(
        [](const pwtest::LoopbackRequest&) { return pwtest::LoopbackReply::xml("<rss/>"); });
    controller->checkUpdatedTutorial();
    // A request would go out asynchronously, so the event loop gets 50 ms to run before
    // connections are counted.
    QTest::qWait(50);
    EXPECT_EQ(server.connectionCount(), 0);
}

} // namespace
