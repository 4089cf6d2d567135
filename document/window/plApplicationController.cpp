// The application's delegate.
#include "document/window/plApplicationController.h"

#include "document/window/HelpLinks.h"
#include "document/window/PreferenceCache.h"

#include "model/images/FilterCatalogue.h"
#include "model/images/KVImage.h"

#include "platform/filters/FilterRegistry.h"
#include "platform/services/Localization.h"
#include "platform/services/QtEntryGuard.h"
#include "platform/services/UserDefaults.h"

#include <QDesktopServices>
#include <QMenu>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimeZone>
#include <QTimer>

#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Registers the user defaults, keeps the process-wide preference cache in step with them, fills
// the filters menu and looks for a newer video tutorial. The defaults must be registered before a
// controller reads them; each later change then refills the whole cache. The tutorial check runs
// as a chain of events: a delayed timer starts a download, its end hands the bytes to the XML
// reader, and the newest date found is compared with the date stored at the last answer. A failure
// along that chain yields no date, so the user is not asked.
struct IntegerRange {
    const char* key;
    int low;
    int high;
};

// What the readers of each number accept: a length unit, a colour space, an SVG rendering size
// that neither vanishes nor exhausts memory, a printing resolution, a count of inspector windows.
constexpr IntegerRange IntegerRanges[] = {
    {"DefaultUnit", 0, 4},           {"ColorSpace", 0, 2},
    {"SVGImportMaxSize", 16, 16384}, {"PrintingRenderingResolution", 36, 2400},
    {"PrefPanelNumberOpen", 0, 16},
};

// Integers and floats have separate tables because a float can also be NaN or infinite, which
// clampedFloatForKey handles before it looks here.
struct FloatRange {
    const char* key;
    float low;
    float high;
};

// Window positions on any screen, -1 meaning none yet.
constexpr FloatRange FloatRanges[] = {
    {"PrefPanelPositionX", -100000.0f, 100000.0f},
    {"PrefPanelPositionY", -100000.0f, 100000.0f},
};

// Not owned: the latest controller constructed, or nullptr when there is none.
plApplicationController* sharedController = nullptr;

// Has no registered default, so until an answer stores a date the value read is invalid and any
// dated item counts as new.
const QString LastCheckKey = QStringLiteral("lastCheckVideoFeed");

// "%d %b %Y %H:%M:%S %Z" in the C locale: "12 Dec 2026 18:00:00 GMT". Zones are names the time
// zone database knows, "GMT", "UTC", "Z" or a numeric offset such as "+0100".
std::optional<QDateTime> parseFeedDate(const QString& text) {
    // The whole text must match, blanks at the ends aside; the seven captures are day, month name,
    // year, hour, minute, second and zone.
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{1,2}) ([A-Za-z]{3}) (\\d{4}) (\\d{2}):(\\d{2}):(\\d{2}) (\\S+)\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    static const char* const months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                         "jul", "aug", "sep", "oct", "nov", "dec"};
    const QString monthName = match.captured(2).toLower();
    // Stays 0 for an unknown month name, which is rejected below together with impossible dates
    // such as 31 Feb.
    int month = 0;
    for (int i = 0; i < 12; ++i)
        if (monthName == QLatin1String(months[i]))
            month = i + 1;
    const QDate date(match.captured(3).toInt(), month, match.captured(1).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(),
                     match.captured(6).toInt());
    if (month == 0 || !date.isValid() || !time.isValid())
        return std::nullopt;
    const QString zoneName = match.captured(7);
    QTimeZone zone;
    if (zoneName == u"GMT" || zoneName == u"UTC" || zoneName == u"Z") {
        zone = QTimeZone::utc();
    } else if (static const QRegularExpression offset(QStringLiteral("^([+-])(\\d{2})(\\d{2})$"));
               offset.match(zoneName).hasMatch()) {
        const auto parts = offset.match(zoneName);
        // Hours and minutes become seconds: "+0130" gives (1 * 60 + 30) * 60 = 5400, and "-0130"
        // gives -5400.
        const int seconds = (parts.captured(2).toInt() * 60 + parts.captured(3).toInt()) * 60;
        zone = QTimeZone(parts.captured(1) == u"-" ? -seconds : seconds);
    } else {
        // An unknown name, or an offset beyond what QTimeZone accepts, gives an invalid zone, and
        // the date is refused rather than read as local time.
        zone = QTimeZone(zoneName.toLatin1());
    }
    if (!zone.isValid())
        return std::nullopt;
    return QDateTime(date, time, zone);
}

