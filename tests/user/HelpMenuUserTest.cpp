// The Help menu's links, opened by the desktop once the user defaults name them.
#include "tests/user/WindowUser.h"

#include <QDesktopServices>

#include "document/window/plApplicationController.h"
#include "platform/services/UserDefaults.h"
#include "tests/support/LoopbackServer.h"

#include <QSignalSpy>

namespace {

using HelpMenuUserTest = WindowUser;

} // namespace

namespace {

// Takes the URLs the program hands the desktop to open.
class OpenedUrls : public QObject {
    Q_OBJECT

public:
    // Qt keeps URL handlers for the whole process and calls the slot by the name given here, so
    // the string and the slot's name must change together. While the object lives, URLs of these
    // schemes opened through QDesktopServices land in its list and reach no real browser or mail
    // program.
    explicit OpenedUrls(const QStringList& schemes) : _schemes(schemes) {
        for (const QString& scheme : _schemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    // Gives the schemes back to the desktop, so later tests do not inherit the handlers.
    ~OpenedUrls() override {
        for (const QString& scheme : _schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> urls;

public Q_SLOTS:
    void open(const QUrl& url) { urls.append(url); }

private:
    // Kept so that the destructor unregisters exactly what the constructor registered.
    QStringList _schemes;
};

} // namespace

// Each link is tried twice: with its key absent the item must be disabled, and with the key set,
// choosing it must open the target.
TEST_F(HelpMenuUserTest, TheHelpItemsOpenTheirTargetsOnceTheDefaultsNameThem) {
    pf::UserDefaults& defaults = pf::UserDefaults::standardUserDefaults();
    const struct {
        const char* action;
        const char* key;
        const char* value;
        const char* opened;
    } links[] = {
        {"sendFeedback:", "SupportMailAddress", "help@example.org", "mailto:help@example.org"},
        {"visitCorvane:", "HomePage", "https://example.org/", "https://example.org/"},
        {"videoTutorialPodcastED:", "TutorialPodcastPage", "https://example.org/podcast?id=1",
         "https://example.org/podcast?id=1"},
        {"videoTutorialPodcastiPod:", "TutorialPodcastPortablePage",
         "https://example.org/podcast?id=2", "https://example.org/podcast?id=2"},
    };
    OpenedUrls desktop({QStringLiteral("mailto"), QStringLiteral("https")});
    for (const auto& link : links) {
        SCOPED_TRACE(link.action);
        // A value left in the defaults from earlier would make the item enabled too soon.
        defaults.removeObjectForKey(QString::fromLatin1(link.key));
        QAction* item = window().findChild<QAction*>(QString::fromLatin1(link.action));
        ASSERT_NE(item, nullptr) << "in the Help menu";
        // Emitting aboutToShow stands in for the user opening the menu, so the item's state is
        // brought up to date without a popup on screen.
        for (QMenu* menu : window().findChildren<QMenu*>())
            if (menu->actions().contains(item))
                Q_EMIT menu->aboutToShow();
        EXPECT_FALSE(item->isEnabled()) << "no target yet";

        defaults.setObject(QString::fromLatin1(link.value), QString::fromLatin1(link.key));
        // Emptied for each link, so the comparison below covers this one alone; it fails if
        // nothing opens and also if the target opens twice.
        desktop.urls.clear();
        choose(link.action);
        EXPECT_EQ(desktop.urls, QList<QUrl>{QUrl(QString::fromLatin1(link.opened))});
        defaults.removeObjectForKey(QString::fromLatin1(link.key));
    }
    // An address that would carry more than the address is not opened.
    defaults.setObject(QStringLiteral("a@example.org?cc=b@example.org"),
                       QStringLiteral("SupportMailAddress"));
    QAction* feedback = window().findChild<QAction*>(QStringLiteral("sendFeedback:"));
    for (QMenu* menu : window().findChildren<QMenu*>())
        if (menu->actions().contains(feedback))
            Q_EMIT menu->aboutToShow();
    // In a mailto URL, the part after the question mark sets header fields, so this value would
    // add a second recipient. The item has to stay disabled although the key is set.
    EXPECT_FALSE(feedback->isEnabled());
    defaults.removeObjectForKey(QStringLiteral("SupportMailAddress"));
    EXPECT_EQ(window().findChild<QAction*>(QStringLiteral("showMediaBrowser:")), nullptr)
        << "no media browser to show: no Window menu item for it";
}

// The tutorial check's "Subscribe" opens the podcast's page the defaults name.
TEST_F(HelpMenuUserTest, SubscribingToTheTutorialsOpensThePodcastsPage) {
    pf::UserDefaults& defaults = pf::UserDefaults::standardUserDefaults();
    defaults.setObject(QStringLiteral("https://example.org/podcast?id=1"),
                       QStringLiteral("TutorialPodcastPage"));
    // Cleared first, so a valid value at the end can only have been written by this check.
    defaults.removeObjectForKey(QStringLiteral("lastCheckVideoFeed"));
    // Answers every request with the same feed of one dated item, whatever path is asked for.
    pwtest::LoopbackServer server([](const pwtest::LoopbackRequest&) {
        return pwtest::LoopbackReply::xml("<?xml version=\"1.0\"?><rss><channel><item>"
                                          "<pubDate>12 Dec 2026 18:00:00 GMT</pubDate>"
                                          "</item></channel></rss>");
    });
    plApplicationController& application = program().application();
    application.setTutorialFeedUrl(server.baseUrl().resolved(QUrl("/tutorials.rss")));
    // Answers the question in the user's place, so the check can run to its end unattended.
    application.setTutorialAsker([](const plApplicationController::TutorialAlert&) {
        return plApplicationController::TutorialAnswer::Subscribe;
    });
    OpenedUrls desktop({QStringLiteral("https")});
    // The spy has to be connected before the check starts. Its wait() counts only signals that
    // arrive while it is waiting, so the check must finish after checkUpdatedTutorial() has
    // returned.
    QSignalSpy finished(&application, &plApplicationController::tutorialCheckFinished);
    application.checkUpdatedTutorial();
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(desktop.urls, QList<QUrl>{QUrl(QStringLiteral("https://example.org/podcast?id=1"))});
    EXPECT_TRUE(defaults.objectForKey(QStringLiteral("lastCheckVideoFeed")).isValid());
    // The server ends with this test, so its address is taken out of the application; the defaults
    // are cleared for the tests that follow.
    application.setTutorialFeedUrl({});
    defaults.removeObjectForKey(QStringLiteral("TutorialPodcastPage"));
    defaults.removeObjectForKey(QStringLiteral("lastCheckVideoFeed"));
}

#include "HelpMenuUserTest.moc"
