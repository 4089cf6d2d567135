// Queueing, starting and finishing thumbnail downloads.
#include "photobrowser/ImageDownloadManager.h"

#include "photobrowser/ImageDownloader.h"
#include "photobrowser/PhotoColorDb.h"
#include "photobrowser/ServiceRequester.h"
#include "photobrowser/Thumbnail.h"
#include "platform/services/Logging.h"

#include <algorithm>

namespace {

// Runs thumbnail downloads through a limited number of slots. A request is filtered and queued,
// the newest waiting one moves into a free slot, and the end of each download frees its slot and
// starts the next, so the queue drains without outside help. The id set, the slot count and the
// downloader map describe the same running downloads and have to agree again before the next
// start.
const QString kId = QStringLiteral("id");

} // namespace

ImageDownloadManager::ImageDownloadManager(const pw::SnapgroveConfiguration& configuration,
                                           UpdatedImage updatedImage, PhotoColorDb* colorDb)
    : _configuration(configuration), _mainThreadObject(std::move(updatedImage)), _colorDb(colorDb),
      _clock([] { return std::chrono::steady_clock::now(); }),
      _requester(std::make_unique<pw::ServiceRequester>(QList<QUrl>{configuration.imageHost})) {
    _requester->setTransferTimeout(kStallTimeout);
}

// The downloads go before the requester whose network manager they use.
ImageDownloadManager::~ImageDownloadManager() {
    _downloaders.clear();
}

void ImageDownloadManager::setTransferTimeout(std::chrono::milliseconds timeout) {
    _requester->setTransferTimeout(timeout);
}

void ImageDownloadManager::downloadImage(const pw::PhotoDictionary& photo) {
    const QString id = photo.value(kId);
    // A full queue turns away the new photo; it does not push out the oldest waiting one.
    if (!pw::ServiceRequester::isWebUrl(_configuration.imageHost) || id.isEmpty() ||
        int(_requestedDownloads.size()) >= kMaxQueued || _downloadingDownloads.contains(id) ||
        failedRecently(id))
        return;
    if (std::any_of(_requestedDownloads.begin(), _requestedDownloads.end(),
                    [&](const pw::PhotoDictionary& queued) { return queued.value(kId) == id; }))
        return;
    _requestedDownloads.push_back(photo);
    allocateAndStartDownloads();
}

// Takes from the back of the queue: if A, B and C are asked for in that order while six downloads
// run, the first slot to come free goes to C.
void ImageDownloadManager::allocateAndStartDownloads() {
    while (!_requestedDownloads.empty() && _currentDownloads < kMaxDownloads) {
        const pw::PhotoDictionary photo = std::move(_requestedDownloads.back());
        _requestedDownloads.pop_back();
        const QString id = photo.value(kId);
        _downloadingDownloads.insert(id);
        ++_currentDownloads;
        auto downloader = std::make_unique<ImageDownloader>(
            *_requester, _configuration.imageHost, [this](ImageDownloader::Result result) {
                downloadFinished(result.imageId, std::move(result.image),
                                 std::move(result.imageData), result.error, result.url);
            });
        // Taken before the move into the map, which leaves `downloader` empty.
        ImageDownloader& started = *downloader;
        _downloaders[id] = std::move(downloader);
        started.getImage(id, photo.value(QStringLiteral("server")),
                         photo.value(QStringLiteral("secret")));
    }
}

void ImageDownloadManager::downloadFinished(const QString& id, QImage image, QByteArray imageData,
                                            const QString& error, const QUrl& url) {
    // Called by the downloader, which goes now: nothing of it is used after this line.
    const std::unique_ptr<ImageDownloader> finished = std::move(_downloaders[id]);
    // Only the map entry goes here; `finished` keeps the downloader itself alive until this
    // function returns.
    _downloaders.erase(id);
    if (image.isNull()) {
        pf::logMessage(
            QStringLiteral("Connection failed! Error - %1 %2").arg(error, url.toDisplayString()));
        recordFailure(id);
        _downloadingDownloads.remove(id);
        // The slot has to be free before the next call: with the count still at six, its loop
        // would start nothing and the queue could stand still.
        --_currentDownloads;
        allocateAndStartDownloads();
        return;
    }
    setImage(image, imageData, id);
}

// The order matters. The colour is looked up or recorded before the receiver hears of the image,
// and the slot is freed before that call, so a receiver that asks for another photo at once finds
// room. The last call then fills whatever is still free.
void ImageDownloadManager::setImage(const QImage& image, const QByteArray& imageData,
                                    const QString& id) {
    updateColorDatabase(image, id);
    _downloadingDownloads.remove(id);
    --_currentDownloads;
    if (_mainThreadObject)
        _mainThreadObject(id, imageData, image);
    allocateAndStartDownloads();
}

void ImageDownloadManager::updateColorDatabase(const QImage& image, const QString& id) {
    PhotoColorDb* db = colorDb();
    if (!db)
        return;
    float red, green, blue;
    // A colour already recorded is kept, which also saves averaging the image again; the three
    // values read are not used.
    if (db->getPhoto(id, &red, &green, &blue))
        return;
    const pw::RgbColor color = pw::averageColor(image);
    db->setPhoto(id, color.red, color.green, color.blue);
}

// Also forgets a failure whose delay is over: one 29 seconds old still blocks its id, one exactly
// 30 seconds old is erased and the request goes ahead.
bool ImageDownloadManager::failedRecently(const QString& id) {
    const auto failure = _failures.constFind(id);
    if (failure == _failures.cend())
        return false;
    if (_clock() - failure.value() < kRetryDelay)
        return true;
    _failures.erase(failure);
    return false;
}

void ImageDownloadManager::recordFailure(const QString& id) {
    const auto now = _clock();
    // Forget what is old enough, so that the record stays as small as the recent failures.
    _failures.removeIf([&](const auto& failure) { return now - failure.value() >= kRetryDelay; });
    _failures.insert(id, now);
}

PhotoColorDb* ImageDownloadManager::colorDb() const {
    return _colorDb ? _colorDb : PhotoColorDb::sharedPhotoDb();
}
