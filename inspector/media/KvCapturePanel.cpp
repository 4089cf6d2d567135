// The camera window: its delegate hears before it shows and before it hides.
#include "inspector/media/KvCapturePanel.h"

#include "platform/services/Localization.h"

KvCapturePanel::KvCapturePanel(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("CapturePanel"));
    setWindowTitle(pf::localizedString("Camera"));
}

void KvCapturePanel::setVisible(bool visible) {
    if (visible != isVisible() && _delegate) {
        if (visible)
            _delegate->displayPanel();
        else
            _delegate->hidePanel();
    }
    QWidget::setVisible(visible);
}
