// The image well: drops, the photo download, and drawing the fitted image.
#include "inspector/controls/kvImageView.h"

#include "document/files/PictureReading.h"
#include "document/pasteboard/DroppedPhotoDownload.h"

#include "model/images/KVImage.h"

#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/services/Localization.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QPainter>
#include <qdrawutil.h>

#include <cmath>

namespace {

// Exactly one local file whose extension the image class reads.
std::optional<QUrl> oneImageFile(const QMimeData& data) {
    const QList<QUrl> urls = data.urls();
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return std::nullopt;
    // Only the extension is looked at, not the contents. Lower-casing makes "Photo.PNG" match Qt's
    // "png".
    const QString suffix = QFileInfo(urls.front().toLocalFile()).suffix().toLower();
    // pdf and eps are accepted whether or not Qt's image reader lists them.
    if (suffix == QLatin1String("pdf") || suffix == QLatin1String("eps") ||
        QImageReader::supportedImageFormats().contains(suffix.toLatin1()))
        return urls.front();
    return std::nullopt;
}

} // namespace

// Starting with an empty image lets painting and kvImage() do without a null check.
kvImageView::kvImageView(QWidget* parent)
    : QWidget(parent), _localImage(std::make_shared<KVImage>()) {
    setAcceptDrops(true);
}

kvImageView::~kvImageView() = default;

void kvImageView::setKVImage(const std::shared_ptr<KVImage>& image) {
    // No image again (each move of a drag tells the well so): the empty well stays as it is.
    if (!image && _showsNoImage)
        return;
    // The flag is true only for the empty image made here. An empty image handed in by a caller
    // leaves it false, so a later null still replaces that one.
    _showsNoImage = !image;
    _localImage = image ? image : std::make_shared<KVImage>();
    update();
}

Qt::DropAction kvImageView::draggingEntered(const QMimeData& data) {
    // These are the same three sources that performDragOperation takes; a new source has to be
    // added in both places, or its drops are either refused here or offered in vain.
    if (pw::DroppedPhotoDownload::offersPhoto(data) || KVImage::canInitWithPasteboard(data) ||
        oneImageFile(data))
        return Qt::CopyAction;
    return Qt::IgnoreAction;
}

bool kvImageView::performDragOperation(const QMimeData& data) {
    if (pw::DroppedPhotoDownload::offersPhoto(data)) {
        // The download ends later, after bind or unbind may have changed _binding, so the callback
        // keeps the binding as it was at the drop.
        const Binding binding = _binding;
        return pw::DroppedPhotoDownload::begin(
            data, binding.window, this, [this, binding](const std::shared_ptr<KVImage>& image) {
                // The bound object must still be the one the well writes to.
                const bool bound = !binding.set || (binding.observedObject &&
                                                    binding.observedObject == _binding.observedObject);
                // A failed download, or a bound object that was destroyed or exchanged meanwhile,
                // discards the image: dropped for A and finished after a rebind to B, it reaches
                // neither. Without a setter there is no object to compare, and the image is only
                // shown.
                if (image && bound && window())
                    takeImage(image, binding);
            });
    }
    const std::optional<QUrl> file = oneImageFile(data);
    if (!file && !KVImage::canInitWithPasteboard(data))
        return false;
    const std::shared_ptr<KVImage> image =
        pw::readPicture(window(), pf::localizedString("Drop"),
                        file ? file->toLocalFile() : QString(), [&data, &file] {
                            // The dragged image data is tried first, and the file is read only
                            // when that gives no image.
                            pf::Result<std::shared_ptr<KVImage>> image =
                                KVImage::imageWithPasteboard(data);
                            if (!image && file)
                                image = KVImage::imageWithContentsOfURL(*file);
                            return image;
                        });
    // False makes dropEvent ignore the drop; the shown image and the bound object stay as they
    // were.
    if (!image)
        return false;
    takeImage(image, _binding);
    return true;
}

// Takes the binding as an argument because a photo must go through the copy made at the drop,
// while other drops use the current one. The well shows the image even when there is no setter or
// the object is gone.
void kvImageView::takeImage(const std::shared_ptr<KVImage>& image, const Binding& binding) {
    if (binding.set && binding.observedObject)
        binding.set(image);
    setKVImage(image);
}

pf::Rect kvImageView::fittedImageRect(pf::Rect bounds, pf::Size extent) {
    const pf::Rect inner(bounds.origin.x + Inset, bounds.origin.y + Inset,
                         bounds.size.width - 2 * Inset, bounds.size.height - 2 * Inset);
    // The extent must be above 0 on both sides, which paintEvent checks first. For bounds of 116
    // by 116 and an extent of 200 by 100, the inner square is 100 wide, the ratios are 0.5 and 1,
    // and the result is 100 by 50 at (8, 33).
    const float widthRatio = inner.size.width / extent.width;
    const float heightRatio = inner.size.height / extent.height;
    const float scale = heightRatio > widthRatio ? widthRatio : heightRatio;
    const float w = extent.width * scale;
    const float h = extent.height * scale;
    const float x = float(double(inner.origin.x) + double(inner.size.width - w) / 2.0);
    const float y = float(double(inner.origin.y) + double(inner.size.height - h) / 2.0);
    return pf::Rect(x, y, w, h);
}

void kvImageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    qDrawShadePanel(&painter, rect(), palette(), true, 2);
    const pf::Size extent = _localImage->size();
    if (!_localImage->hasRaster() || extent.width <= 0 || extent.height <= 0)
        return;
    const pf::Rect shown =
        fittedImageRect(pf::Rect(0, 0, float(width()), float(height())), extent);
    // A well less than 16 wide or high has no room inside the insets and yields a negative size.
    // Written as a negation, the test also turns away NaN.
    if (!(shown.size.width > 0 && shown.size.height > 0))
        return;
    const qreal ratio = devicePixelRatioF();
    // The surface is in device pixels: at a ratio of 2, a well of 100 by 60 gets 200 by 120.
    // Rounding up covers a fractional last row or column.
    pf::BitmapSurface surface(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)),
                              72.0 * ratio);
    if (!surface.isValid())
        return;
    // The surface is y-up from the well's bottom edge; the fitted rectangle is y-down.
    const float bottom = float(height()) - shown.origin.y - shown.size.height;
    _localImage->drawInRect(surface.context(),
                            pf::Rect(shown.origin.x, bottom, shown.size.width, shown.size.height));
    QImage picture = surface.image().qImage();
    // Tells Qt that the picture is already in device pixels; otherwise it would be drawn ratio
    // times too large.
    picture.setDevicePixelRatio(ratio);
    painter.drawImage(QPointF(0, 0), picture);
}

void kvImageView::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData() && draggingEntered(*event->mimeData()) == Qt::CopyAction)
        event->acceptProposedAction();
    else
        event->ignore();
}

// Moves get the same test as the entry, since ignoring them would refuse a drop at that position.
void kvImageView::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData() && draggingEntered(*event->mimeData()) == Qt::CopyAction)
        event->acceptProposedAction();
    else
        event->ignore();
}

void kvImageView::dropEvent(QDropEvent* event) {
    if (event->mimeData() && performDragOperation(*event->mimeData())) {
        // Reports a copy whatever action was proposed, so a source that offered a move has no
        // cause to delete its original.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}
