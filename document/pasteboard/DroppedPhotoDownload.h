// DroppedPhotoDownload: the full-size download of a photo dropped from the photo browser.
#pragma once

#include "photobrowser/PhotoDictionary.h"
#include "photobrowser/Snapgrove.h"

#include <functional>
#include <memory>

class KVImage;
class QMimeData;
class QObject;
class QWidget;

namespace pw {

// Every drop target that takes a browser photo goes through here: the payload is checked
// against the configured service's image host, the drop returns at once, and the download
// sheet opens from the event loop afterwards.
class DroppedPhotoDownload {
public:
    // Opens the download sheet on `window` and hears the image once; Snapgrove's by default.
    using Download = std::function<void(const PhotoDictionary& photo, QWidget* window,
                                        Snapgrove::DownloadCompletion completion)>;
    using Place = std::function<void(const std::shared_ptr<KVImage>& image)>;

    // Whether `data` carries a photo of the browser (checked or not).
    static bool offersPhoto(const QMimeData& data);
    // Reads the photo of `data`; false (and logged) when it is not one of the configured
    // service. Otherwise opens the sheet on `window` from a zero-delay timer and hands the
    // image the user accepts to `place`, unless `context` or `window` is gone by then (the
    // sheet is not opened at all when either went before the timer ran).
    static bool begin(const QMimeData& data, QWidget* window, QObject* context, Place place);

    // Replaces the download (tests); an empty one restores Snapgrove's.
    static void setDownload(Download download);
};

} // namespace pw
