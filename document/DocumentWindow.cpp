// The window of one drawing.
#include "document/DocumentWindow.h"

#include "canvas/CanvasWidget.h"
#include "platform/services/Localization.h"

#include <QApplication>
#include <QLayout>
#include <QMenuBar>
#include <QScrollArea>

DocumentWindow::DocumentWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(pf::localizedString("Untitled"));
    auto* fileMenu = menuBar()->addMenu(pf::localizedString("File"));
    fileMenu->addAction(pf::localizedString("Quit"), QKeySequence::Quit, qApp, &QApplication::quit);

    auto* scroller = new QScrollArea(this);
    // The canvas grows with the window beyond its minimum, so the desk fills the view.
    scroller->setWidgetResizable(true);
    scroller->setAlignment(Qt::AlignCenter);
    scroller->setWidget(new CanvasWidget(scroller));
    setCentralWidget(scroller);
    resize(900, 700);
    // Settle the window's minimum size before it has a platform window: platforms that cannot
    // take size hints (the offscreen one) would warn when it is set at show time.
    layout()->activate();
}
