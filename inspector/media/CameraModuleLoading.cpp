// The camera module, loaded when the camera window is first made.
#include "inspector/media/CameraModule.h"

#include "platform/services/Localization.h"
#include "platform/services/Logging.h"
#include "platform/services/ModuleLoading.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>

#include <dlfcn.h>

namespace pw {

namespace {

// Finds and loads the camera module on first request and keeps the result for later callers.
// loadCameraModule asks the library for its entry function and copies the two factories it
// returns. Without an entry it hands out factories for a black picture and silent sounds, so
// callers use the same interface either way.
constexpr const char* ModuleFile = "plotwright-camera.so";

// The camera without its module: a black picture, and at each start why there is none.
class UnloadedCamera : public CameraBackend {
public:
    QWidget* liveView() override {
        // The QPointer turns null when a parent deletes the label, so a later call makes a new
        // one.
        if (!_view) {
            _view = new QLabel;
            _view->setStyleSheet(QStringLiteral("background: black;"));
        }
        return _view;
    }
    void createSession(Listener) override { _session = true; }
    bool hasSession() const override { return _session; }
    // A text that is not empty means failure to the caller, in line with hasCamera staying false.
    QString startCamera() override {
        return pf::localizedString("The camera support could not be loaded");
    }
    void stopCamera() override {}
    bool hasCamera() const override { return false; }

private:
    QPointer<QLabel> _view;
    bool _session = false;
};

class UnheardSound : public SoundPlayer {
public:
    void play() override {}
};

CameraModule unloadedModule() {
    return {[] { return std::unique_ptr<CameraBackend>(std::make_unique<UnloadedCamera>()); },
            [](const QString&, const QByteArray&) {
                return std::unique_ptr<SoundPlayer>(std::make_unique<UnheardSound>());
            }};
}

QString modulePath() {
    const QString beside = QCoreApplication::applicationDirPath() + '/' + ModuleFile;
#ifdef PW_CAMERA_MODULE_BUILD_PATH
    // The build path is used just when no file lies beside the program, so an installed module
    // wins.
    if (!QFileInfo::exists(beside))
        return QStringLiteral(PW_CAMERA_MODULE_BUILD_PATH);
#endif
    return beside;
}

} // namespace

CameraModule loadCameraModule(const QString& path) {
    using Entry = const CameraModule* (*)();
    // Lazy: the camera binds only what it calls.
    QByteArray reason;
    const auto entry = reinterpret_cast<Entry>(
        pf::moduleEntry(QFile::encodeName(path), "plotwrightCameraModule", RTLD_LAZY, &reason));
    if (!entry) {
        pf::logMessage(QStringLiteral("No camera: %1").arg(QString::fromLocal8Bit(reason)));
        return unloadedModule();
    }
    return *entry();
}

const CameraModule& cameraModule() {
    // Initialised once, so a failed load is kept too and is not tried again.
    static const CameraModule module = loadCameraModule(modulePath());
    return module;
}

} // namespace pw
