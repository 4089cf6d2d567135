// kvGradientControl: previews the inspector style's gradient and drags its start and end points.
#pragma once

#include "canvas/GestureUndoGroup.h"
#include "model/core/Observer.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Point.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class MyDocument;

// The points are in unit coordinates of the preview (0 to 1 on each axis, y down, as the view
// shows them): colour 1 lies under the start knob. Pressing picks the nearer knob (the end knob
// on a tie) for the whole drag; each move sets that point, clamped to the preview, on the
// document's inspector style, and the drag is one undo step. A click without a move changes
// nothing.
class kvGradientControl : public QWidget, public pw::Observer {
    Q_OBJECT

public:
    explicit kvGradientControl(QWidget* parent = nullptr);
    ~kvGradientControl() override;

    void setDocument(MyDocument* document);

    const pf::Color& gradientColor1() const { return _gradientColor1; }
    const pf::Color& gradientColor2() const { return _gradientColor2; }
    pf::Point gradientStartPoint() const { return _gradientStartPoint; }
    pf::Point gradientEndPoint() const { return _gradientEndPoint; }
    int gradientType() const { return _gradientType; }

    // The unit point of a widget position, clamped first to at most 1 and then to at least 0.
    pf::Point unitPoint(QPointF position) const;
    // The pixel of a unit point.
    QPointF pixelOf(pf::Point point) const;

    void observeValueForKeyPath(QStringView keyPath, pw::Observable& object,
                                const pw::Change& change, void* context) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRectF previewRect() const;
    void reload();
    void detach();
    void endDrag();

    pf::Color _gradientColor1 = pf::Color::black();
    pf::Color _gradientColor2 = pf::Color::white();
    pf::Point _gradientStartPoint;
    pf::Point _gradientEndPoint;
    int _gradientType = 0;
    QPointer<MyDocument> _document;
    bool _observing = false;
    std::optional<const char16_t*> _draggedKey;       // during a drag
    std::unique_ptr<pw::GestureUndoGroup> _dragGroup; // from the first move to the release
};
