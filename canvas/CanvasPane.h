// CanvasPane: the canvas with its two scroll bars and its status line, as a window shows them.
#pragma once

#include "canvas/CanvasTools.h"

#include <QWidget>

class QLabel;
class plView;
class plZoomButton;

namespace pw {

class CanvasDocument;
class CanvasScroller;

// The canvas fills the pane but for a vertical scroll bar on its right, a horizontal one under
// it and, at the bottom, the zoom control and the status line; zooming changes the viewport's
// scale, never the size of a widget.
class CanvasPane : public QWidget {
    Q_OBJECT

public:
    explicit CanvasPane(CanvasDocument& document, const CanvasToolFactory& makeTools = {},
                        QWidget* parent = nullptr);

    plView& canvas() const { return *_canvas; }
    CanvasScroller& verticalScroller() const { return *_verticalScroller; }
    CanvasScroller& horizontalScroller() const { return *_horizontalScroller; }
    QLabel& statusLine() const { return *_statusLine; }
    plZoomButton& zoomMenu() const { return *_zoomMenu; }

private:
    plView* _canvas;
    CanvasScroller* _verticalScroller;
    CanvasScroller* _horizontalScroller;
    QLabel* _statusLine;
    plZoomButton* _zoomMenu;
};

} // namespace pw
