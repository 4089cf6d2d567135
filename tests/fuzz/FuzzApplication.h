// The GUI application a fuzzer needs for fonts and images, made once and never destroyed.
#pragma once

#include <QGuiApplication>
#include <QtGlobal>

namespace pwfuzz {

// Starts the application on the offscreen platform (unless one is chosen). It is never
// destroyed: at exit its destructor would run after Qt's own thread storage is gone and crash
// a campaign that found nothing. Reachable from a static pointer, it is no leak either.
inline void startApplication(int* argc, char*** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication* const application = new QGuiApplication(*argc, *argv);
    (void)application;
}

} // namespace pwfuzz
