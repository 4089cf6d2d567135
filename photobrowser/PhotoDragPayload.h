// A photo of the browser on the clipboard or in a drag: what the grid writes and drop targets
// read back.
#pragma once

#include "photobrowser/PhotoDictionary.h"
#include "photobrowser/SnapgroveExport.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class QMimeData;

namespace pw {

// The MIME type of the photo: a JSON object of the photo dictionary's string members plus
// "imageUrl", the full-size image's URL.
inline constexpr char kPhotoMimeType[] = "application/x-snapgrove-photo";
// The largest payload a reader accepts.
inline constexpr qsizetype kMaxPhotoPayloadBytes = 256 * 1024;

// The drag data of `photo`: kPhotoMimeType, and `imageUrl` as "text/uri-list".
SNAPGROVE_EXPORT std::unique_ptr<QMimeData> photoMimeData(const PhotoDictionary& photo,
                                                          const QUrl& imageUrl);

// The photo dictionary of a drop, "imageUrl" among its members, or nothing (with the reason in
// *problem) unless: the payload is at most kMaxPhotoPayloadBytes of a JSON object whose members
// are all strings, the members but "imageUrl" pass checkedPhotoDictionary(), and "imageUrl" is
// an http(s) URL on `imageHost`'s host and port.
SNAPGROVE_EXPORT std::optional<PhotoDictionary>
photoFromMimeData(const QMimeData& data, const QUrl& imageHost, QString* problem = nullptr);

} // namespace pw
