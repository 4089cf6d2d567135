// The addresses of a photo on the service: thumbnail, full-size image, photo and owner pages.
#pragma once

#include "photobrowser/PhotoDictionary.h"

#include <QUrl>

namespace pw {

// Each URL is the host's base URL (scheme, host, port) with a path made of the photo's fields;
// an empty URL when the host is not an http(s) URL or a field it needs is missing or fails its
// check (isValidPhotoField), so nothing is ever built from an unchecked field.

// "/<server>/<id>_<secret>_t.jpg" on the image host.
QUrl thumbnailUrl(const QUrl& imageHost, const PhotoDictionary& photo);
// "/<server>/<id>_<originalsecret>.<originalformat>" on the image host.
QUrl fullSizeUrl(const QUrl& imageHost, const PhotoDictionary& photo);
// "/photos/<owner>/<id>" on the page host.
QUrl photoPageUrl(const QUrl& pageHost, const PhotoDictionary& photo);
// "/photos/<owner>" on the page host.
QUrl ownerPageUrl(const QUrl& pageHost, const PhotoDictionary& photo);

} // namespace pw
