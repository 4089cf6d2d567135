// The GUI application a fuzzer needs for fonts and images, made once and never destroyed.
#pragma once

#include "document/MyDocument.h"
#include "document/window/plApplicationController.h"
#include "platform/services/UserDefaults.h"

#include <QApplication>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QtGlobal>

namespace pwfuzz {

// Starts the application on the offscreen platform (unless one is chosen). It is never
// destroyed: at exit its destructor would run after Qt's own thread storage is gone and crash
// a campaign that found nothing. Reachable from a static pointer, it is no leak either.
template <typename Application = QGuiApplication>
inline void startApplication(int* argc, char*** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static Application* const application = new Application(*argc, *argv);
    (void)application;
}

// The application with widgets and the program's controller, for a fuzzer that makes
// documents; settings and files go to the test folders, never the user's.
inline void startDocumentApplication(int* argc, char*** argv) {
    startApplication<QApplication>(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    plApplicationController::initialize(pf::UserDefaults::standardUserDefaults());
}

// A document with its window, as every drop and paste of the program meets one; made once and,
// like the application, never destroyed.
inline MyDocument& windowedDocument() {
    static MyDocument* const document = [] {
        auto* made = new MyDocument;
        made->makeWindowControllers();
        return made;
    }();
    return *document;
}

} // namespace pwfuzz
