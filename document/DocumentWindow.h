// The window of one drawing: the canvas with its scroll bars and status line, and the menu bar
// whose commands go through the window's command router.
#pragma once

#include <QMainWindow>

#include <memory>

class plView;

namespace pf {
class CommandRouter;
}

namespace pw {
class PhotoBrowserCommands;
class ShellDocument;
}

class DocumentWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit DocumentWindow(QWidget* parent = nullptr);
    ~DocumentWindow() override;

    plView& canvas() const { return *_canvas; }
    pf::CommandRouter& commandRouter() const { return *_commandRouter; }

private:
    void buildMenus();

    std::unique_ptr<pw::ShellDocument> _document;
    std::unique_ptr<pw::PhotoBrowserCommands> _photoBrowserCommands;
    pf::CommandRouter* _commandRouter;
    plView* _canvas;
};
