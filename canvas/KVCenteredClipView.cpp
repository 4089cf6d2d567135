// The centred scroll view's visible area: the two scroll rules and the recentring.
#include "canvas/KVCenteredClipView.h"

#include <QEvent>

#include <algorithm>
#include <cmath>

// Keeps a scroll origin and places the document widget at its negative. A resize of this view, or
// of the document as seen through the event filter, leads to centerDocument(), which hands an
// origin to scrollToPoint(). There the origin is constrained, the document moved and
// boundsChanged() emitted; direct scrolling enters at the same point and so obeys the same rules.
KVCenteredClipView::KVCenteredClipView(QWidget* parent) : QWidget(parent) {
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
}

void KVCenteredClipView::setDocumentView(QWidget* view) {
    if (_documentView) {
        _documentView->removeEventFilter(this);
        _documentView->setParent(nullptr);
    }
    _documentView = view;
    if (view) {
        view->setParent(this);
        view->installEventFilter(this);
        // setParent() hides a widget, so the document has to be shown again.
        view->show();
    }
    centerDocument();
}

pf::Size KVCenteredClipView::documentSize() const {
    if (!_documentView)
        return {};
    return {float(_documentView->width()), float(_documentView->height())};
}

pf::Size KVCenteredClipView::visibleSize() const {
    return {float(width()), float(height())};
}

pf::Point KVCenteredClipView::constrainScrollPoint(pf::Point proposed, pf::Size document,
                                                   pf::Size visible) {
    const float maxX = document.width - visible.width;
    const float maxY = document.height - visible.height;
    // The limit is negative on an axis with room to spare: document 301, visible 400 gives -99,
    // halved and rounded to -50, whatever was proposed. With document 1000 and visible 400, a
    // proposed 650 becomes 600 and -3 becomes 0.
    const auto axis = [](float proposedValue, float max, bool smaller) {
        if (smaller)
            return std::roundf(float(max / 2.0));
        return std::roundf(std::max(0.0f, std::min(proposedValue, max)));
    };
    return {axis(proposed.x, maxX, visible.width > document.width),
            axis(proposed.y, maxY, visible.height > document.height)};
}

pf::Point KVCenteredClipView::constrainScrollPoint(pf::Point proposed) const {
    return constrainScrollPoint(proposed, documentSize(), visibleSize());
}

void KVCenteredClipView::scrollToPoint(pf::Point proposed) {
    _origin = constrainScrollPoint(proposed);
    if (_documentView)
        _documentView->move(int(-_origin.x), int(-_origin.y));
    // Sent even when the origin is unchanged, because a size may have changed.
    Q_EMIT boundsChanged();
}

void KVCenteredClipView::centerDocument() {
    const pf::Size document = documentSize();
    const pf::Size visible = visibleSize();
    pf::Point origin = _origin;
    if (visible.width > document.width)
        origin.x = std::roundf(float((document.width - visible.width) / 2.0));
    if (visible.height > document.height)
        origin.y = std::roundf(float((document.height - visible.height) / 2.0));
    scrollToPoint(origin);
}

bool KVCenteredClipView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _documentView && event->type() == QEvent::Resize)
        centerDocument();
    // False lets the document still receive its own resize.
    return false;
}

void KVCenteredClipView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    centerDocument();
}
