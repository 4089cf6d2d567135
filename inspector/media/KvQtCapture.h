// KvQtCapture: the camera window's controller, which the document's commands show and hide.
#pragma once

#include "inspector/media/KvCapturePanel.h"

#include <QObject>
#include <QPointer>

#include <memory>

class KvQtCaptureManager;
class MyDocument;

namespace pf {
class Image;
}

namespace pw {
class CameraBackend;
class SoundPlayer;
} // namespace pw

// Owns the panel (made hidden) and its manager. A snapshot goes to the document set here (the
// front one); without one it is dropped.
class KvQtCapture : public QObject {
    Q_OBJECT

public:
    KvQtCapture(std::unique_ptr<pw::CameraBackend> backend,
                std::unique_ptr<pw::SoundPlayer> shootSound,
                std::unique_ptr<pw::SoundPlayer> clickSound);
    ~KvQtCapture() override;

    // The process's controller over the system's camera and sounds, made on first call and never
    // destroyed.
    static KvQtCapture* sharedQtCapture();

    void show();
    void hide();
    void showHide();
    bool isVisible() const;
    void capturedImage(const pf::Image& image);

    void setDocument(MyDocument* document);
    KvCapturePanel& panel() const { return *_capturePanel; }
    KvQtCaptureManager& manager() const { return *_captureManager; }

private:
    // The manager goes first: the backend's live view lives in the panel.
    std::unique_ptr<KvCapturePanel> _capturePanel;
    std::unique_ptr<KvQtCaptureManager> _captureManager;
    QPointer<MyDocument> _document;
};
