// One thumbnail download: one bounded request, its reply decoded.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace pw {
class ServiceCall;
class ServiceRequester;
struct ServiceResponse;
} // namespace pw

// Fetches one thumbnail through the request layer (at most kMaxThumbnailBytes, redirects only to
// the configured hosts) and decodes it. Tells its owner exactly once, on a later pass of the
// event loop, whatever happens: an image, or the reason there is none (network or HTTP error,
// refused redirect, time-out, abort, a body too long, data that is not an image). Destroying it
// abandons the download without a word.
class ImageDownloader {
public:
    struct Result {
        QString imageId;
        QImage image;         // null on failure
        QByteArray imageData; // the bytes the image was decoded from
        QString error;        // why there is no image
        QUrl url;
    };
    using Done = std::function<void(Result)>;

    ImageDownloader(pw::ServiceRequester& requester, QUrl imageHost, Done done);
    ~ImageDownloader();
    ImageDownloader(const ImageDownloader&) = delete;
    ImageDownloader& operator=(const ImageDownloader&) = delete;

    // Starts the download of the thumbnail "/<server>/<id>_<secret>_t.jpg" on the image host.
    void getImage(const QString& imageId, const QString& server, const QString& secret);

private:
    void connectionDidFinish(pw::ServiceResponse response, const QUrl& url);

    pw::ServiceRequester& _requester;
    QUrl _imageHost;
    Done _done;
    QString _imageId;
    std::unique_ptr<pw::ServiceCall> _connection;
};
