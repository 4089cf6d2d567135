// The whole program started as main() does, for benchmarks of what a user does in its window.
#pragma once

#include "bench/BenchApplication.h"

#include "document/MyDocument.h"
#include "program/ProgramStart.h"
#include "platform/document/DocumentController.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

namespace pwbench {

// The front drawing's window, shown active at `width` × `height`. The program starts once per
// process, with settings of this run's own, apart from the user's.
inline MyDocument& programFrontWindow(int width, int height) {
    static const QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    ensureApplication<QApplication>();
    static pw::ProgramStart* program = new pw::ProgramStart;
    program->openFirstWindow();
    auto& document = static_cast<MyDocument&>(*program->documents().documents().back());
    QWidget& window = *document.window();
    window.resize(width, height);
    window.show();
    window.activateWindow();
    (void)QTest::qWaitForWindowActive(&window);
    return document;
}

} // namespace pwbench
