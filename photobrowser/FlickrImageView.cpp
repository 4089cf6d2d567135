// The image view that takes dropped browser photos.
#include "photobrowser/FlickrImageView.h"

#include "photobrowser/PhotoDragPayload.h"
#include "photobrowser/Snapgrove.h"
#include "platform/services/Logging.h"
#include "platform/services/QtEntryGuard.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPointer>
#include <QTimer>

namespace {

// Shows an image fitted into the label and takes drops of browser photos or plain image data.
// Plain images go straight to tookImage, while a browser photo is first checked and then
// downloaded through a sheet opened after the drop handler has returned. The full-size image stays
// in _image, and showImage derives the visible pixmap from it after each change of image or size.
bool carriesPhoto(const QMimeData* data) {
    return data && data->hasFormat(QString::fromLatin1(pw::kPhotoMimeType));
}

} // namespace

FlickrImageView::FlickrImageView(QWidget* parent) : QLabel(parent) {
    setAcceptDrops(true);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    setMinimumSize(32, 32);
    // The shown pixmap follows the view's size, never the other way round.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void FlickrImageView::setImage(const pf::Image& image) {
    _image = image;
    showImage();
}

void FlickrImageView::dragEnterEvent(QDragEnterEvent* event) {
    if (!carriesPhoto(event->mimeData()) && !event->mimeData()->hasImage())
        return;
    setHighlighted(true);
    event->acceptProposedAction();
}

void FlickrImageView::dragLeaveEvent(QDragLeaveEvent*) {
    setHighlighted(false);
}

void FlickrImageView::dropEvent(QDropEvent* event) {
    // A drop is not followed by a leave event, so the highlight has to be removed here too.
    setHighlighted(false);
    const QMimeData* data = event->mimeData();
    // The photo payload wins when the drag carries both, so the full-size photo is fetched instead
    // of the image dragged along.
    if (!carriesPhoto(data)) {
        const QImage dropped = qvariant_cast<QImage>(data->imageData());
        // The cast gives a null image when the data holds none; the current image then stays.
        if (dropped.isNull())
            return;
        event->acceptProposedAction();
        tookImage(pf::Image(dropped, pf::Image::DefaultResolution));
        return;
    }
    QString problem;
    std::optional<pw::PhotoDictionary> photo =
        pw::photoFromMimeData(*data, Snapgrove::configuration().imageHost, &problem);
    if (!photo) {
        pf::logMessage(QStringLiteral("A dropped photo was refused: %1").arg(problem));
        return;
    }
    event->acceptProposedAction();
    // The drag source waits for this handler: the sheet opens once the drop has ended.
    QTimer::singleShot(0, this, [this, photo = std::move(*photo)] {
        pf::guardQtEntry(QStringLiteral("Drop"), nullptr, [&] {
            // The view can be destroyed while the sheet is still downloading; the guarded pointer
            // is then null and the result is dropped.
            QPointer<FlickrImageView> view(this);
            Snapgrove::beginDownloadImageFromURLDictionary(
                photo, window(), [view](std::optional<pf::Image> image) {
                    if (view && image)
                        view->tookImage(*image);
                });
        });
    });
}

void FlickrImageView::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    showImage();
}

// Only the frame shows the state: sunken and 3 pixels wide while a usable drag is over the view,
// plain and 1 pixel wide otherwise.
void FlickrImageView::setHighlighted(bool highlighted) {
    setFrameShadow(highlighted ? QFrame::Sunken : QFrame::Plain);
    setLineWidth(highlighted ? 3 : 1);
}

void FlickrImageView::showImage() {
    if (_image.isNull()) {
        setPixmap({});
        return;
    }
    // Scales from the full image each time, so repeated resizing does not add up losses. An 800 x
    // 600 image in a 200 x 200 area becomes 200 x 150.
    setPixmap(QPixmap::fromImage(_image.qImage().scaled(contentsRect().size(), Qt::KeepAspectRatio,
                                                        Qt::SmoothTransformation)));
}

// Sets the image first, so the action finds the new one through image(). Calling setImage directly
// does not run the action.
void FlickrImageView::tookImage(const pf::Image& image) {
    setImage(image);
    if (_action)
        _action(*this);
}
