// What the group downloader tells the browser as a group pool arrives.
#pragma once

#include "photobrowser/PhotoDictionary.h"

#include <QString>

#include <vector>

class GroupDownloaderDelegate {
public:
    virtual ~GroupDownloaderDelegate() = default;

    // After every page that brought new photos: every photo of the group so far, in order.
    virtual void updatedGroupList(const QString& groupId,
                                  const std::vector<pw::PhotoDictionary>& groupList) = 0;
    // The download of the group ended (finished, stopped, refused, failed or not configured);
    // always on a later pass of the event loop than the call that started it.
    virtual void endDownloadGroup() = 0;
};
