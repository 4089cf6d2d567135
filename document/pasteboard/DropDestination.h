// DropDestination: what a drag over the drawing's window offers and what a drop places: images
// (also of files and of the photo browser) as new elements or as fill images, colours as fill
// colours.
#pragma once

#include "platform/graphics/Point.h"

#include <QtCore/qnamespace.h>

#include <memory>

class KVImage;
class MyDocument;
class QColor;
class QEvent;
class QMimeData;
class QObject;
class QPointF;

namespace pw {

// Acts on one document, which outlives the object; it may be made for one call. Every change
// goes through the document's edit layer as one named step. Main thread only.
class DropDestination {
public:
    explicit DropDestination(MyDocument& document) : _document(document) {}

    // Copy for images (of any kind the image reader takes), photos of the browser, colours and
    // exactly one file with an image extension (case included); nothing for elements.
    static Qt::DropAction draggingEntered(const QMimeData& data);
    // Selects the element under `point` (document units) unless it is already selected;
    // clears the selection over empty canvas. Refuses files that are not one image file.
    Qt::DropAction draggingUpdated(const QMimeData& data, pf::Point point);
    // Places what was dropped: an image into the selection or centred on `point`, a photo once
    // the browser has downloaded it, a colour as the selection's fill.
    bool performDragOperation(const QMimeData& data, pf::Point point);
    // Into every selected element as fill image (one "Set Image" step each), else a new element
    // of the preferred size with its origin at `point` ("Insert").
    void appendElementImageOrSetImageToSelectedElement(const std::shared_ptr<KVImage>& image,
                                                       pf::Point point);

    // The window takes drops, and its drag events go to the document, which filters them here.
    void acceptDrops();
    // Answers whether the event was one of the window's drag events with data, and took it.
    bool filterDragEvent(QObject* watched, QEvent* event);

private:
    bool handleDragEvent(QEvent* event);
    pf::Point documentPointOfWindowPosition(QPointF position) const;
    void placeDroppedImage(const std::shared_ptr<KVImage>& image, pf::Point point);
    void downloadDroppedPhoto(const QMimeData& data, pf::Point point);
    void fillSelectionWithColor(const QColor& color);

    MyDocument& _document;
};

} // namespace pw
