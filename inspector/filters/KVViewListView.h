// KVViewListView: a vertical list of collapsible sections, each a header bar over a view.
#pragma once

#include "document/panels/ViewListDragDelegate.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class KvViewHeader;

// Sections are laid out top down by arithmetic, not by a layout: headers 18 points high
// overlapping by one point, the first one point above the top; an open section's view follows
// its header at its own size, a closed one's is hidden and takes no room. The list's height is
// the bottom of its last header or open view; its width the widest of its own and its views'.
//
// Headers are the list's own. Views are the caller's: the list shows them as its children and
// hides them when they leave; the caller deletes them (the list deletes those still its
// children when it goes). Headers that leave go by deleteLater, so a rebuild may be started from
// inside a header's own button or drag.
//
// While a control of the list holds the mouse (from a press on any of its widgets to the next
// release anywhere, or a header drag) isTrackingMouse() is true; mouseTrackingEnded() follows
// once the release has been handled. Owners that rebuild the list from model changes wait for
// it, so that no control is replaced under the user's pointer.
class KVViewListView : public QWidget {
    Q_OBJECT

public:
    // One section as the caller describes it. An entry without a view or without a title is
    // skipped (and takes no index).
    struct Entry {
        QWidget* view = nullptr;
        std::optional<QString> title;
        bool open = false;
        bool closeButton = false;
    };
    // One section as the list keeps it: its index is its header's close-button tag.
    struct Section {
        QPointer<KvViewHeader> header;
        QPointer<QWidget> view;
        bool open = false;
        QString title;
        bool closeButton = false; // kept so that appendView keeps the buttons it found
    };

    explicit KVViewListView(QWidget* parent = nullptr);
    ~KVViewListView() override;

    // Not owned.
    void setDragDelegate(pw::ViewListDragDelegate* delegate) { _dragDelegate = delegate; }
    pw::ViewListDragDelegate* dragDelegate() const { return _dragDelegate; }
    // Given to headers built from now on (1: the selected gradient).
    void setHeaderStyle(int style) { _headerViewStyle = style; }
    int headerStyle() const { return _headerViewStyle; }

    // Replaces every section by the entries' (the rebuild): the list takes the origin (0, 0),
    // the widest width and the height of the sections.
    void setCollapsableSubviews(const std::vector<Entry>& entries);
    const std::vector<Section>& collapsableSubviews() const { return _collapsableSubviews; }
    // Takes every section out (headers go, views are hidden).
    void removeAllSubviews();
    // Lays the sections out again from their open states; the list keeps its origin and width.
    void updateViewStatus();
    // Rebuilds with the current sections and one more.
    void appendView(const Entry& entry);
    // Sets the width and gives every header that width; views keep their size.
    void setFrameSize(const QSize& size);

    // Header delegate: the disclosure button of `header` changed.
    void disclose(KvViewHeader& header);
    // Header delegate: `dragged` was dropped on `target`.
    void dragHeader(KvViewHeader& dragged, KvViewHeader& target);
    // The close button tagged `tag` was clicked: the drag delegate hears of it.
    void closeAction(int tag);
    // Passed on to the drag delegate.
    void kvListViewDragMove(unsigned from, unsigned before);

    bool isTrackingMouse() const { return _mouseHeld || _headerDragging; }
    // A header's drag runs between these two calls.
    void beginHeaderDrag();
    void endHeaderDrag();

Q_SIGNALS:
    void mouseTrackingEnded();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void retireHeader(KvViewHeader* header);
    void queueEndOfTracking();
    void finishMouseTracking(unsigned pressCount);

    std::vector<Section> _collapsableSubviews;
    int _headerViewStyle = 0;
    pw::ViewListDragDelegate* _dragDelegate = nullptr;
    bool _mouseHeld = false;
    bool _headerDragging = false;
    unsigned _pressCount = 0;
    // Headers taken out during a header drag: the dragged one is still running its drag.
    std::vector<QPointer<KvViewHeader>> _retiredHeaders;
};
