// Image wells.
#include "inspector/controls/ImageWell.h"

#include "model/images/KVImage.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>

namespace pw {

// Paints one image inside a drawn bezel and turns paste, cut and drop into signals. Incoming data
// passes accepts() and is then only offered through imageOffered; the image shown changes when the
// owner calls setImage. Copy and cut share copy(), which writes to the clipboard.
ImageWell::ImageWell(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::NoFrame);
    setContentsMargins(3, 3, 3, 3);
    setAcceptDrops(true);
    // Key events go to the widget with focus, so the clipboard shortcuts work only after a click;
    // Tab does not stop here.
    setFocusPolicy(Qt::ClickFocus);
}

void ImageWell::setImage(const pf::Image& image) {
    _image = image;
    update();
}

bool ImageWell::accepts(const QMimeData& data) {
    // For files only the presence of URLs is tested, not that they hold an image, so an offer can
    // still turn out unusable.
    return data.hasUrls() || KVImage::canInitWithPasteboard(data);
}

void ImageWell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The grey bezel: a mid grey edge round a light well, darker along the top and left.
    const QRect edge = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(rect(), QColor(238, 238, 238));
    painter.setPen(QColor(150, 150, 150));
    painter.drawRect(edge);
    painter.setPen(QColor(190, 190, 190));
    painter.drawLine(edge.topLeft() + QPoint(1, 1), edge.topRight() + QPoint(-1, 1));
    painter.drawLine(edge.topLeft() + QPoint(1, 1), edge.bottomLeft() + QPoint(1, -1));
    if (hasFocus()) {
        painter.setPen(QPen(palette().highlight().color(), 1));
        painter.drawRect(edge.adjusted(1, 1, -1, -1));
    }
    if (_image.isNull())
        return;
    // The margins of 3 keep the image off the bezel and the focus ring, which take the outer two
    // pixels.
    const QRect inside = contentsRect();
    QSize shown = _image.qImage().size();
    // Scaling happens only when a side is too long. In a 100 by 100 well the inside is 94 by 94,
    // so a 200 by 100 image becomes 94 by 47, placed 23 below the inside's top.
    if (shown.width() > inside.width() || shown.height() > inside.height())
        shown.scale(inside.size(), Qt::KeepAspectRatio);
    const QRect target(inside.x() + (inside.width() - shown.width()) / 2,
                       inside.y() + (inside.height() - shown.height()) / 2, shown.width(),
                       shown.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Set after the bezel is drawn, so only the image fades when the well is disabled.
    if (!isEnabled())
        painter.setOpacity(0.5);
    painter.drawImage(target, _image.qImage());
}

void ImageWell::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->matches(QKeySequence::Cut)) {
        copy();
        // Emitted for an empty well too, where copy() leaves the clipboard as it was.
        Q_EMIT imageCut();
    } else if (event->matches(QKeySequence::Paste)) {
        if (const QMimeData* data = QApplication::clipboard()->mimeData(); data && accepts(*data))
            Q_EMIT imageOffered(data);
    } else {
        QFrame::keyPressEvent(event);
    }
}

void ImageWell::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    QFrame::mousePressEvent(event);
}

void ImageWell::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData() && accepts(*event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ImageWell::dropEvent(QDropEvent* event) {
    if (!event->mimeData() || !accepts(*event->mimeData()))
        return event->ignore();
    event->acceptProposedAction();
    Q_EMIT imageOffered(event->mimeData());
}

void ImageWell::copy() const {
    if (!_image.isNull())
        QApplication::clipboard()->setImage(_image.qImage());
}

} // namespace pw
