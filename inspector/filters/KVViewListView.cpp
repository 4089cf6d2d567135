// The collapsible view list: rebuild, relayout, disclosure, closing, reordering, mouse tracking.
#include "inspector/filters/KVViewListView.h"

#include "inspector/filters/KvViewHeader.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>

#include <algorithm>

namespace {

// Keeps a list of header and view pairs placed by a running y, and reports when the mouse is let
// go. A rebuild retires the old headers, makes new ones and records the sections; disclosure
// changes a section's open flag and lays out the same sections again. Closing and reordering
// change nothing here: they go to the drag delegate as section indexes. Presses, releases and
// header drags share _mouseHeld, _headerDragging and _pressCount, from which a queued call decides
// whether tracking has ended.
const int HeaderHeight = int(KvViewHeader::defaultHeaderHeight());

} // namespace

KVViewListView::KVViewListView(QWidget* parent) : QWidget(parent) {
    // Filters the whole application, since the release that ends a press may land outside the
    // list. Qt drops the filter when the list is destroyed.
    qApp->installEventFilter(this);
}

KVViewListView::~KVViewListView() = default;

void KVViewListView::setCollapsableSubviews(const std::vector<Entry>& entries) {
    const int boundsWidth = width();
    removeAllSubviews();
    int widest = width();
    // With headers 18 high, an open view of 40 and then a closed section: header at -1, view at
    // 16, second header at 56, y ends at 73 and the list is 74 high.
    int y = -1;
    int index = 0;
    for (const Entry& entry : entries) {
        if (!entry.view || !entry.title)
            continue;
        auto* header = new KvViewHeader(QRect(0, y, boundsWidth, HeaderHeight), this);
        header->setHeaderStyle(_headerViewStyle);
        header->setStringValue(*entry.title);
        header->setDelegate(this);
        header->disclosureButton()->setChecked(entry.open);
        header->setCloseButton(entry.closeButton);
        // The tag counts accepted entries, so it equals the section's index even after skipped
        // ones.
        header->setCloseButtonTag(index);
        connect(header, &KvViewHeader::closeButtonClicked, this, &KVViewListView::closeAction);
        header->show();
        y += HeaderHeight - 1; // headers overlap by one point

        QWidget* view = entry.view;
        widest = std::max(widest, view->width());
        if (view->parentWidget() != this)
            view->setParent(this);
        view->move(0, y);
        if (entry.open) {
            y += view->height();
            view->show();
        } else {
            view->hide();
        }
        _collapsableSubviews.push_back({header, view, entry.open, *entry.title, entry.closeButton});
        ++index;
    }
    move(0, 0);
    // The sections are recorded by now, so this also widens the headers, which were made at the
    // old width.
    setFrameSize(QSize(widest, y + 1));
    update();
}

void KVViewListView::removeAllSubviews() {
    for (const Section& section : _collapsableSubviews) {
        if (section.header)
            retireHeader(section.header);
        if (section.view)
            section.view->hide();
    }
    _collapsableSubviews.clear();
}

void KVViewListView::retireHeader(KvViewHeader* header) {
    header->hide();
    header->setDelegate(nullptr);
    // A retired header's tag may no longer match a section, so its close button must not reach
    // closeAction.
    disconnect(header, nullptr, this, nullptr);
    if (_headerDragging)
        _retiredHeaders.emplace_back(header);
    else
        header->deleteLater();
}

void KVViewListView::updateViewStatus() {
    int y = -1;
    for (const Section& section : _collapsableSubviews) {
        if (!section.header || !section.view)
            continue;
        section.header->move(0, y);
        y += section.header->height() - 1;
        if (section.open) {
            section.view->move(0, y);
            y += section.view->height();
            section.view->show();
        } else {
            section.view->hide();
        }
    }
    resize(width(), y + 1);
    update();
}

void KVViewListView::appendView(const Entry& entry) {
    // Copied first, because removeAllSubviews clears the sections. One whose view was deleted
    // meanwhile is skipped by the rebuild, and later indexes move down.
    std::vector<Entry> entries;
    for (const Section& section : _collapsableSubviews)
        entries.push_back({section.view, section.title, section.open, section.closeButton});
    removeAllSubviews();
    entries.push_back(entry);
    setCollapsableSubviews(entries);
}

void KVViewListView::setFrameSize(const QSize& size) {
    resize(size);
    // Qt holds back the resize event of a hidden widget until it is shown, so the headers are
    // sized here too.
    for (const Section& section : _collapsableSubviews)
        if (section.header)
            section.header->resize(size.width(), section.header->height());
}

void KVViewListView::resizeEvent(QResizeEvent*) {
    for (const Section& section : _collapsableSubviews)
        if (section.header && section.header->width() != width())
            section.header->resize(width(), section.header->height());
}

void KVViewListView::disclose(KvViewHeader& header) {
    for (Section& section : _collapsableSubviews)
        if (section.header == &header)
            section.open = header.disclosureButton()->isChecked();
    updateViewStatus();
}

void KVViewListView::dragHeader(KvViewHeader& dragged, KvViewHeader& target) {
    // Both positions are found before the delegate is told, as it may rebuild the list during the
    // call.
    std::optional<unsigned> from, to;
    for (unsigned index = 0; index < _collapsableSubviews.size(); ++index) {
        if (_collapsableSubviews[index].header == &dragged)
            from = index;
        if (_collapsableSubviews[index].header == &target)
            to = index;
    }
    if (!from || !to)
        return;
    kvListViewDragMove(*from, *to);
    updateViewStatus();
}

void KVViewListView::closeAction(int tag) {
    // A negative tag would turn into a huge index in the cast.
    if (_dragDelegate && tag >= 0)
        _dragDelegate->kvListViewCloseView(unsigned(tag));
}

void KVViewListView::kvListViewDragMove(unsigned from, unsigned before) {
    if (_dragDelegate)
        _dragDelegate->kvListViewDragMove(from, before);
}

void KVViewListView::beginHeaderDrag() {
    _headerDragging = true;
}

void KVViewListView::endHeaderDrag() {
    _headerDragging = false;
    for (const QPointer<KvViewHeader>& header : _retiredHeaders)
        if (header)
            header->deleteLater();
    _retiredHeaders.clear();
    // The drag took the button's release: tracking ends with the drag.
    _mouseHeld = true;
    queueEndOfTracking();
}

void KVViewListView::queueEndOfTracking() {
    const unsigned pressCount = _pressCount;
    // With the list as context, the call is dropped if the list is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, pressCount] { finishMouseTracking(pressCount); }, Qt::QueuedConnection);
}

bool KVViewListView::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (auto* widget = qobject_cast<QWidget*>(watched);
            widget && (widget == this || isAncestorOf(widget))) {
            _mouseHeld = true;
            ++_pressCount;
        }
        break;
    case QEvent::MouseButtonRelease:
        // Ends once the release has been handled, so that what the control does on release
        // (the end of a slider's drag) still finds the list as it was.
        if (_mouseHeld)
            queueEndOfTracking();
        // One release can pass here more than once, for the window and for the widget. The first
        // queued call clears _mouseHeld and the others then return.
        break;
    default:
        break;
    }
    // The filter just watches; the event goes on to its receiver.
    return false;
}

void KVViewListView::finishMouseTracking(unsigned pressCount) {
    // A press since the release holds the mouse again.
    if (!_mouseHeld || _headerDragging || pressCount != _pressCount)
        return;
    _mouseHeld = false;
    Q_EMIT mouseTrackingEnded();
}
