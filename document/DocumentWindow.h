// The window of one drawing: the canvas with its scroll bars and status line, and the menu bar.
#pragma once

#include <QMainWindow>

#include <memory>

class plView;

namespace pw {
class ShellDocument;
}

class DocumentWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit DocumentWindow(QWidget* parent = nullptr);
    ~DocumentWindow() override;

    plView& canvas() const { return *_canvas; }

private:
    std::unique_ptr<pw::ShellDocument> _document;
    plView* _canvas;
};
