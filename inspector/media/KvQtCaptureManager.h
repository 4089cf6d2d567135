// KvQtCaptureManager: the camera session, the latest frame, the countdown and the snapshot.
#pragma once

#include "inspector/media/CameraBackend.h"
#include "inspector/media/KvCapturePanel.h"
#include "inspector/media/LatestVideoFrame.h"

#include <QObject>

#include <memory>

class KvQtCapture;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace pf {
class OneShotTimer;
}

namespace pw {
class SoundPlayer;
}

// Lays out the panel: the live picture, or in its place the "no camera" message, and below it
// the shot button, or while counting down the digit in its place. The session is made at the first showing and kept; a
// camera is opened at each showing and released at each hiding. A failed start shows why in the
// panel and drops any frame held from before, so a shot then inserts nothing; a later good
// start hides the message. Main thread only, but for the frames, which come on any thread.
class KvQtCaptureManager : public QObject, public KvCapturePanelDelegate {
    Q_OBJECT

public:
    static constexpr int CountdownFrom = 3;
    static constexpr double CountdownStep = 1.0; // seconds between the countdown's steps

    KvQtCaptureManager(KvCapturePanel& panel, std::unique_ptr<pw::CameraBackend> backend,
                       std::unique_ptr<pw::SoundPlayer> shootSound,
                       std::unique_ptr<pw::SoundPlayer> clickSound);
    ~KvQtCaptureManager() override;

    // The controller the snapshot is handed to (not owned).
    void setCapture(KvQtCapture* capture) { _kvCapture = capture; }

    // The shot button: "3" now, "2" and "1" a step apart, then the snapshot; the button is
    // hidden meanwhile. Nothing while a countdown runs.
    void shot();
    // One step of the countdown: the digit `n` (2 or 1), or the snapshot at 0.
    void timeSelector(int n);
    // Hands the latest frame, upright, to the controller; nothing when no frame is held.
    void getImage();
    // A camera frame; any thread.
    void captureOutput(std::shared_ptr<const pw::CameraFrame> frame) {
        _currentImageBuffer.store(std::move(frame));
    }

    void displayPanel() override;
    void hidePanel() override;

    pw::CameraBackend& backend() const { return *_backend; }
    QLabel& countDownText() const { return *_countDownText; }
    QPushButton& shotButton() const { return *_shotButton; }
    QLabel& noWebcam() const { return *_noWebcam; }
    bool holdsFrame() const { return _currentImageBuffer.current() != nullptr; }

private:
    void buildInterface(KvCapturePanel& panel);
    void scheduleStep(int n);
    void cameraFailed(const QString& problem);
    void showNoWebcam(bool shown);

    std::unique_ptr<pw::CameraBackend> _backend;
    pw::LatestVideoFrame _currentImageBuffer;
    KvQtCapture* _kvCapture = nullptr;
    QLabel* _countDownText = nullptr;
    QPushButton* _shotButton = nullptr;
    std::unique_ptr<pw::SoundPlayer> _shootSound;
    std::unique_ptr<pw::SoundPlayer> _clickSound;
    QLabel* _noWebcam = nullptr;
    QStackedWidget* _picture = nullptr; // the live view, or the message in its place
    std::unique_ptr<pf::OneShotTimer> _timer;
};
