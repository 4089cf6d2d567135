// The centred scroll view: its clip view and the scroll bars that follow it.
#include "canvas/KVCenteredScrollView.h"

#include "canvas/KVCenteredClipView.h"

#include <QScrollBar>

#include <algorithm>

// Joins the clip view to the scroll bars in both directions. A bar's change scrolls the clip view,
// whose boundsChanged() then makes updateScrollBars() copy the resulting origin and sizes back to
// the bars. The clip view exists only from awakeFromNib() on; a document set earlier waits in
// _pendingDocumentView.
KVCenteredScrollView::KVCenteredScrollView(QWidget* parent) : QAbstractScrollArea(parent) {}

void KVCenteredScrollView::awakeFromNib() {
    if (_clipView)
        return;
    QWidget* document = _pendingDocumentView;
    _clipView = new KVCenteredClipView;
    setViewport(_clipView); // the scroll view owns it
    // Connected before the document is handed over, so that its first centring already sets the
    // bars.
    connect(_clipView, &KVCenteredClipView::boundsChanged, this,
            &KVCenteredScrollView::updateScrollBars);
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            // Both values go in together; a centred axis has its bar at 0, and the clip view's
            // constraint turns that back into the negative origin.
            _clipView->scrollToPoint(pf::Point(float(horizontalScrollBar()->value()),
                                               float(verticalScrollBar()->value())));
        });
    _clipView->setDocumentView(document);
    _pendingDocumentView = nullptr;
}

void KVCenteredScrollView::setDocumentView(QWidget* view) {
    if (!_clipView) {
        _pendingDocumentView = view;
        if (view)
            view->setParent(this);
        return;
    }
    _clipView->setDocumentView(view);
}

QWidget* KVCenteredScrollView::documentView() const {
    return _clipView ? _clipView->documentView() : _pendingDocumentView;
}

void KVCenteredScrollView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // A scroll area receives its viewport's resize events here, so the recentring is asked for
    // explicitly.
    if (_clipView)
        _clipView->centerDocument();
}

void KVCenteredScrollView::scrollContentsBy(int, int) {
    // The clip view places the document itself.
}

void KVCenteredScrollView::updateScrollBars() {
    const pf::Size document = _clipView->documentSize();
    const pf::Size visible = _clipView->visibleSize();
    const pf::Point origin = _clipView->boundsOrigin();
    const struct {
        QScrollBar* bar;
        float overhang, page, value;
    } axes[] = {{horizontalScrollBar(), document.width - visible.width, visible.width, origin.x},
                {verticalScrollBar(), document.height - visible.height, visible.height,
                 origin.y}};
    for (const auto& axis : axes) {
        // Without the blocker setValue() would scroll the clip view again from within its own
        // notification.
        const QSignalBlocker quiet(axis.bar);
        // Document 1000, visible 400 gives the range 0 to 600; a document of 300 gives -100, held
        // at 0.
        axis.bar->setRange(0, std::max(0, int(axis.overhang)));
        axis.bar->setPageStep(std::max(1, int(axis.page)));
        axis.bar->setValue(std::max(0, int(axis.value)));
    }
}
