// KvViewHeader: the bar over one section of a collapsible view list, with disclosure triangle,
// bold title and close button, that can be dragged onto another header to reorder sections.
#pragma once

#include "inspector/controls/CTGradient.h"

#include <QPointer>
#include <QWidget>

class KVViewListView;
class QAbstractButton;
class QLabel;
class QMimeData;
class QToolButton;

// The background is the header's gradient, lighter at the top, framed by light grey lines at
// the top and bottom edges; while another header of the same list is dragged over it a black bar
// across its top shows where the dragged section would go.
//
// Drags carry the MIME type "application/x-plotwright-view-header" with no data: the header that
// receives one knows the dragged header as the drag's source, and takes it only when it is
// another header of its own list. Files and drags from anywhere else are refused.
class KvViewHeader : public QWidget {
    Q_OBJECT

public:
    static const QString PasteboardType;

    static float defaultHeaderHeight() { return 18.0f; }

    // A header of that geometry: unifiedNormalGradient, empty title, close button hidden, no
    // delegate.
    explicit KvViewHeader(const QRect& frame, QWidget* parent = nullptr);

    void setCloseButtonTag(int tag) { _closeButtonTag = tag; }
    int closeButtonTag() const { return _closeButtonTag; }
    // Shows (true) or hides the close button.
    void setCloseButton(bool shown);
    // 1: unifiedSelectedGradient; any other: unifiedNormalGradient.
    void setHeaderStyle(int style);
    const CTGradient& gradient() const { return _gradient; }
    // The list the header belongs to; not owned.
    void setDelegate(KVViewListView* delegate) { _delegate = delegate; }
    KVViewListView* delegate() const { return _delegate; }
    QAbstractButton* disclosureButton() const;
    QAbstractButton* closeButton() const;
    void setStringValue(const QString& title);
    QString stringValue() const;
    bool isDragging() const { return _dragging; }

    // The picture a drag of this header shows: the title in a rounded, light grey label.
    QImage dragImage() const;

    // The drop side, from the drag's source and data (the drag events call these).
    Qt::DropAction draggingEntered(QObject* source, const QMimeData* data);
    bool performDragOperation(QObject* source, const QMimeData* data);
    void draggingExited();
    void concludeDragOperation();

public Q_SLOTS:
    // Tells the delegate the disclosure button changed.
    void disclose();

Q_SIGNALS:
    void closeButtonClicked(int tag);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The dragged header when `source` is another header of this header's list.
    KvViewHeader* headerOfMyList(QObject* source) const;
    void startDrag(const QPoint& at);

    CTGradient _gradient;
    QAbstractButton* _disclosure;
    QLabel* _textField;
    QToolButton* _stop;
    QPointer<KVViewListView> _delegate;
    bool _dragging = false;
    int _closeButtonTag = 0;
    QPoint _pressPoint;
};
