// plotwright-camera.so: the camera and sounds through Qt Multimedia, which the program loads on
// demand.
#include "inspector/media/CameraModule.h"
#include "inspector/media/QtCameraBackend.h"
#include "inspector/media/QtSoundPlayer.h"

extern "C" __attribute__((visibility("default"))) const pw::CameraModule* plotwrightCameraModule() {
    static const pw::CameraModule module{
        [] { return std::unique_ptr<pw::CameraBackend>(std::make_unique<pw::QtCameraBackend>()); },
        [](const QString& name, const QByteArray& wav) {
            return std::unique_ptr<pw::SoundPlayer>(std::make_unique<pw::QtSoundPlayer>(name, wav));
        }};
    return &module;
}
