// plShapePropertyPanel: fits the shape parameter panel around the view it shows.
#pragma once

class QWidget;

// The panel shows one parameter view at a time as its content. Changing the view resizes the
// panel to it and keeps the panel's top edge (and left edge) where they were.
class plShapePropertyPanel {
public:
    // `panel` is the top-level window; not owned.
    explicit plShapePropertyPanel(QWidget* panel) : _panel(panel) {}

    // `view` (a child of the panel) becomes the content, the previous one is hidden, and the
    // window's content takes the view's size.
    void setView(QWidget* view);
    QWidget* view() const { return _view; }

private:
    QWidget* _panel;
    QWidget* _view = nullptr;
};