// These deleters let unique_ptr release libxml2's objects on each early return.
struct XmlDocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct XPathContextFree {
    void operator()(xmlXPathContext* context) const { xmlXPathFreeContext(context); }
};
struct XPathObjectFree {
    void operator()(xmlXPathObject* object) const { xmlXPathFreeObject(object); }
};

QString stringValue(xmlNode* node) {
    // libxml2 hands over a copy that the caller must release with xmlFree, after QString has taken
    // its own.
    xmlChar* text = xmlNodeGetContent(node);
    const QString value = QString::fromUtf8(reinterpret_cast<const char*>(text));
    xmlFree(text);
    return value;
}

// Blocks in a nested event loop until the user answers. The labels are taken by position:
// subscribe, remind later, ignore; value() gives an empty label where the list is too short.
plApplicationController::TutorialAnswer askWithMessageBox(
    const plApplicationController::TutorialAlert& alert) {
    QMessageBox box;
    box.setIcon(QMessageBox::Information);
    box.setText(alert.message);
    box.setInformativeText(alert.informativeText);
    QAbstractButton* subscribe = box.addButton(alert.buttons.value(0), QMessageBox::AcceptRole);
    box.addButton(alert.buttons.value(1), QMessageBox::RejectRole);
    QAbstractButton* ignore = box.addButton(alert.buttons.value(2), QMessageBox::DestructiveRole);
    box.exec();
    if (box.clickedButton() == subscribe)
        return plApplicationController::TutorialAnswer::Subscribe;
    if (box.clickedButton() == ignore)
        return plApplicationController::TutorialAnswer::Ignore;
    // Closing the box without choosing lands here too, so nothing is recorded and the question can
    // come back.
    return plApplicationController::TutorialAnswer::RemindMeLater;
}

} // namespace

plApplicationController::plApplicationController(pf::UserDefaults& defaults, QObject* parent)
    : QObject(parent), _defaults(defaults), _asker(askWithMessageBox) {
    // A second controller takes over the shared pointer; the destructor clears it only if it still
    // points at the one being destroyed.
    sharedController = this;
}

plApplicationController::~plApplicationController() {
    if (sharedController == this)
        sharedController = nullptr;
    // abort() emits finished at once, so downloadDidFinish runs from here while the members still
    // exist. It sees an error, asks nothing, but still reads the defaults, which must therefore
    // outlive the controller.
    if (_download)
        _download->abort();
}

plApplicationController* plApplicationController::shared() {
    return sharedController;
}

