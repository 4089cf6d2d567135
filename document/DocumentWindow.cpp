// The window of one drawing.
#include "document/DocumentWindow.h"

#include "document/PhotoBrowserCommands.h"
#include "document/ShellDocument.h"

#include "canvas/CanvasPane.h"
#include "canvas/plView.h"
#include "platform/commands/CommandRouter.h"
#include "platform/services/Localization.h"

#include <QApplication>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>

DocumentWindow::DocumentWindow(QWidget* parent)
    : QMainWindow(parent), _document(std::make_unique<pw::ShellDocument>()),
      _photoBrowserCommands(std::make_unique<pw::PhotoBrowserCommands>()),
      _commandRouter(new pf::CommandRouter(this)) {
    setWindowTitle(pf::localizedString("Untitled"));
    buildMenus();

    auto* pane = new pw::CanvasPane(*_document, {}, this);
    _canvas = &pane->canvas();
    setCentralWidget(pane);
    // Settle the window's minimum size before it has a platform window: platforms that cannot
    // take size hints (the offscreen one) would warn when it is set at show time.
    layout()->activate();
    _canvas->awakeFromNib();
}

void DocumentWindow::buildMenus() {
    auto* fileMenu = menuBar()->addMenu(pf::localizedString("File"));
    fileMenu->addAction(pf::localizedString("Quit"), QKeySequence::Quit, qApp, &QApplication::quit);
    // The browser belongs to the application; its command sits at the end of the chain.
    _commandRouter->setResponder(pf::CommandRouter::Place::Application,
                                 _photoBrowserCommands.get());
    auto* windowMenu = menuBar()->addMenu(pf::localizedString("Window"));
    _commandRouter->addMenuItem(windowMenu,
                                windowMenu->addAction(pf::localizedString("Show Flickr Browser")),
                                "showHideFlickr:");
}

DocumentWindow::~DocumentWindow() {
    _commandRouter->setResponder(pf::CommandRouter::Place::Application, nullptr);
    // The canvas goes before the document it shows.
    delete takeCentralWidget();
}
