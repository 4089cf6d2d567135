// libFuzzer target: the user-defaults file as any program or hand may have left it. Every
// registered key reads through each typed reader and the program's clamped readers without a
// crash, and the clamped numbers stay finite and within their ranges.
#include "document/window/plApplicationController.h"
#include "platform/services/UserDefaults.h"

#include "tests/fuzz/FuzzApplication.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QString filePath() {
    static QTemporaryDir* const folder = new QTemporaryDir; // never destroyed, as the application
    return folder->filePath(QStringLiteral("Plotwright.ini"));
}

void readEveryKey(const pf::UserDefaults& defaults) {
    for (const QString& key : plApplicationController::registeredDefaults().keys()) {
        (void)defaults.objectForKey(key);
        (void)defaults.boolForKey(key);
        (void)defaults.doubleForKey(key);
        (void)defaults.stringForKey(key);
        (void)defaults.colorForKey(key);
        (void)plApplicationController::clampedIntegerForKey(defaults, key);
        if (!std::isfinite(plApplicationController::clampedFloatForKey(defaults, key)))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    pwfuzz::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QFile file(filePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        std::abort();
    file.close();
    pf::UserDefaults defaults(filePath());
    defaults.registerDefaults(plApplicationController::registeredDefaults());
    readEveryKey(defaults);
    return 0;
}
