// Building a photo's URLs from its checked fields.
#include "photobrowser/PhotoUrls.h"

#include "photobrowser/ServiceRequester.h"

namespace pw {

namespace {

// `path` with "%1", "%2", ... replaced by the named fields.
QUrl onHost(const QUrl& host, const PhotoDictionary& photo, QString path,
            std::initializer_list<const char*> fields) {
    if (!ServiceRequester::isWebUrl(host))
        return {};
    for (const char* name : fields) {
        const QString key = QLatin1String(name);
        if (!photo.contains(key) || !isValidPhotoField(key, photo.value(key)))
            return {};
        // arg() replaces the lowest-numbered marker left, so `fields` must be in the order of the
        // markers in `path`. A checked value holds no "%", so a later arg() cannot mistake part of
        // it for a marker.
        path = path.arg(photo.value(key));
    }
    QUrl url;
    url.setScheme(host.scheme());
    url.setHost(host.host());
    // port() is -1 when the host URL names none, and setPort(-1) leaves the port out here too.
    url.setPort(host.port());
    url.setPath(path);
    return url;
}

} // namespace

QUrl thumbnailUrl(const QUrl& imageHost, const PhotoDictionary& photo) {
    return onHost(imageHost, photo, QStringLiteral("/%1/%2_%3_t.jpg"), {"server", "id", "secret"});
}

// photoDictionary() has already completed both original fields: a sent "originalsecret" ends in
// "_o", and a missing one was filled from "secret" with "jpg". Id 345 with only the secret "ab"
// thus gives "345_ab.jpg".
QUrl fullSizeUrl(const QUrl& imageHost, const PhotoDictionary& photo) {
    return onHost(imageHost, photo, QStringLiteral("/%1/%2_%3.%4"),
                  {"server", "id", "originalsecret", "originalformat"});
}

QUrl photoPageUrl(const QUrl& pageHost, const PhotoDictionary& photo) {
    return onHost(pageHost, photo, QStringLiteral("/photos/%1/%2"), {"owner", "id"});
}

QUrl ownerPageUrl(const QUrl& pageHost, const PhotoDictionary& photo) {
    return onHost(pageHost, photo, QStringLiteral("/photos/%1"), {"owner"});
}

} // namespace pw
