// Plotwright's entry point: one application, one untitled drawing window.
#include "document/DocumentWindow.h"
#include "photobrowser/Snapgrove.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Plotwright");
    QApplication::setApplicationVersion(Snapgrove::version());
    DocumentWindow window;
    window.show();
    return QApplication::exec();
}
