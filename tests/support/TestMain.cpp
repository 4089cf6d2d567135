// Entry point of every test program: a Qt application on the offscreen platform, the program's
// own process set-up, then GoogleTest.
#include "model/core/ProcessInitialiser.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Each test process keeps its user settings and files in a folder of its own: tests running
    // side by side would otherwise read each other's (and the user's own) inspector counts and
    // places. Qt's test mode puts them under the home folder whatever XDG_CONFIG_HOME says, so
    // home is that folder too. Static, so that it outlives the shared defaults, which write
    // themselves out at exit.
    static const QTemporaryDir settings;
    if (settings.isValid()) {
        qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
        qputenv("HOME", settings.path().toLocal8Bit());
    }
    QApplication app(argc, argv);
    pw::initialiseProcess();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
