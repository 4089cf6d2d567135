// The Qt application that fonts and widgets need; Google Benchmark's own main makes none.
#pragma once

#include <QCoreApplication>
#include <QGuiApplication>

namespace pwbench {

// Makes one offscreen application of type `App` (QGuiApplication, or QApplication for widgets)
// for the life of the process, unless one exists.
template <class App = QGuiApplication> void ensureApplication() {
    static int argc = 1;
    static char name[] = "plotwright-bench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new App(argc, argv);
    }
}

} // namespace pwbench