// Fallbacks for keys the user has not set. A number that also has a range above must lie inside
// it, or the clamped readers would alter the default itself. Only a metric locale gets unit 4;
// both the US and UK imperial systems get 2.
QVariantMap plApplicationController::registeredDefaults(const QLocale& locale) {
    const bool metric = locale.measurementSystem() == QLocale::MetricSystem;
    return {
        {"PrefPanelPositionX", -1.0f},
        {"PrefPanelPositionY", -1.0f},
        {"PrefPanelNumberOpen", 1},
        {"SnapColor", QColor::fromRgbF(0.41f, 0.6f, 0.0f, 1.0f)},
        {"PrintingRenderingResolution", 300},
        {"DefaultUnit", metric ? 4 : 2},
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
}

void plApplicationController::initialize(pf::UserDefaults& defaults) {
    defaults.registerDefaults(registeredDefaults());
    // Back to the zero state; the real values arrive with applicationDidFinishLaunching, so this
    // must run before it, or it would wipe the filled cache.
    pw::preferenceCache() = PreferenceCache{};
}

// Brings a stored number into the range its readers accept: for "SVGImportMaxSize", 0 becomes 16
// and 100000 becomes 16384. A key without a range is returned as stored.
int plApplicationController::clampedIntegerForKey(const pf::UserDefaults& defaults,
                                                  const QString& key) {
    const int value = defaults.integerForKey(key);
    for (const IntegerRange& range : IntegerRanges)
        if (key == QLatin1String(range.key))
            return std::clamp(value, range.low, range.high);
    return value;
}

float plApplicationController::clampedFloatForKey(const pf::UserDefaults& defaults,
                                                  const QString& key) {
    float value = defaults.floatForKey(key);
    // Tested before clamping, because std::clamp lets NaN through. An infinite
    // "PrefPanelPositionX" thus becomes its registered -1, not the 100000 limit; a key with no
    // registered value becomes 0.
    if (!std::isfinite(value))
        value = registeredDefaults().value(key).toFloat();
    for (const FloatRange& range : FloatRanges)
        if (key == QLatin1String(range.key))
            return std::clamp(value, range.low, range.high);
    return value;
}

void plApplicationController::applicationWillFinishLaunching() {
    if (!_defaults.boolForKey(QStringLiteral("CheckTutorialPodcast")))
        return;
    // The check waits two seconds and runs from the event loop, so launching is not held up. With
    // this as context, the timer's call is dropped if the controller is destroyed first.
    QTimer::singleShot(2000, this, [this] {
        pf::guardQtEntry(QStringLiteral("checkUpdatedTutorial:"), nullptr,
                         [this] { checkUpdatedTutorial(); });
    });
}

void plApplicationController::applicationDidFinishLaunching(QMenu* filtersMenu) {
    connect(&_defaults, &pf::UserDefaults::valueChanged, this, [this] {
        pf::guardQtEntry(QStringLiteral("handleUserDefaultsChangedNotification:"), nullptr,
                         [this] { handleUserDefaultsChangedNotification(); });
    });
    // The signal reports only later changes, so the first fill is made by hand.
    handleUserDefaultsChangedNotification();
    if (filtersMenu)
        loadFiltersMenu(*filtersMenu);
}

// Rereads everything, whichever key changed, so the cache never mixes old and new values once this
// returns.
void plApplicationController::handleUserDefaultsChangedNotification() {
    PreferenceCache& cache = pw::preferenceCache();
    // The oldest system the program runs on is newer than any the defaults distinguish.
    cache.system105OrLater = true;
    cache.snapColor = _defaults.colorForKey(QStringLiteral("SnapColor"));
    cache.cachedLayerShadows = false;
    cache.parsePastePDF = _defaults.boolForKey(QStringLiteral("ParsePastePDF"));
    cache.acceleratedWindows =
        cache.system105OrLater && _defaults.boolForKey(QStringLiteral("UseQuartzGL"));
    // Clamped here, so that users of the cache get 16 to 16384 without checking again.
    cache.svgImportMaxSize = clampedIntegerForKey(_defaults, QStringLiteral("SVGImportMaxSize"));
    cache.keepToolActive = _defaults.boolForKey(QStringLiteral("KeepToolActive"));
    KVImage::cacheImages(_defaults.boolForKey(QStringLiteral("UseImageCache")));
}

void plApplicationController::loadFiltersMenu(QMenu& filtersMenu) const {
    for (const QString& category : filterCategories()) {
        QMenu* submenu = filtersMenu.addMenu(pf::FilterRegistry::localizedNameForCategory(category));
        const QStringList names = extFilterNamesInCategory(category);
        // A category without filters stays in its place, disabled.
        submenu->menuAction()->setEnabled(!names.isEmpty());
        for (const QString& name : names) {
            QAction* item = submenu->addAction(extLocalizedNameForFilterName(name));
            // The item shows the localized name but carries the filter's own name, which does not
            // vary with the language.
            item->setData(name);
            item->setProperty("action", QStringLiteral("addFilters:"));
        }
    }
}

QString plApplicationController::versionText() {
    return pf::localizedString("Version %1").arg(QStringLiteral(PLOTWRIGHT_VERSION));
}

void plApplicationController::orderFrontAboutPanel(QWidget* parent) {
    QMessageBox::about(parent, pf::localizedString("About Plotwright"),
                       QStringLiteral("Plotwright\n") + versionText());
}

// Starts at most one download at a time, and none without a feed address. These early returns do
// not emit tutorialCheckFinished; a request that was started does so when it ends, whether it
// succeeds or fails.
void plApplicationController::checkUpdatedTutorial() {
    if (_feedUrl.isEmpty() || _download)
        return;
    // Made on the first check only, and owned by the controller as its QObject parent.
    if (!_network)
        _network = new QNetworkAccessManager(this);
    QNetworkRequest request(_feedUrl);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(30000);
    _download = _network->get(request);
    QNetworkReply* reply = _download;
    // Stop reading as soon as the feed grows past the cap: it is kept in memory.
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64) {
        if (received > MaxFeedSize)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        pf::guardQtEntry(QStringLiteral("downloadDidFinish:"), nullptr,
                         [this, reply] { downloadDidFinish(reply); });
    });
}

