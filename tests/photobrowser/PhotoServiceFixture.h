// Shared by the tests that query a photo service: recorded pool pages and a downloader wired to
// a loopback server.
#pragma once

#include "photobrowser/GroupDownloader.h"
#include "photobrowser/ServiceRequester.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestSupport.h"

#include <QColor>
#include <QSize>
#include <QStringList>

#include <optional>
#include <vector>

namespace pwtest {

// A pool page holding `photoElements`, with its "pages" attribute when given.
QByteArray poolPage(const QList<QByteArray>& photoElements, std::optional<int> pages = {});
// A valid photo element with id `id`.
QByteArray photoElement(qint64 id);
// A page of `count` valid photos with ids from `firstId`.
QByteArray poolPage(qint64 firstId, int count, std::optional<int> pages = {});
// The "page" parameter of a request.
int requestedPage(const LoopbackRequest& request);

// Records what the downloader reports.
struct RecordingDelegate : GroupDownloaderDelegate {
    struct Update {
        QString groupId;
        QStringList ids;
    };
    std::vector<Update> updates;
    std::vector<pw::PhotoDictionary> lastList;
    int ends = 0;

    void updatedGroupList(const QString& groupId,
                          const std::vector<pw::PhotoDictionary>& groupList) override;
    void endDownloadGroup() override { ++ends; }
};

// A PNG of `size` pixels, its left half `left` and its right half `right`.
QByteArray thumbnailPng(const QColor& left, const QColor& right, QSize size = QSize(60, 40));
// The photo dictionary of photoElement(id), as the downloader completes it.
pw::PhotoDictionary photo(qint64 id);
// The photo id of a thumbnail request ("/<server>/<id>_<secret>_t.jpg"), or -1.
qint64 thumbnailId(const LoopbackRequest& request);

// A configuration whose REST endpoint and hosts are `base`.
pw::SnapgroveConfiguration configurationFor(const QUrl& base);
inline const QString kApiKey = QStringLiteral("0123456789abcdef0123456789abcdef");

// Runs the event loop until the delegate saw an end, then a little longer so that anything
// still on its way (a late reply, an extra request) would show.
bool waitForEnd(const RecordingDelegate& delegate);

} // namespace pwtest
