// The dropped photo's download: checked payload, deferred sheet, guarded completion.
#include "document/pasteboard/DroppedPhotoDownload.h"

#include "model/images/KVImage.h"

#include "photobrowser/PhotoDragPayload.h"

#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace pw {

namespace {

// Built on first use and empty until setDownload fills it, and emptiness is what makes download()
// fall back to Snapgrove.
DroppedPhotoDownload::Download& installedDownload() {
    static DroppedPhotoDownload::Download download;
    return download;
}

// The installed function is looked up when the timer fires, not when the drop is accepted, so a
// setDownload call made in between still takes effect.
void download(const PhotoDictionary& photo, QWidget* window,
              Snapgrove::DownloadCompletion completion) {
    if (installedDownload())
        installedDownload()(photo, window, std::move(completion));
    else
        Snapgrove::beginDownloadImageFromURLDictionary(photo, window, std::move(completion));
}

} // namespace

bool DroppedPhotoDownload::offersPhoto(const QMimeData& data) {
    return data.hasFormat(QString::fromLatin1(kPhotoMimeType));
}

bool DroppedPhotoDownload::begin(const QMimeData& data, QWidget* window, QObject* context,
                                 Place place) {
    QString problem;
    const std::optional<PhotoDictionary> photo =
        photoFromMimeData(data, Snapgrove::configuration().imageHost, &problem);
    if (!photo) {
        qWarning("Dropped photo refused: %s", qPrintable(problem));
        return false;
    }
    if (!window || !context)
        return false;
    // QPointer turns null when its object is destroyed, so the lambdas below can test for that
    // instead of holding dangling pointers.
    const QPointer<QWidget> sheetWindow(window);
    const QPointer<QObject> guard(context);
    // The timer belongs to `context`: it does not fire once that is gone.
    QTimer::singleShot(0, context, [sheetWindow, guard, photo = *photo, place = std::move(place)] {
        // The timer is tied to `context` alone, so the window may have closed since the drop.
        if (!sheetWindow || !guard)
            return;
        // Both are tested again because either can go while the sheet is open; without an image
        // `place` is not called.
        download(photo, sheetWindow, [sheetWindow, guard, place](std::optional<pf::Image> image) {
            if (sheetWindow && guard && image)
                place(KVImage::imageWithNSImage(*image));
        });
    });
    // True means the download was scheduled, not that an image will arrive.
    return true;
}

void DroppedPhotoDownload::setDownload(Download download) {
    installedDownload() = std::move(download);
}

} // namespace pw
