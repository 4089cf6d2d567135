// KVCenteredScrollView: a scroll view whose document stays centred where it is smaller than
// the visible area.
#pragma once

#include <QAbstractScrollArea>

class KVCenteredClipView;

// Its visible area is a KVCenteredClipView, which positions the document; the scroll bars show
// and set the clip view's origin. Scrolling stays within the document on whole points.
class KVCenteredScrollView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit KVCenteredScrollView(QWidget* parent = nullptr);

    // Puts a KVCenteredClipView in place of the plain visible area, keeping the document view.
    void awakeFromNib();
    void setDocumentView(QWidget* view);
    QWidget* documentView() const;
    KVCenteredClipView* clipView() const { return _clipView; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateScrollBars();

    KVCenteredClipView* _clipView = nullptr;
    QWidget* _pendingDocumentView = nullptr; // set before awakeFromNib
};