void plApplicationController::downloadDidFinish(QNetworkReply* reply) {
    // Deleted later, not now, because this runs inside the reply's own finished signal.
    reply->deleteLater();
    // Cleared before the alert, whose nested event loop can run for long, so that _download never
    // names a reply already due for deletion.
    _download = nullptr;
    const bool failed = reply->error() != QNetworkReply::NoError;
    // One byte over the cap is enough to tell a feed that is too large from one that just fits,
    // without reading the rest.
    const QByteArray feed = failed ? QByteArray() : reply->read(MaxFeedSize + 1);
    const std::optional<QDateTime> newest =
        feed.isEmpty() || feed.size() > MaxFeedSize ? std::nullopt : newestTutorialDate(feed);
    const QDateTime lastCheck = _defaults.objectForKey(LastCheckKey).toDateTime();
    // Moments are compared, not clock readings: "12 Dec 2026 18:00:00 +0100" is 17:00 UTC, so it
    // is not newer than a check stored at 17:30 UTC that day.
    if (newest && (!lastCheck.isValid() || *newest > lastCheck)) {
        const TutorialAlert alert{
            pf::localizedString("A new video tutorial is available on the Plotwright podcast."),
            pf::localizedString("Do you want to subscribe to Plotwright tutorial podcast ?"),
            {pf::localizedString("Subscribe"), pf::localizedString("Remind Me Later"),
             pf::localizedString("Ignore")}};
        answerTutorialAlert(_asker(alert));
    }
    Q_EMIT tutorialCheckFinished();
}

void plApplicationController::answerTutorialAlert(TutorialAnswer answer) {
    if (answer == TutorialAnswer::Subscribe) {
        const QUrl page = pw::helpLinkTarget(_defaults, "videoTutorialPodcastED:");
        if (!page.isEmpty())
            QDesktopServices::openUrl(page);
    }
    // Subscribing or ignoring stores the present time, which silences the items published so far.
    // Remind Me Later keeps the old date, so the same item is offered at the next check.
    if (answer != TutorialAnswer::RemindMeLater)
        _defaults.setObject(QDateTime::currentDateTimeUtc(), LastCheckKey);
}

// Returns the latest readable date among the feed's items, whatever their order, or nullopt when
// the XML cannot be parsed or no item has such a date.
std::optional<QDateTime> plApplicationController::newestTutorialDate(const QByteArray& feed) {
    if (feed.isEmpty() || feed.size() > MaxFeedSize)
        return std::nullopt;
    // No network access, no entity substitution, no DTD loading.
    std::unique_ptr<xmlDoc, XmlDocFree> doc(xmlReadMemory(
        feed.constData(), int(feed.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR |
                                                              XML_PARSE_NOWARNING));
    if (!doc)
        return std::nullopt;
    // Declared after the document and before the results: destruction runs in reverse, and both
    // the context and the node sets point into the document's tree.
    std::unique_ptr<xmlXPathContext, XPathContextFree> context(xmlXPathNewContext(doc.get()));
    if (!context)
        return std::nullopt;
    std::unique_ptr<xmlXPathObject, XPathObjectFree> items(
        xmlXPathEvalExpression(BAD_CAST "//channel/item", context.get()));
    if (!items || !items->nodesetval)
        return std::nullopt;
    std::optional<QDateTime> newest;
    for (int i = 0; i < items->nodesetval->nodeNr; ++i) {
        // Makes the item the starting point of the relative path "./pubDate", so each lookup finds
        // only that item's own dates.
        context->node = items->nodesetval->nodeTab[i];
        std::unique_ptr<xmlXPathObject, XPathObjectFree> dates(
            xmlXPathEvalExpression(BAD_CAST "./pubDate", context.get()));
        if (!dates || !dates->nodesetval || dates->nodesetval->nodeNr == 0)
            continue;
        // Only the item's first date is read; one that cannot be parsed skips the item without
        // ending the search.
        const std::optional<QDateTime> date = parseFeedDate(stringValue(dates->nodesetval->nodeTab[0]));
        if (date && (!newest || *date > *newest))
            newest = date;
    }
    return newest;
}
