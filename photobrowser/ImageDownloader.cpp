// One thumbnail download.
#include "photobrowser/ImageDownloader.h"

#include "photobrowser/PhotoUrls.h"
#include "photobrowser/ServiceRequester.h"
#include "photobrowser/Thumbnail.h"

ImageDownloader::ImageDownloader(pw::ServiceRequester& requester, QUrl imageHost, Done done)
    : _requester(requester), _imageHost(std::move(imageHost)), _done(std::move(done)) {}

ImageDownloader::~ImageDownloader() = default;

void ImageDownloader::getImage(const QString& imageId, const QString& server,
                               const QString& secret) {
    _imageId = imageId;
    const QUrl url = pw::thumbnailUrl(_imageHost, {{QStringLiteral("id"), imageId},
                                                   {QStringLiteral("server"), server},
                                                   {QStringLiteral("secret"), secret}});
    // An empty URL (no image host, or fields that fail their checks) is refused by the
    // request layer without a connection, and reported like any other failure.
    _connection = _requester.get(url, pw::kMaxThumbnailBytes, [this, url](pw::ServiceResponse r) {
        connectionDidFinish(std::move(r), url);
    });
}

void ImageDownloader::connectionDidFinish(pw::ServiceResponse response, const QUrl& url) {
    Result result{_imageId, {}, {}, {}, url};
    if (!response.ok) {
        result.error = response.error;
    } else if (std::optional<QImage> image = pw::decodedThumbnail(response.body, &result.error)) {
        result.image = std::move(*image);
        result.imageData = std::move(response.body);
    }
    // The owner may destroy this downloader in the call: nothing of it is touched afterwards.
    Done done = std::move(_done);
    _done = nullptr;
    done(std::move(result));
}
