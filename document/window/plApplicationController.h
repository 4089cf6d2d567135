// plApplicationController: the application's delegate: the user-defaults table, the preference
// cache, the Filters menu, the About panel and the tutorial-feed check.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <optional>

class QMenu;
class QNetworkAccessManager;
class QNetworkReply;
class QWidget;

namespace pf {
class UserDefaults;
}

class plApplicationController : public QObject {
    Q_OBJECT

public:
    // What the feed check found: the texts of the alert to show, or nothing to show.
    struct TutorialAlert {
        QString message;
        QString informativeText;
        QStringList buttons; // "Subscribe", "Remind Me Later", "Ignore"
    };
    enum class TutorialAnswer { Subscribe, RemindMeLater, Ignore };
    // Shows the alert and answers the button chosen; the default is a modal message box.
    using TutorialAsker = std::function<TutorialAnswer(const TutorialAlert&)>;

    // The feed is only fetched when `feedUrl` is set (the default is none).
    explicit plApplicationController(pf::UserDefaults& defaults, QObject* parent = nullptr);
    ~plApplicationController() override;

    // The program's controller while one exists (the latest made), else nullptr.
    static plApplicationController* shared();

    // The registered defaults, in the table's order: "DefaultUnit" is 4 (centimetres) in a
    // metric `locale`, else 2 (inches).
    static QVariantMap registeredDefaults(const QLocale& locale = QLocale());
    // Registers the table and zeroes the preference cache. Runs before any document exists.
    static void initialize(pf::UserDefaults& defaults);
    // An integer default clamped to the range its readers accept; a stored value outside it
    // becomes the nearest end. Keys without a range answer the value as read.
    static int clampedIntegerForKey(const pf::UserDefaults& defaults, const QString& key);
    // A float default: a value that is not finite gives the registered default; others are
    // clamped to the key's range.
    static float clampedFloatForKey(const pf::UserDefaults& defaults, const QString& key);

    // Schedules the feed check after 2 s when "CheckTutorialPodcast" is on.
    void applicationWillFinishLaunching();
    // Observes the defaults and fills the cache; builds the Filters menu into `filtersMenu`.
    void applicationDidFinishLaunching(QMenu* filtersMenu = nullptr);
    // Refills the preference cache from the defaults.
    void handleUserDefaultsChangedNotification();
    // One item per filter category, each with a submenu of its filters ("addFilters:").
    void loadFiltersMenu(QMenu& filtersMenu) const;
    // The About panel: "Version %1" with the program's own version.
    void orderFrontAboutPanel(QWidget* parent = nullptr);
    static QString versionText();

    // --- Tutorial feed ---
    // The program sets it at launch from the user default "TutorialFeed"; "Subscribe" opens the
    // page "TutorialPodcastPage" names, when it names one.
    void setTutorialFeedUrl(const QUrl& url) { _feedUrl = url; }
    void setTutorialAsker(TutorialAsker asker) { _asker = std::move(asker); }
    // Requests the feed (nothing without a feed address).
    void checkUpdatedTutorial();
    // The newest parsable "pubDate" of the feed's items; none for data that is not a feed or
    // has no dated item. Network entities are never loaded.
    static std::optional<QDateTime> newestTutorialDate(const QByteArray& feed);
    // Largest feed accepted, in bytes.
    static constexpr qint64 MaxFeedSize = 4 * 1024 * 1024;

Q_SIGNALS:
    // The feed check ended (with or without an alert).
    void tutorialCheckFinished();

private:
    void downloadDidFinish(QNetworkReply* reply);
    void answerTutorialAlert(TutorialAnswer answer);

    pf::UserDefaults& _defaults;
    QUrl _feedUrl;
    TutorialAsker _asker;
    QNetworkAccessManager* _network = nullptr;
    QPointer<QNetworkReply> _download;
};
