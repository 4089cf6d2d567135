// The queue of thumbnail downloads: at most six at once, the most recently asked for first.
#pragma once

#include "photobrowser/PhotoDictionary.h"
#include "photobrowser/SnapgroveConfiguration.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class ImageDownloader;
class PhotoColorDb;
namespace pw {
class ServiceRequester;
}

// Lives on the main thread; the network work runs on the request layer's own threads. A photo
// goes queued -> downloading (one of kMaxDownloads slots) -> delivered or failed. Every reply,
// whatever its end, frees its slot and its id; an id whose download failed is not requested
// again for kRetryDelay. A download that stalls (no byte for kStallTimeout, before its head or
// within its body) fails then, so that stalled replies hold their slots, and the connections
// to the image host, only for seconds while the thumbnails behind them wait. A delivered thumbnail's mean colour is recorded in the colour index
// when it has none yet, then the grid gets the image and its bytes.
class ImageDownloadManager {
public:
    static constexpr int kMaxQueued = 50;
    static constexpr int kMaxDownloads = 6;
    static constexpr std::chrono::seconds kRetryDelay{30};
    // A thumbnail is a few kilobytes: a server that sends nothing for this long has stalled.
    static constexpr std::chrono::seconds kStallTimeout{3};

    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    // Told of each delivered thumbnail: the photo id, the encoded bytes and the decoded image.
    using UpdatedImage =
        std::function<void(const QString& id, const QByteArray& imageData, const QImage& image)>;

    // Downloads from the configuration's image host; with none configured, every request is
    // dropped unasked. `colorDb` may be nullptr (then the shared index is used, when there is one).
    ImageDownloadManager(const pw::SnapgroveConfiguration& configuration, UpdatedImage updatedImage,
                         PhotoColorDb* colorDb = nullptr);
    ~ImageDownloadManager();
    ImageDownloadManager(const ImageDownloadManager&) = delete;
    ImageDownloadManager& operator=(const ImageDownloadManager&) = delete;

    void setClock(Clock clock) { _clock = std::move(clock); }
    // How long a download may go without a byte moving (kStallTimeout unless set).
    void setTransferTimeout(std::chrono::milliseconds timeout);

    // Queues the thumbnail of `photo` ("id", "server" and "secret"). Dropped when the queue
    // holds kMaxQueued, when the id is queued or downloading, or failed less than kRetryDelay
    // ago, or when no image host is configured.
    void downloadImage(const pw::PhotoDictionary& photo);

    int currentDownloads() const { return _currentDownloads; }
    int queuedDownloads() const { return int(_requestedDownloads.size()); }

private:
    void allocateAndStartDownloads();
    void downloadFinished(const QString& id, QImage image, QByteArray imageData,
                          const QString& error, const QUrl& url);
    void setImage(const QImage& image, const QByteArray& imageData, const QString& id);
    void updateColorDatabase(const QImage& image, const QString& id);
    bool failedRecently(const QString& id);
    void recordFailure(const QString& id);
    PhotoColorDb* colorDb() const;

    pw::SnapgroveConfiguration _configuration;
    UpdatedImage _mainThreadObject;
    PhotoColorDb* _colorDb;
    Clock _clock;
    std::unique_ptr<pw::ServiceRequester> _requester;
    std::vector<pw::PhotoDictionary> _requestedDownloads; // oldest first; the last starts next
    int _currentDownloads = 0;
    QSet<QString> _downloadingDownloads;                              // ids of running downloads
    std::map<QString, std::unique_ptr<ImageDownloader>> _downloaders; // by id
    QHash<QString, std::chrono::steady_clock::time_point> _failures;  // id -> time of failure
};
