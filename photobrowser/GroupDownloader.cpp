// Page-by-page group pool queries.
#include "photobrowser/GroupDownloader.h"

#include "photobrowser/BackgroundTask.h"
#include "photobrowser/GroupPoolReply.h"
#include "photobrowser/ServiceRequester.h"
#include "platform/services/Logging.h"

#include <QTimer>
#include <QUrlQuery>

using pw::PhotoDictionary;

namespace {

// QUrlQuery encodes "&", "=" and "#" in values but keeps "+", which servers read as a space.
QString withEncodedPlus(QString value) {
    // "a+b" becomes "a%2Bb", and QUrlQuery leaves that escape as it is.
    return value.replace(u'+', QStringLiteral("%2B"));
}

// The URL as the log shows it: without the key.
QString loggedUrl(QUrl url) {
    // Works on the by-value copy of the URL, so the one used for the request keeps its key.
    QUrlQuery query(url);
    query.removeAllQueryItems(QStringLiteral("api_key"));
    url.setQuery(query);
    return url.toDisplayString();
}

} // namespace

GroupDownloader::GroupDownloader(const pw::SnapgroveConfiguration& configuration, QObject* parent)
    : QObject(parent), _configuration(configuration),
      _requester(std::make_unique<pw::ServiceRequester>(QList<QUrl>{
          configuration.restEndpoint, configuration.imageHost, configuration.pageHost})) {
    _requester->setTransferTimeout(kStallTimeout);
}

// The running call goes before the requester whose network manager it uses.
GroupDownloader::~GroupDownloader() {
    _parse.reset();
    _connection.reset();
}

