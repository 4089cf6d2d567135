// The photo drag payload: written by the grid, read back only when it holds up.
#include "photobrowser/PhotoDragPayload.h"

#include "tests/photobrowser/PhotoServiceFixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>

using namespace pwtest;

namespace {

// Host and port must agree with those of the image address below, otherwise even the round trip
// would be refused.
const QUrl kImageHost("http://images.test:8080");
const QUrl kImageUrl("http://images.test:8080/65535/7_5ecre77.jpg");

// Puts the bytes under the photo type as they are, so the tests can offer content that
// photoMimeData would not write, including broken JSON.
std::unique_ptr<QMimeData> payload(const QByteArray& json) {
    auto data = std::make_unique<QMimeData>();
    data->setData(pw::kPhotoMimeType, json);
    return data;
}

// Starts from a genuine payload for photo 7 and lets the caller change one member. A refusal then
// stems from that change and not from something else missing.
QByteArray edited(const std::function<void(QJsonObject&)>& edit) {
    const auto data = pw::photoMimeData(photo(7), kImageUrl);
    QJsonObject object = QJsonDocument::fromJson(data->data(pw::kPhotoMimeType)).object();
    edit(object);
    return QJsonDocument(object).toJson();
}

} // namespace

TEST(PhotoDragPayload, RoundTripKeepsThePhotoAndItsImageUrl) {
    const auto data = pw::photoMimeData(photo(7), kImageUrl);
    // The image address is also offered as an ordinary URL list, next to the photo's own type.
    EXPECT_EQ(data->urls(), QList<QUrl>{kImageUrl});
    QString problem;
    const auto read = pw::photoFromMimeData(*data, kImageHost, &problem);
    ASSERT_TRUE(read) << problem.toStdString();
    // What is read back is the photo plus one extra entry, imageUrl, so the expected dictionary
    // needs it too.
    pw::PhotoDictionary expected = photo(7);
    expected.insert("imageUrl", kImageUrl.toString());
    EXPECT_EQ(*read, expected);
}

TEST(PhotoDragPayload, ForgedPayloadsAreRefused) {
    const struct {
        const char* name;
        QByteArray json;
    } cases[] = {
        {"not JSON", "{\"id\": "},
        {"an array", "[\"7\"]"},
        {"a number member", edited([](QJsonObject& o) { o["id"] = 7; })},
        {"an object member", edited([](QJsonObject& o) { o["title"] = QJsonObject{}; })},
        {"huge", edited([](QJsonObject& o) {
             // The title alone has as many characters as the limit has bytes, so with its quotes
             // and the other members the JSON is certain to exceed it.
             o["title"] = QString(int(pw::kMaxPhotoPayloadBytes), u'x');
         })},
        {"no id", edited([](QJsonObject& o) { o.remove("id"); })},
        {"an id with a path", edited([](QJsonObject& o) { o["id"] = "../7"; })},
        {"a server with a slash", edited([](QJsonObject& o) { o["server"] = "a/b"; })},
        {"no imageUrl", edited([](QJsonObject& o) { o.remove("imageUrl"); })},
        {"a file: imageUrl", edited([](QJsonObject& o) { o["imageUrl"] = "file:///etc/passwd"; })},
        {"another host", edited([](QJsonObject& o) {
             // Port and path stay the same, so only the host name can cause the refusal.
             o["imageUrl"] = "http://elsewhere.test:8080/65535/7_5ecre77.jpg";
         })},
        {"another port", edited([](QJsonObject& o) {
             // The host is right and only the port differs, 8081 instead of 8080: both have to
             // match.
             o["imageUrl"] = "http://images.test:8081/65535/7_5ecre77.jpg";
         })},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Declared anew for each case, so a message left by an earlier one can't satisfy the check
        // that a refusal gives its reason.
        QString problem;
        EXPECT_FALSE(pw::photoFromMimeData(*payload(test.json), kImageHost, &problem));
        EXPECT_FALSE(problem.isEmpty());
    }
    // A URL list alone is not a photo, even with the correct image address. The call also shows
    // that the problem text may be left out.
    QMimeData urlsOnly;
    urlsOnly.setUrls({kImageUrl});
    EXPECT_FALSE(pw::photoFromMimeData(urlsOnly, kImageHost));
}
