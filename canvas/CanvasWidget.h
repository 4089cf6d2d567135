// The drawing's canvas: a US Letter page on a grey desk, drawn through the platform graphics
// context into a cached image that the widget shows.
#pragma once

#include "platform/graphics/Image.h"
#include "platform/graphics/Size.h"

#include <QWidget>

class CanvasWidget : public QWidget {
    Q_OBJECT
public:
    // US Letter in points.
    static constexpr pf::Size PageSize{612.0f, 792.0f};
    // Desk shown around the page on every side, in points.
    static constexpr int DeskMargin = 40;

    explicit CanvasWidget(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // The cached drawing (device pixels at the widget's pixel ratio), rebuilt when the size or
    // the pixel ratio changed since the last paint.
    const pf::Image& renderedImage();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The page's rectangle in widget coordinates (y down, one unit per point): centred when
    // the widget is larger than page and margins.
    QRect pageRect() const;
    void render();

    pf::Image _image; // invariant: drawn for _renderedSize at _renderedRatio
    QSize _renderedSize;
    qreal _renderedRatio = 0.0;
};