QUrl GroupDownloader::queryUrl(int page, const QString& group) const {
    QUrl url = _configuration.restEndpoint;
    // Replaces whatever path the configured endpoint has; its scheme, host and port are kept.
    url.setPath(QStringLiteral("/services/rest/"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("method"), QStringLiteral("flickr.groups.pools.getPhotos"));
    query.addQueryItem(QStringLiteral("api_key"), withEncodedPlus(_configuration.apiKey));
    query.addQueryItem(QStringLiteral("group_id"), withEncodedPlus(group));
    query.addQueryItem(QStringLiteral("per_page"), QString::number(kPhotosPerPage));
    query.addQueryItem(QStringLiteral("page"), QString::number(page));
    query.addQueryItem(QStringLiteral("extras"), QStringLiteral("original_format,tags,license"));
    url.setQuery(query);
    return url;
}

void GroupDownloader::downloadGroupList(const QString& group) {
    downloadGroupListFromPage(1, group);
}

void GroupDownloader::downloadGroupListFromPage(int page, const QString& group) {
    // Later pages of the same group add to the list. The ids must be cleared together with the
    // photos, or a restarted group would find all its photos known and end after page 1.
    if (page == 1 || group != _groupId) {
        _globalArray.clear();
        _knownIds.clear();
    }
    _groupId = group;
    _page = page;
    downloadFromURL(queryUrl(page, group));
}

void GroupDownloader::downloadFromURL(const QUrl& url) {
    // Abandons the running query: its reply is never read, or never used.
    _connection.reset();
    _parse.reset();
    // Each page passes through here, but a stop request is not lost: replyDidParse goes on to the
    // next page only after seeing the flag unset.
    _stop = false;
    _lastEnd = End::None;
    _lastProblem.clear();
    if (!_configuration.canQuery()) {
        pf::logMessage(
            QStringLiteral("Photo service not configured: group %1 not downloaded").arg(_groupId));
        // Refused without a request; told on the next pass, like every other end.
        _connection = std::make_unique<pw::ServiceCall>(
            QStringLiteral("not configured"),
            [this](pw::ServiceResponse) { endDownloadGroup(End::NotConfigured); });
        return;
    }
    _connection = _requester->get(url, kMaxReplyBytes, [this, url](pw::ServiceResponse response) {
        if (response.ok)
            connectionDidFinishLoading(response.body);
        else
            connectionDidFail(response.error, url);
    });
}

// The reading task holds its own QByteArray, which shares the bytes, so they outlive the response.
// From here on _parse instead of _connection marks the query as running.
void GroupDownloader::connectionDidFinishLoading(const QByteArray& data) {
    _connection.reset();
    // A reply of a few megabytes can take its time to read: never on the UI thread.
    _parse = pw::BackgroundTask::start<pw::GroupPoolReply>(
        this, [data] { return pw::parseGroupPoolReply(data, kPhotosPerPage); },
        [this](pw::GroupPoolReply reply) {
            // Cleared before the reply is handled, because replyDidParse takes a set _parse or
            // _connection as a sign that the delegate started another query.
            _parse.reset();
            replyDidParse(std::move(reply));
        });
}

// Decides after each page whether to go on. A refused reply ends the download, but the photos of
// earlier pages have already been reported.
void GroupDownloader::replyDidParse(pw::GroupPoolReply reply) {
    if (!reply.ok) {
        pf::logMessage(
            QStringLiteral("Group %1, page %2: %3").arg(_groupId).arg(_page).arg(reply.problem));
        _lastProblem = reply.problem;
        endDownloadGroup(End::Refused);
        return;
    }
    // A page without new photos ends the download as Finished, even if a stop was asked, and the
    // delegate gets no further list.
    if (appendNewPhotos(std::move(reply.photos)) == 0) {
        endDownloadGroup(End::Finished);
        return;
    }
    // Remembered because the delegate may start another download inside updatedGroupList. A
    // restart at page 1 during page 1 leaves the number equal, which is why the check below also
    // looks at the running call.
    const int page = _page;
    updatedGroupList();
    if (_page != page || _connection || _parse)
        return; // the delegate started another query
    if (shouldQueryNextPage(reply.pages))
        downloadGroupListFromPage(_page + 1, _groupId);
    else
        endDownloadGroup(_stop ? End::Stopped : End::Finished);
}

void GroupDownloader::connectionDidFail(const QString& error, const QUrl& url) {
    _connection.reset();
    pf::logMessage(QStringLiteral("Connection failed! Error - %1 %2").arg(error, loggedUrl(url)));
    _lastProblem = error;
    endDownloadGroup(End::Failed);
}

// Returns how many photos were really added: a page of 50 with 3 known ids gives 47. With 4980
// photos held, a page of 50 new ones adds 20 and the rest is dropped at the limit.
int GroupDownloader::appendNewPhotos(std::vector<PhotoDictionary> photos) {
    int added = 0;
    for (PhotoDictionary& photo : photos) {
        if (int(_globalArray.size()) >= kMaxPhotos)
            break;
        // The id is copied out before the photo is moved into the list.
        const QString id = photo.value(QStringLiteral("id"));
        if (_knownIds.contains(id))
            continue;
        _knownIds.insert(id);
        _globalArray.push_back(std::move(photo));
        ++added;
    }
    return added;
}

// With a reply counting 3 pages, page 2 leads to page 3 and page 3 ends the download. Without a
// count, the queries go on until a page brings nothing new or a limit is reached.
bool GroupDownloader::shouldQueryNextPage(std::optional<int> pages) const {
    return !_stop && int(_globalArray.size()) < kMaxPhotos && _page < kMaxPages &&
           (!pages || _page < *pages);
}

// Hands over the whole list by reference. A delegate that starts a new download during the call
// clears that same list, so it must copy what it needs first.
void GroupDownloader::updatedGroupList() {
    if (_delegate)
        _delegate->updatedGroupList(_groupId, _globalArray);
}

void GroupDownloader::endDownloadGroup(End end) {
    _connection.reset();
    _parse.reset();
    // Set before the delegate is told, since it reads lastEnd() and lastProblem() inside its
    // callback. The running query is already cleared too, so the delegate may start a new one
    // there.
    _lastEnd = end;
    if (_delegate)
        _delegate->endDownloadGroup();
}
