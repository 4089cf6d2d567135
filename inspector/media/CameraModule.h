// CameraModule: the system's camera and sounds, from a module loaded on demand.
#pragma once

#include "inspector/media/CameraBackend.h"
#include "inspector/media/SoundPlayer.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace pw {

// What plotwright-camera.so gives. The media libraries weigh on every start of the program, and
// only the camera window needs them: they come in with the module when it is first shown.
struct CameraModule {
    std::unique_ptr<CameraBackend> (*camera)();
    // The sound of `wav`, kept as the file `name`.wav while it is played.
    std::unique_ptr<SoundPlayer> (*sound)(const QString& name, const QByteArray& wav);
};

// The module at `path`, loaded now and kept until the program ends. Where it cannot be loaded
// (the reason is logged), a camera that says so at each start and sounds that are not heard.
CameraModule loadCameraModule(const QString& path);
// The module beside the program (or in the build tree, for the tests), loaded on first call.
const CameraModule& cameraModule();

} // namespace pw
