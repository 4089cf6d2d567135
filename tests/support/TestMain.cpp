// Entry point of every test program: a Qt application on the offscreen platform (or on an X
// server of its own, when its registration asks for one), the program's own process set-up, then
// GoogleTest.
#include "model/core/ProcessInitialiser.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

// A test registered to run on an X server of its own names, in PW_TEST_X_SERVER, the script
// that starts one: the program starts again through it, without the request.
void restartOnOwnXServer(char** argv) {
    const QByteArray script = qgetenv("PW_TEST_X_SERVER");
    if (script.isEmpty())
        return;
    qunsetenv("PW_TEST_X_SERVER");
    std::vector<char*> arguments{const_cast<char*>(script.constData())};
    for (char** argument = argv; *argument; ++argument)
        arguments.push_back(*argument);
    arguments.push_back(nullptr);
    execv(script.constData(), arguments.data());
    std::perror(script.constData());
    std::exit(1);
}

} // namespace

int main(int argc, char** argv) {
    restartOnOwnXServer(argv);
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
