// KVCenteredClipView: the visible area of a centred scroll view, which places its document.
#pragma once

#include "platform/graphics/Point.h"
#include "platform/graphics/Size.h"

#include <QPointer>
#include <QWidget>

// The scroll position (bounds origin, in the document's coordinates) obeys two rules per axis:
// where the document is smaller than the visible area the document sits in the middle (the
// origin is negative: equal margins, to the rounding); where it is larger the origin stays
// within 0 and the document's overhang, on whole points. The document view sits at minus the
// origin. Every change of the visible area's or the document's size recentres at once.
class KVCenteredClipView : public QWidget {
    Q_OBJECT

public:
    explicit KVCenteredClipView(QWidget* parent = nullptr);

    // The document view becomes a child of the clip view; nullptr removes it (not deleted).
    void setDocumentView(QWidget* view);
    QWidget* documentView() const { return _documentView; }
    pf::Point boundsOrigin() const { return _origin; }
    pf::Size documentSize() const;
    pf::Size visibleSize() const;

    // The origin used for a proposed one (roundf: halves away from zero, on floats).
    static pf::Point constrainScrollPoint(pf::Point proposed, pf::Size document, pf::Size visible);
    pf::Point constrainScrollPoint(pf::Point proposed) const;
    // Scrolls to the constrained point.
    void scrollToPoint(pf::Point proposed);
    // Recentres along each axis on which the document is smaller than the visible area.
    void centerDocument();

Q_SIGNALS:
    // The origin, the document's size or the visible size changed.
    void boundsChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<QWidget> _documentView;
    pf::Point _origin;
};
