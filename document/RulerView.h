// RulerView: a plain ruler beside the canvas, marking every inch of the document with a tick.
#pragma once

#include "canvas/CanvasRuler.h"

#include <QWidget>

namespace pw {

// Stands in until the full ruler (units, guides dragged out of it) exists: it follows the
// canvas's viewport and the pointer, nothing more. 18 pixels thick.
class RulerView : public QWidget, public CanvasRuler {
    Q_OBJECT

public:
    static constexpr int Thickness = 18;

    explicit RulerView(int orientation, QWidget* parent = nullptr);

    int orientation() const { return _orientation; }
    void setOrientation(int orientation) override;
    void setViewportTransformation(const pf::AffineTransform& transform) override;
    void setMouseCursor(pf::Point point) override;
    void setNeedsDisplay(bool flag) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int _orientation; // 1 vertical, 0 horizontal
    pf::AffineTransform _transform;
    pf::Point _mouse{-1e9f, -1e9f};
};

} // namespace pw
