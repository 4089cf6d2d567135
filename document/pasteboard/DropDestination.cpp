// What a drag over the drawing's window offers and what a drop places: images (also of files
// and of the photo browser) as new elements or as fill images, colours as fill colours.
#include "document/pasteboard/DropDestination.h"

#include "document/MyDocument.h"
#include "document/commands/ImageCommands.h"
#include "document/files/PictureReading.h"
#include "document/pasteboard/DroppedPhotoDownload.h"
#include "document/pasteboard/ElementPasteboard.h"

#include "canvas/kvViewport.h"
#include "canvas/plView.h"

#include "model/database/plDatabase.h"
#include "model/database/plDatabaseManager.h"
#include "model/elements/plDatabaseElement.h"
#include "model/elements/plDatabaseShape.h"
#include "model/images/KVImage.h"
#include "model/style/plAttribute.h"

#include "platform/services/Localization.h"

#include <QColor>
#include <QDropEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace {

// The extensions of the image files a drop takes, as the image reader names them, plus PDF
// and EPS; compared exactly, so "photo.JPG" is not one of them.
bool isImageFileExtension(const QString& suffix) {
    if (suffix == QLatin1String("pdf") || suffix == QLatin1String("eps"))
        return true;
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    return std::any_of(formats.begin(), formats.end(), [&suffix](const QByteArray& format) {
        return suffix == QString::fromLatin1(format);
    });
}

QList<QUrl> localFiles(const QMimeData& data) {
    QList<QUrl> files;
    for (const QUrl& url : data.urls())
        if (url.isLocalFile())
            files << url;
    return files;
}

// Exactly one file with an image extension.
bool offersOneImageFile(const QMimeData& data) {
    const QList<QUrl> urls = data.urls();
    return urls.size() == 1 && urls.front().isLocalFile() &&
           isImageFileExtension(QFileInfo(urls.front().toLocalFile()).suffix());
}

// The title of what a drop that places no picture tells.
QString dropTitle() {
    return pf::localizedString("Drop");
}

bool offersPhoto(const QMimeData& data) {
    return pw::DroppedPhotoDownload::offersPhoto(data);
}

} // namespace

