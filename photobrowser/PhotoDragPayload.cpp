// Writing and checking the photo drag payload.
#include "photobrowser/PhotoDragPayload.h"

#include "photobrowser/ServiceRequester.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>

namespace pw {

namespace {

// Travels beside the photo's own fields in the payload: the reader takes it out before the
// dictionary check and puts it back afterwards.
const QString kImageUrl = QStringLiteral("imageUrl");

std::optional<PhotoDictionary> refuse(QString* problem, const QString& reason) {
    if (problem)
        *problem = reason;
    return std::nullopt;
}

} // namespace

std::unique_ptr<QMimeData> photoMimeData(const PhotoDictionary& photo, const QUrl& imageUrl) {
    QJsonObject object;
    for (auto field = photo.begin(); field != photo.end(); ++field)
        object.insert(field.key(), field.value());
    // Inserted after the photo's fields, so this URL replaces any "imageUrl" already in the
    // dictionary, such as the one photoFromMimeData() leaves there.
    object.insert(kImageUrl, imageUrl.toString(QUrl::FullyEncoded));
    auto data = std::make_unique<QMimeData>();
    data->setData(QString::fromLatin1(kPhotoMimeType),
                  QJsonDocument(object).toJson(QJsonDocument::Compact));
    data->setUrls({imageUrl});
    return data;
}

std::optional<PhotoDictionary> photoFromMimeData(const QMimeData& data, const QUrl& imageHost,
                                                 QString* problem) {
    const QString type = QString::fromLatin1(kPhotoMimeType);
    if (!data.hasFormat(type))
        return refuse(problem, QStringLiteral("no photo"));
    const QByteArray payload = data.data(type);
    // Tested before parsing, so an oversized payload costs no JSON work; exactly 262144 bytes
    // still passes.
    if (payload.size() > kMaxPhotoPayloadBytes)
        return refuse(problem, QStringLiteral("a photo of %1 bytes").arg(payload.size()));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(payload, &error);
    // A failed parse gives a null document, which is not an object either, so this one test covers
    // both broken JSON and a top-level array.
    if (!document.isObject())
        return refuse(problem, QStringLiteral("not a JSON object: %1").arg(error.errorString()));

    PhotoDictionary photo;
    const QJsonObject object = document.object();
    for (auto member = object.begin(); member != object.end(); ++member) {
        if (!member.value().isString())
            return refuse(problem, QStringLiteral("%1 is not a string").arg(member.key()));
        photo.insert(member.key(), member.value().toString());
    }
    // take() removes the member as it reads it, so the check below sees the photo's own fields
    // alone. StrictMode makes malformed text an invalid URL instead of repairing it.
    const QUrl imageUrl(photo.take(kImageUrl), QUrl::StrictMode);
    if (!checkedPhotoDictionary(photo, problem))
        return std::nullopt;
    if (!ServiceRequester::isAllowed(imageUrl, {imageHost}))
        return refuse(problem, QStringLiteral("the image is not on the photo service's host"));
    // Stored in the encoded form that photoMimeData() writes, not as the sender's raw text.
    photo.insert(kImageUrl, imageUrl.toString(QUrl::FullyEncoded));
    return photo;
}

} // namespace pw
