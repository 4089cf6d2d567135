// KvCapturePanel: the camera window, which starts the camera before it shows and stops it
// before it hides.
#pragma once

#include "inspector/media/KvCapturePanelDelegate.h"

#include <QWidget>

// A tool window. Every way of showing or hiding it (show, hide, close, setVisible) goes through
// setVisible, so the camera runs exactly while the panel is on screen.
class KvCapturePanel : public QWidget {
    Q_OBJECT

public:
    explicit KvCapturePanel(QWidget* parent = nullptr);

    // Not owned; nullptr for none.
    void setDelegate(KvCapturePanelDelegate* delegate) { _delegate = delegate; }
    void setVisible(bool visible) override;

private:
    KvCapturePanelDelegate* _delegate = nullptr;
};
