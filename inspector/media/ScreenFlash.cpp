// The snapshot's flash: white windows over the screens, faded out in steps.
#include "inspector/media/ScreenFlash.h"

#include "platform/services/TimerSource.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace pw {

ScreenFlash::ScreenFlash() {
    for (QScreen* screen : QGuiApplication::screens()) {
        auto window = std::make_unique<QWidget>(
            nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                         Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
        window->setObjectName(QString::fromLatin1(WindowName));
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        window->setAttribute(Qt::WA_TransparentForMouseEvents);
        window->setStyleSheet(QStringLiteral("background: white;"));
        window->setAutoFillBackground(true);
        window->setGeometry(screen->geometry());
        window->show();
        _windows.push_back(std::move(window));
    }
    _timer = pf::TimerSource::current().makeOneShotTimer();
    _end = pf::TimerSource::current().makeOneShotTimer();
}

ScreenFlash::~ScreenFlash() = default;

void ScreenFlash::flash() {
    auto* flash = new ScreenFlash;
    // The end has a timer of its own, so that the fade's steps cannot add up to a late end.
    flash->_end->start(Duration, [flash] {
        flash->_windows.clear();
        flash->_timer->cancel();
        flash->deleteLater();
    });
    flash->step(0);
}

void ScreenFlash::step(int done) {
    if (done >= Steps)
        return;
    for (const std::unique_ptr<QWidget>& window : _windows)
        window->setWindowOpacity(1.0 - double(done) / Steps);
    _timer->start(Duration / Steps, [this, done] { step(done + 1); });
}

} // namespace pw
