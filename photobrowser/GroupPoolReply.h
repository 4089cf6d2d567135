// Reading one page of a group pool reply of the photo service.
#pragma once

#include "photobrowser/PhotoDictionary.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace pw {

// What a reply says: whether the service answered "ok", how many pages the pool has, and the
// page's photos in document order.
struct GroupPoolReply {
    bool ok = false;
    QString problem; // why the reply is not ok: refused by the service, or not readable
    std::optional<int> pages;
    std::vector<PhotoDictionary> photos;
    int droppedPhotos = 0; // photos that failed their check or came beyond maxPhotos
};

// Reads `data` as the XML reply `<rsp stat="ok"><photos pages="…"><photo …/>…</photos></rsp>`.
// The photos are the `photo` children of `photos` elements under the root, each checked by
// photoDictionary(); a failing photo is dropped and logged, and at most maxPhotos are kept. The
// reply is not ok when the root is not `rsp` with "stat" "ok", when the XML is malformed or cut
// short, when it nests deeper than kMaxReplyDepth, or when it holds a document type
// declaration (no entity is ever expanded); it then has no photos. Takes time linear in the
// data; touches nothing but its arguments (any thread).
GroupPoolReply parseGroupPoolReply(const QByteArray& data, int maxPhotos);

// Far deeper than any reply of the service (three levels), shallow enough that no hostile
// nesting costs more than reading it.
inline constexpr int kMaxReplyDepth = 32;

} // namespace pw
