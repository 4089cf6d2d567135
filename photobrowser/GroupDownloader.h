// Fetches the photo pool of one group of the photo service, page by page.
#pragma once

#include "photobrowser/GroupDownloaderDelegate.h"
#include "photobrowser/PhotoDictionary.h"
#include "photobrowser/SnapgroveConfiguration.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace pw {
class BackgroundTask;
struct GroupPoolReply;
class ServiceCall;
class ServiceRequester;
struct ServiceResponse;
} // namespace pw

// Queries the group pool of the configured REST endpoint page by page (50 photos a page) from the
// main thread, reads each reply on a pool thread, and reports the growing list to its delegate after every page. The download ends
// at a page that brings no new photo id (empty, or repeating earlier ones), after the last page
// the reply counts, at 5000 photos, after 100 pages, after the page running when a stop was
// asked, at a refused or unreadable reply, at a reply over 4 MiB, at a network failure and when
// the service sends nothing for kStallTimeout (before the reply's head or within its body).
// Starting another group abandons the running query: its reply is never read.
class GroupDownloader : public QObject {
public:
    static constexpr int kPhotosPerPage = 50;
    static constexpr int kMaxPhotos = 5000;
    static constexpr int kMaxPages = 100;
    static constexpr qint64 kMaxReplyBytes = 4 * 1024 * 1024;
    // The service composes a page before it sends its head: a little longer than a thumbnail
    // may stall, far shorter than the network's own minute.
    static constexpr std::chrono::seconds kStallTimeout{5};

    // Why the last download ended.
    enum class End { None, Finished, Stopped, Refused, Failed, NotConfigured };

    explicit GroupDownloader(const pw::SnapgroveConfiguration& configuration,
                             QObject* parent = nullptr);
    ~GroupDownloader() override;

    // Not owned; nullptr tells nobody.
    void setDelegate(GroupDownloaderDelegate* delegate) { _delegate = delegate; }

    // Starts the group at page 1, abandoning any running query. Without a usable configuration
    // nothing is requested and the download ends as NotConfigured.
    void downloadGroupList(const QString& group);
    // Starts the group at `page` (from 1); the list restarts at page 1 or with another group.
    void downloadGroupListFromPage(int page, const QString& group);
    // Asks to end after the running page has been reported.
    void setNeedToStop(bool stop) { _stop = stop; }

    End lastEnd() const { return _lastEnd; }
    // Why the last download was refused or failed, as the user may read it; empty otherwise.
    const QString& lastProblem() const { return _lastProblem; }

private:
    // The query URL of `page` of `group`, with the parameters in the service's order.
    QUrl queryUrl(int page, const QString& group) const;
    void downloadFromURL(const QUrl& url);
    void connectionDidFinishLoading(const QByteArray& data);
    void replyDidParse(pw::GroupPoolReply reply);
    void connectionDidFail(const QString& error, const QUrl& url);
    int appendNewPhotos(std::vector<pw::PhotoDictionary> photos);
    bool shouldQueryNextPage(std::optional<int> pages) const;
    void updatedGroupList();
    void endDownloadGroup(End end);

    pw::SnapgroveConfiguration _configuration;
    std::unique_ptr<pw::ServiceRequester> _requester;
    std::unique_ptr<pw::ServiceCall> _connection; // the running query; null when none
    std::unique_ptr<pw::BackgroundTask> _parse;   // its reply being read; null when none
    GroupDownloaderDelegate* _delegate = nullptr;
    QString _groupId;
    int _page = 0; // the page last asked for
    std::vector<pw::PhotoDictionary> _globalArray;
    QSet<QString> _knownIds; // the ids in _globalArray
    bool _stop = false;
    End _lastEnd = End::None;
    QString _lastProblem;
};
