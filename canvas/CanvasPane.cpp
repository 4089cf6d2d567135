// The canvas pane's layout.
#include "canvas/CanvasPane.h"

#include "canvas/CanvasScroller.h"
#include "canvas/plView.h"
#include "canvas/plZoomButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace pw {

CanvasPane::CanvasPane(CanvasDocument& document, const CanvasToolFactory& makeTools,
                       QWidget* parent)
    : QWidget(parent), _canvas(new plView(document, makeTools, this)),
      _verticalScroller(new CanvasScroller(Qt::Vertical, this)),
      _horizontalScroller(new CanvasScroller(Qt::Horizontal, this)), _statusLine(new QLabel(this)),
      _zoomMenu(new plZoomButton(this)) {
    _statusLine->setTextFormat(Qt::RichText);
    _statusLine->setContentsMargins(6, 2, 6, 2);
    // The line is as tall as a line of text whatever it shows, and as wide as the pane lets it:
    // a message never resizes the canvas (which would close an open text editor).
    _statusLine->setText(QStringLiteral("Xg"));
    _statusLine->setFixedHeight(_statusLine->sizeHint().height());
    _statusLine->clear();
    _statusLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(_canvas, 0, 0);
    grid->addWidget(_verticalScroller, 0, 1);
    grid->addWidget(_horizontalScroller, 1, 0);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(_zoomMenu);
    bottom->addWidget(_statusLine, 1);
    grid->addLayout(bottom, 2, 0, 1, 2);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);
    _canvas->setOutlets(_verticalScroller, _horizontalScroller, _statusLine);
    _canvas->setZoomMenu(_zoomMenu);
    setFocusProxy(_canvas);
}

} // namespace pw
