// The capture manager: camera start and stop, the countdown, and the snapshot.
#include "inspector/media/KvQtCaptureManager.h"

#include "inspector/media/KvQtCapture.h"
#include "inspector/media/ScreenFlash.h"
#include "inspector/media/SoundPlayer.h"

#include "platform/graphics/Image.h"
#include "platform/services/Localization.h"
#include "platform/services/Logging.h"
#include "platform/services/TimerSource.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

// Runs the camera for the panel and turns a press of the shot button into a snapshot. The panel
// calls displayPanel and hidePanel, which open and release the camera through the backend, while
// frames arriving on any thread replace each other in _currentImageBuffer. A press starts a chain
// of one-shot timers, each step scheduling the next, until step 0 converts the frame held at that
// moment and hands it to the controller. A failed start swaps the live picture for a message.
KvQtCaptureManager::KvQtCaptureManager(KvCapturePanel& panel,
                                       std::unique_ptr<pw::CameraBackend> backend,
                                       std::unique_ptr<pw::SoundPlayer> shootSound,
                                       std::unique_ptr<pw::SoundPlayer> clickSound)
    : _backend(std::move(backend)), _shootSound(std::move(shootSound)),
      _clickSound(std::move(clickSound)) {
    // The backend must be in place by now, since its live view goes into the layout. The delegate
    // is set last, so the panel cannot call in before the widgets exist.
    buildInterface(panel);
    panel.setDelegate(this);
}

KvQtCaptureManager::~KvQtCaptureManager() = default;

// The live view is a native window on most platforms, over which no widget can be drawn: the
// message takes its place in a stack, and the digit takes the button's place below it.
void KvQtCaptureManager::buildInterface(KvCapturePanel& panel) {
    _picture = new QStackedWidget;
    QWidget* live = _backend->liveView();
    live->setMinimumSize(320, 240);
    // The order of adding matters: the live view becomes index 0 and the message index 1, the
    // numbers showNoWebcam uses.
    _picture->addWidget(live);
    _noWebcam = new QLabel;
    _noWebcam->setObjectName(QStringLiteral("NoWebcam"));
    _noWebcam->setAlignment(Qt::AlignCenter);
    _noWebcam->setWordWrap(true);
    _noWebcam->setStyleSheet(
        QStringLiteral("background: #3a3a3a; color: white; font-size: 16px; padding: 12px;"));
    _picture->addWidget(_noWebcam);

    _countDownText = new QLabel;
    _countDownText->setObjectName(QStringLiteral("CountDown"));
    _countDownText->setAlignment(Qt::AlignCenter);
    _countDownText->setStyleSheet(QStringLiteral("font-size: 28px; font-weight: bold;"));
    _countDownText->hide();
    _shotButton = new QPushButton(pf::localizedString("Take Picture"));
    _shotButton->setObjectName(QStringLiteral("ShotButton"));
    connect(_shotButton, &QPushButton::clicked, this, &KvQtCaptureManager::shot);
    auto* controls = new QHBoxLayout;
    controls->addStretch();
    controls->addWidget(_countDownText);
    controls->addWidget(_shotButton);
    controls->addStretch();
    // Installing the layout on the panel makes the panel the parent of these widgets; the members
    // are plain pointers that do not own them.
    auto* layout = new QVBoxLayout(&panel);
    layout->addWidget(_picture, 1);
    layout->addLayout(controls);
}

void KvQtCaptureManager::showNoWebcam(bool shown) {
    _picture->setCurrentIndex(shown ? 1 : 0);
}

void KvQtCaptureManager::displayPanel() {
    if (!_backend->hasSession()) {
        QPointer<KvQtCaptureManager> self(this);
        _backend->createSession({[this](std::shared_ptr<const pw::CameraFrame> frame) {
                                     captureOutput(std::move(frame));
                                 },
                                 [self](const QString& problem) {
                                     // A late failure may be told on the camera's thread.
                                     QMetaObject::invokeMethod(self, [self, problem] {
                                         if (self)
                                             self->cameraFailed(problem);
                                     });
                                 }});
    }
    // A camera already open is not started again, and the picture or message on show stays as it
    // is.
    if (_backend->hasCamera())
        return;
    const QString problem = _backend->startCamera();
    // An empty string means the start succeeded; other text is the reason shown to the user.
    if (!problem.isEmpty()) {
        cameraFailed(problem);
        return;
    }
    showNoWebcam(false);
}

// The frame held from an earlier showing would otherwise be shot under the message.
void KvQtCaptureManager::cameraFailed(const QString& problem) {
    _currentImageBuffer.clear();
    _noWebcam->setText(problem);
    showNoWebcam(true);
}

void KvQtCaptureManager::hidePanel() {
    // The session and its listener stay, so the next showing only has to open a camera.
    _backend->stopCamera();
}

void KvQtCaptureManager::shot() {
    if (_timer && _timer->isActive())
        return;
    _countDownText->setText(QString::number(CountdownFrom));
    _countDownText->show();
    _shotButton->hide();
    _clickSound->play();
    // With CountdownFrom = 3 and a step of 1 s, "3" shows at 0 s, "2" at 1 s and "1" at 2 s, each
    // with a click, and the snapshot follows at 3 s.
    scheduleStep(CountdownFrom - 1);
}

void KvQtCaptureManager::scheduleStep(int n) {
    _timer = pf::TimerSource::current().makeOneShotTimer();
    _timer->start(CountdownStep, [this, n] { timeSelector(n); });
}

void KvQtCaptureManager::timeSelector(int n) {
    // The digit 3 is set by shot itself, so only 2 and 1 pass here; values outside 0 to 2 do
    // nothing and end the chain.
    if (n > 0 && n < CountdownFrom) {
        _clickSound->play();
        _countDownText->setText(QString::number(n));
        scheduleStep(n - 1);
    } else if (n == 0) {
        _countDownText->hide();
        _shootSound->play();
        pw::ScreenFlash::flash();
        getImage();
        // The button comes back even when getImage had no frame to hand on, so the user can try
        // again.
        _shotButton->show();
    }
}

// The handle is copied under the lock; the conversion runs after it is left.
void KvQtCaptureManager::getImage() {
    // This handle keeps the frame alive during the conversion, even if the camera's thread stores
    // a newer one meanwhile.
    const std::shared_ptr<const pw::CameraFrame> frame = _currentImageBuffer.current();
    if (!frame)
        return;
    const QImage image = frame->toImage();
    if (image.isNull()) {
        pf::logMessage(QStringLiteral("A camera frame could not be converted"));
        return;
    }
    pf::logMessage(QStringLiteral("Get Image %1 x %2").arg(image.width()).arg(image.height()));
    if (_kvCapture)
        _kvCapture->capturedImage(
            pf::Image(image.convertToFormat(QImage::Format_ARGB32_Premultiplied)));
}
