// The camera through Qt Multimedia: the default video input into a kept capture session.
#include "inspector/media/QtCameraBackend.h"

#include "platform/services/Localization.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoSink>
#include <QVideoWidget>

namespace pw {

namespace {

// A frame as the sink delivers it, still in the camera's own format.
class VideoCameraFrame : public CameraFrame {
public:
    explicit VideoCameraFrame(const QVideoFrame& frame) : _frame(frame) {}
    QImage toImage() const override { return _frame.toImage(); }

private:
    QVideoFrame _frame;
};

} // namespace

QtCameraBackend::QtCameraBackend() = default;

QtCameraBackend::~QtCameraBackend() {
    stopCamera();
    // The view may outlive the backend; its sink must not call back into it.
    QObject::disconnect(_frames);
}

QWidget* QtCameraBackend::liveView() {
    if (!_view)
        _view = new QVideoWidget;
    return _view;
}

void QtCameraBackend::createSession(Listener listener) {
    _listener = std::move(listener);
    _session = std::make_unique<QMediaCaptureSession>();
    auto* view = static_cast<QVideoWidget*>(liveView());
    _session->setVideoOutput(view);
    // Direct: the frame is taken on whatever thread the sink reports it.
    _frames = QObject::connect(
        view->videoSink(), &QVideoSink::videoFrameChanged, view,
        [this](const QVideoFrame& frame) {
            // An empty frame (the sink's at a stop) takes the place of the one held, as none.
            if (_listener.frame)
                _listener.frame(frame.isValid() ? std::make_shared<VideoCameraFrame>(frame)
                                                : nullptr);
        },
        Qt::DirectConnection);
}

QString QtCameraBackend::startCamera() {
    if (!_session || _camera)
        return {};
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull())
        return pf::localizedString("No camera found");
    _camera = std::make_unique<QCamera>(device);
    QObject::connect(_camera.get(), &QCamera::errorOccurred, _view,
                     [this](QCamera::Error, const QString& message) {
                         if (_listener.error)
                             _listener.error(message);
                     });
    _session->setCamera(_camera.get());
    _camera->start();
    if (_camera->error() == QCamera::NoError)
        return {};
    const QString problem = _camera->errorString();
    stopCamera();
    return problem.isEmpty() ? pf::localizedString("The camera could not be opened") : problem;
}

void QtCameraBackend::stopCamera() {
    if (!_camera)
        return;
    _camera->stop();
    if (_session)
        _session->setCamera(nullptr);
    _camera.reset();
}

} // namespace pw
