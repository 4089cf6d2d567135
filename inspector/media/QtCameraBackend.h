// QtCameraBackend: the system's default camera through Qt Multimedia.
#pragma once

#include "inspector/media/CameraBackend.h"

#include <QMetaObject>
#include <QPointer>

#include <memory>

class QCamera;
class QMediaCaptureSession;
class QVideoWidget;

namespace pw {

// One QMediaCaptureSession, kept from createSession on; a QCamera made at each start and
// deleted at each stop, so the device is free while the panel is hidden. The live view is a
// QVideoWidget whose sink also hands each frame to the listener (on the sink's thread).
class QtCameraBackend : public CameraBackend {
public:
    QtCameraBackend();
    ~QtCameraBackend() override;

    QWidget* liveView() override;
    void createSession(Listener listener) override;
    bool hasSession() const override { return _session != nullptr; }
    QString startCamera() override;
    void stopCamera() override;
    bool hasCamera() const override { return _camera != nullptr; }

private:
    Listener _listener;
    std::unique_ptr<QMediaCaptureSession> _session;
    std::unique_ptr<QCamera> _camera;
    QPointer<QVideoWidget> _view;
    QMetaObject::Connection _frames;
};

} // namespace pw
