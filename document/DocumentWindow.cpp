// The window of one drawing.
#include "document/DocumentWindow.h"

#include <QApplication>
#include <QMenuBar>
#include <QScrollArea>

DocumentWindow::DocumentWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(tr("Untitled"));
    auto* fileMenu = menuBar()->addMenu(tr("File"));
    fileMenu->addAction(tr("Quit"), QKeySequence::Quit, qApp, &QApplication::quit);
    setCentralWidget(new QScrollArea(this));
    resize(900, 700);
}
