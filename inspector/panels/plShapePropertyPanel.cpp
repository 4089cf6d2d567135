// The shape parameter panel fitted to its view.
#include "inspector/panels/plShapePropertyPanel.h"

#include <QWidget>

void plShapePropertyPanel::setView(QWidget* view) {
    if (_view && _view != view)
        _view->hide();
    _view = view;
    if (!view)
        return;
    view->setParent(_panel);
    view->move(0, 0);
    view->show();
    // A top-level resize keeps the frame's top-left corner: the decoration stays, the content
    // takes the view's size.
    _panel->resize(view->size());
}