namespace pw {

// --- Hovering ---

Qt::DropAction DropDestination::draggingEntered(const QMimeData& data) {
    if (KVImage::canInitWithPasteboard(data))
        return Qt::CopyAction;
    if (data.hasFormat(QString::fromLatin1(ElementPasteboard::MimeType)))
        return Qt::IgnoreAction;
    if (offersPhoto(data) || data.hasColor())
        return Qt::CopyAction;
    if (data.hasUrls())
        return offersOneImageFile(data) ? Qt::CopyAction : Qt::IgnoreAction;
    return Qt::IgnoreAction;
}

// The element under the pointer becomes the drop's target, without an undo step; over empty
// canvas the selection empties, so an image dropped there becomes an element of its own.
Qt::DropAction DropDestination::draggingUpdated(const QMimeData& data, pf::Point point) {
    const int hit = _document.database().fistElementAtPoint(point);
    const bool isHit = hit != pw::NotFound;
    const std::vector<int> selection = _document.database().selectedElements();
    if (isHit && std::find(selection.begin(), selection.end(), hit) != selection.end())
        return Qt::CopyAction;
    _document.setSelectedElements(isHit ? std::vector<int>{hit} : std::vector<int>{});
    if (_document.hasView())
        _document.view().setNeedsDisplay(true);
    if (data.hasUrls() && !offersPhoto(data) && !offersOneImageFile(data))
        return Qt::IgnoreAction;
    return Qt::CopyAction;
}

// --- Dropping ---

bool DropDestination::performDragOperation(const QMimeData& data, pf::Point point) {
    if (data.hasFormat(QString::fromLatin1(ElementPasteboard::MimeType)))
        return true;
    if (KVImage::canInitWithPasteboard(data)) {
        placeDroppedImage(pw::readPicture(_document.window(), dropTitle(), {},
                                          [&data] { return KVImage::imageWithPasteboard(data); }),
                          point);
    } else if (offersPhoto(data)) {
        downloadDroppedPhoto(data, point);
    } else if (data.hasUrls()) {
        const QList<QUrl> files = localFiles(data);
        if (files.isEmpty() ||
            !isImageFileExtension(QFileInfo(files.front().toLocalFile()).suffix()))
            return true;
        const QUrl& file = files.front();
        placeDroppedImage(
            pw::readPicture(_document.window(), dropTitle(), file.toLocalFile(),
                            [&file] { return KVImage::imageWithContentsOfURL(file); }),
            point);
    } else if (data.hasColor()) {
        fillSelectionWithColor(qvariant_cast<QColor>(data.colorData()));
    }
    if (QWidget* window = _document.window())
        window->activateWindow();
    return true;
}

// Centred on the drop point when it becomes an element of its own.
void DropDestination::placeDroppedImage(const std::shared_ptr<KVImage>& image, pf::Point point) {
    if (!image)
        return;
    const pf::Size size =
        _document.computePreferedImageSizeForDocument(pw::ImageCommands::pointSizeOfImage(*image));
    appendElementImageOrSetImageToSelectedElement(
        image, pf::Point(point.x - size.width / 2.0f, point.y - size.height / 2.0f));
}

// Only a photo of the configured service's image host is fetched; whatever else the drag
// carries (another host, a file: URL, a damaged payload) places nothing. The image lands only
// while the document and its window still exist.
void DropDestination::downloadDroppedPhoto(const QMimeData& data, pf::Point point) {
    pw::DroppedPhotoDownload::begin(
        data, _document.window(), &_document,
        [&document = _document, point](const std::shared_ptr<KVImage>& image) {
            if (document.window())
                DropDestination(document).placeDroppedImage(image, point);
        });
}

// One "Attribute Change" step per selected element; with nothing selected nothing changes.
void DropDestination::fillSelectionWithColor(const QColor& color) {
    if (!color.isValid())
        return;
    const QColor rgb = color.toRgb();
    plDatabase& database = _document.database();
    plDatabaseManager& editLayer = _document.serverDispatcher();
    for (int index : database.selectedElements()) {
        std::shared_ptr<plAttribute> style = database.getElement(index)->attribute()->copy();
        style->setFillMode(plAttribute::FillColor);
        style->setFillColor(pf::Color(float(rgb.redF()), float(rgb.greenF()), float(rgb.blueF()),
                                      float(rgb.alphaF())));
        editLayer.setUndoActionName(pf::localizedString("Attribute Change"));
        editLayer.changeAttribute(index, style);
    }
    if (_document.hasView())
        _document.view().setNeedsDisplay(true);
}

void DropDestination::appendElementImageOrSetImageToSelectedElement(
    const std::shared_ptr<KVImage>& image, pf::Point point) {
    plDatabase& database = _document.database();
    plDatabaseManager& editLayer = _document.serverDispatcher();
    const std::vector<int> selection = database.selectedElements();
    if (!selection.empty()) {
        for (int index : selection) {
            std::shared_ptr<plAttribute> style = database.getElement(index)->attribute()->copy();
            style->setFillImage(image);
            if (!style->showImage()) {
                style->setFillMode(plAttribute::FillImage);
                style->setImageFillStyle(1);
            }
            editLayer.setUndoActionName(pf::localizedString("Set Image"));
            editLayer.changeAttribute(index, style);
        }
    } else {
        const pf::Size size = _document.computePreferedImageSizeForDocument(
            pw::ImageCommands::pointSizeOfImage(*image));
        editLayer.setUndoActionName(pf::localizedString("Insert"));
        _document.appendElement(plDatabaseShape::shapeCreateWithImage(
            image, point, size, _document.defaultAttribute()));
    }
    if (_document.hasView())
        _document.view().setNeedsDisplay(true);
}

// --- The window's drag events ---

// The canvas takes no drops itself, so drags over it reach the window.
void DropDestination::acceptDrops() {
    QWidget* window = _document.window();
    if (!window)
        return;
    window->setAcceptDrops(true);
    window->installEventFilter(&_document);
}

bool DropDestination::filterDragEvent(QObject* watched, QEvent* event) {
    if (watched != _document.window() ||
        (event->type() != QEvent::DragEnter && event->type() != QEvent::DragMove &&
         event->type() != QEvent::Drop))
        return false;
    return handleDragEvent(event);
}

bool DropDestination::handleDragEvent(QEvent* event) {
    auto* drag = static_cast<QDropEvent*>(event);
    const QMimeData* data = drag->mimeData();
    if (!data)
        return false;
    Qt::DropAction action = Qt::IgnoreAction;
    if (event->type() == QEvent::DragEnter) {
        action = draggingEntered(*data);
    } else {
        const pf::Point point = documentPointOfWindowPosition(drag->position());
        if (event->type() == QEvent::DragMove)
            action = draggingUpdated(*data, point);
        else if (performDragOperation(*data, point))
            action = Qt::CopyAction;
    }
    if (action == Qt::IgnoreAction) {
        drag->ignore();
    } else {
        drag->setDropAction(action);
        drag->accept();
    }
    return true;
}

pf::Point DropDestination::documentPointOfWindowPosition(QPointF position) const {
    QWidget* window = _document.window();
    if (!_document.hasView() || !window)
        return pf::Point(float(position.x()), float(position.y()));
    const QPointF local = _document.view().mapFrom(window, position);
    return _document.view().viewport().inverseViewportTransform().transformPoint(
        pf::Point(float(local.x()), float(local.y())));
}

} // namespace pw
