// The window of one drawing.
#include "document/DocumentWindow.h"

#include "document/ShellDocument.h"

#include "canvas/CanvasPane.h"
#include "canvas/plView.h"
#include "platform/services/Localization.h"

#include <QApplication>
#include <QLayout>
#include <QMenuBar>

DocumentWindow::DocumentWindow(QWidget* parent)
    : QMainWindow(parent), _document(std::make_unique<pw::ShellDocument>()) {
    setWindowTitle(pf::localizedString("Untitled"));
    auto* fileMenu = menuBar()->addMenu(pf::localizedString("File"));
    fileMenu->addAction(pf::localizedString("Quit"), QKeySequence::Quit, qApp, &QApplication::quit);

    auto* pane = new pw::CanvasPane(*_document, {}, this);
    _canvas = &pane->canvas();
    setCentralWidget(pane);
    // Settle the window's minimum size before it has a platform window: platforms that cannot
    // take size hints (the offscreen one) would warn when it is set at show time.
    layout()->activate();
    _canvas->awakeFromNib();
}

DocumentWindow::~DocumentWindow() {
    // The canvas goes before the document it shows.
    delete takeCentralWidget();
}
