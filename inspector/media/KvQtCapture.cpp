// The camera window's controller: showing, hiding and passing the snapshot on.
#include "inspector/media/KvQtCapture.h"

#include "inspector/media/CameraModule.h"
#include "inspector/media/KvQtCaptureManager.h"
#include "inspector/media/SynthesizedSound.h"

#include "document/MyDocument.h"

#include "platform/graphics/Image.h"

// Ties the camera panel, its capture manager and the current document together. Showing or hiding
// the panel reaches the manager through the panel's delegate, which starts or stops the camera; a
// finished snapshot comes back through capturedImage and goes on to the document. The manager is
// built on the panel, so the panel has to exist first.
KvQtCapture::KvQtCapture(std::unique_ptr<pw::CameraBackend> backend,
                         std::unique_ptr<pw::SoundPlayer> shootSound,
                         std::unique_ptr<pw::SoundPlayer> clickSound)
    : _capturePanel(std::make_unique<KvCapturePanel>()),
      _captureManager(std::make_unique<KvQtCaptureManager>(
          *_capturePanel, std::move(backend), std::move(shootSound), std::move(clickSound))) {
    _captureManager->setCapture(this);
}

KvQtCapture::~KvQtCapture() {
    // The manager is the delegate and is destroyed before the panel, so the panel must forget it
    // first.
    _capturePanel->setDelegate(nullptr);
}

KvQtCapture* KvQtCapture::sharedQtCapture() {
    static KvQtCapture* shared = [] {
        const pw::CameraModule& media = pw::cameraModule();
        return new KvQtCapture(media.camera(),
                               media.sound(QStringLiteral("shot"), pw::SynthesizedSound::shot()),
                               media.sound(QStringLiteral("click"), pw::SynthesizedSound::click()));
    }();
    return shared;
}

void KvQtCapture::show() {
    _capturePanel->show();
    // Showing a panel that is already visible tells the delegate nothing, so this just brings it
    // to the front.
    _capturePanel->raise();
}

void KvQtCapture::hide() {
    _capturePanel->hide();
}

void KvQtCapture::showHide() {
    if (isVisible())
        hide();
    else
        show();
}

bool KvQtCapture::isVisible() const {
    return _capturePanel->isVisible();
}

void KvQtCapture::capturedImage(const pf::Image& image) {
    // The document is looked up when the snapshot arrives, not when the button is pressed; one
    // destroyed in between reads as null.
    if (_document)
        _document->capturedImage(image);
}

void KvQtCapture::setDocument(MyDocument* document) {
    _document = document;
}
