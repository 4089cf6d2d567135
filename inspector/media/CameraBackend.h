// CameraBackend: the camera behind the capture panel: one session, a camera per showing.
#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace pw {

// One picture from the camera, converted to an image only when a snapshot takes it.
class CameraFrame {
public:
    virtual ~CameraFrame() = default;
    // The picture, top row first; null when it cannot be converted.
    virtual QImage toImage() const = 0;
};

// The panel makes the session once, then opens the default camera each time it is shown and
// releases it each time it is hidden. Frames and late errors may be reported on any thread.
class CameraBackend {
public:
    struct Listener {
        std::function<void(std::shared_ptr<const CameraFrame>)> frame;
        // A camera that failed after it was started.
        std::function<void(const QString&)> error;
    };

    virtual ~CameraBackend() = default;

    // The widget showing the session's live picture, made on first call; the caller places it
    // (and its parent owns it).
    virtual QWidget* liveView() = 0;
    // Makes the capture session, which from then on feeds liveView and `listener`. Called once.
    virtual void createSession(Listener listener) = 0;
    virtual bool hasSession() const = 0;
    // Opens the default camera into the session and starts it. Empty on success, else why it
    // could not ("No camera found", the camera's own error); no camera is kept then.
    virtual QString startCamera() = 0;
    // Stops the session and releases the camera; nothing without one.
    virtual void stopCamera() = 0;
    virtual bool hasCamera() const = 0;
};

} // namespace pw
