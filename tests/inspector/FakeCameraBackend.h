// A camera for the capture panel's tests: counts sessions and cameras, and takes frames by hand.
#pragma once

#include "inspector/media/CameraBackend.h"
#include "inspector/media/SoundPlayer.h"

#include "platform/services/ManualTimerSource.h"

#include <QImage>
#include <QLabel>
#include <QPointer>

#include <memory>
#include <string>
#include <vector>

namespace pwtest {

// A frame holding `image`'s pixels, as the camera hands them on: in a format of its own.
class ImageCameraFrame : public pw::CameraFrame {
public:
    explicit ImageCameraFrame(const QImage& image)
        : _pixels(image.convertToFormat(QImage::Format_RGB888)) {}
    QImage toImage() const override { return _pixels; }

private:
    QImage _pixels;
};

inline std::shared_ptr<const pw::CameraFrame> videoFrameOf(const QImage& image) {
    return std::make_shared<ImageCameraFrame>(image);
}

inline QImage solidImage(QSize size, QColor colour) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

class FakeCameraBackend : public pw::CameraBackend {
public:
    QWidget* liveView() override {
        if (!_view) {
            _view = new QLabel;
            _view->setAlignment(Qt::AlignCenter);
            _view->setStyleSheet(QStringLiteral("background: black;"));
        }
        return _view;
    }
    void createSession(Listener listener) override {
        ++sessions;
        _listener = std::move(listener);
    }
    bool hasSession() const override { return sessions > 0; }
    QString startCamera() override {
        if (!startProblem.isEmpty())
            return startProblem;
        ++camerasOpened;
        _open = true;
        return {};
    }
    void stopCamera() override {
        if (_open)
            ++camerasReleased;
        _open = false;
    }
    bool hasCamera() const override { return _open; }

    // A frame from the camera, on the calling thread; shown in the live view when on the main one.
    void deliver(std::shared_ptr<const pw::CameraFrame> frame) {
        _listener.frame(std::move(frame));
    }
    void showPicture(const QImage& picture) {
        static_cast<QLabel*>(liveView())->setPixmap(QPixmap::fromImage(picture));
    }
    void failLater(const QString& problem) { _listener.error(problem); }

    QString startProblem; // empty: the camera opens
    int sessions = 0;
    int camerasOpened = 0;
    int camerasReleased = 0;

private:
    Listener _listener;
    QPointer<QLabel> _view;
    bool _open = false;
};

class SilentSoundPlayer : public pw::SoundPlayer {
public:
    void play() override {}
};

// Writes "name@seconds" for each play, on the manual clock.
class RecordingSoundPlayer : public pw::SoundPlayer {
public:
    RecordingSoundPlayer(std::string name, const pf::ManualTimerSource& clock,
                         std::vector<std::string>& played)
        : _name(std::move(name)), _clock(clock), _played(played) {}
    void play() override {
        _played.push_back(_name + "@" + std::to_string(int(_clock.now() * 10 + 0.5) / 10.0).substr(0, 3));
    }

private:
    std::string _name;
    const pf::ManualTimerSource& _clock;
    std::vector<std::string>& _played;
};

} // namespace pwtest
