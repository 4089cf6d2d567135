// Recorded pool pages and a recording delegate for the photo-service tests.
#include "tests/photobrowser/PhotoServiceFixture.h"

#include <QBuffer>
#include <QImage>
#include <QNetworkProxy>
#include <QRegularExpression>
#include <QStandardPaths>

namespace pwtest {

namespace {

// Every test of this program keeps off the user's folders and the user's proxy.
class PhotoBrowserEnvironment : public ::testing::Environment {
public:
    // Runs once, before the first test. Without a proxy, requests to the local test server go
    // straight to it.
    void SetUp() override {
        QStandardPaths::setTestModeEnabled(true);
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    }
};
// The initialiser registers the environment before main() starts, as GoogleTest requires it before
// the tests run. GoogleTest owns the object and deletes it, so it must not be deleted here.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new PhotoBrowserEnvironment);

} // namespace

// arg() replaces every %1 at once: id 7 gives the secret 5ecre77, the title "Photo 7" and the tag
// t7. photo() below builds the same values and has to be changed along with this.
QByteArray photoElement(qint64 id) {
    return QStringLiteral(R"(<photo id="%1" owner="12345678@N00" secret="5ecre7%1" )"
                          R"(server="65535" title="Photo %1" ownername="Tester" tags="t%1"/>)")
        .arg(id)
        .toUtf8();
}

// Without a value the pages attribute is left out entirely, not sent as 0. The page attribute
// stays 1 whichever page was requested.
QByteArray poolPage(const QList<QByteArray>& photoElements, std::optional<int> pages) {
    const QByteArray pagesAttribute =
        pages ? " pages=\"" + QByteArray::number(*pages) + "\"" : QByteArray();
    return "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<rsp stat=\"ok\">\n<photos page=\"1\"" +
           pagesAttribute + " perpage=\"50\">\n" + photoElements.join('\n') +
           "\n</photos>\n</rsp>\n";
}

// The ids run upwards from `firstId`: 10 with a count of 3 gives 10, 11 and 12. A count of 0 gives
// a valid page without photos.
QByteArray poolPage(qint64 firstId, int count, std::optional<int> pages) {
    QList<QByteArray> photos;
    for (int i = 0; i < count; ++i)
        photos.append(photoElement(firstId + i));
    return poolPage(photos, pages);
}

// Gives 0 when the parameter is missing or isn't a number.
int requestedPage(const LoopbackRequest& request) {
    return request.query().queryItemValue(QStringLiteral("page")).toInt();
}

// Each update keeps only its ids, in order, while the full dictionaries are kept for the latest
// list alone.
void RecordingDelegate::updatedGroupList(const QString& groupId,
                                         const std::vector<pw::PhotoDictionary>& groupList) {
    Update update{groupId, {}};
    for (const pw::PhotoDictionary& photo : groupList)
        update.ids.append(photo.value(QStringLiteral("id")));
    updates.push_back(std::move(update));
    lastList = groupList;
}

QByteArray thumbnailPng(const QColor& left, const QColor& right, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    // The whole image gets the right colour first, then the left half is painted over. With an odd
    // width the middle column stays right: of 5 columns, 0 and 1 are left. PNG is lossless, so the
    // colours can be compared after loading.
    image.fill(right);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width() / 2; ++x)
            image.setPixelColor(x, y, left);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

// The dictionary expected for photoElement(id) after completion: the secret doubles as original
// secret, the format is jpg and the licence 0.
pw::PhotoDictionary photo(qint64 id) {
    const QString text = QString::number(id);
    return {{"id", text},         {"owner", "12345678@N00"},           {"secret", "5ecre7" + text},
            {"server", "65535"},  {"title", "Photo " + text},          {"ownername", "Tester"},
            {"tags", "t" + text}, {"originalsecret", "5ecre7" + text}, {"originalformat", "jpg"},
            {"license", "0"}};
}

qint64 thumbnailId(const LoopbackRequest& request) {
    // Accepts only paths of the form /65535/7_5ecre77_t.jpg, which gives 7. Without the "_t"
    // ending the result is -1.
    static const QRegularExpression kThumbnail(QStringLiteral("^/\\d+/(\\d+)_\\w+_t\\.jpg$"));
    const QRegularExpressionMatch match = kThumbnail.match(request.url.path());
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

pw::SnapgroveConfiguration configurationFor(const QUrl& base) {
    // All three addresses are the same, so a single local server answers every kind of request.
    return {base, base, base, kApiKey};
}

bool waitForEnd(const RecordingDelegate& delegate) {
    const bool ended = waitFor([&] { return delegate.ends > 0; }, 20000);
    // The condition never holds, so this wait runs its full time. Calls arriving after the first
    // end still reach the delegate before the test counts them, and the result was taken
    // beforehand.
    waitFor([] { return false; }, 50);
    return ended;
}

} // namespace pwtest
