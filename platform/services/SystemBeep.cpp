// The system beep and its replaceable handler.
#include "platform/services/SystemBeep.h"

#include <QApplication>

namespace pf {

namespace {

// Sends each beep to the installed handler or, without one, to QApplication; a process whose
// application object is not a QApplication stays silent.
std::function<void()>& beepHandler() {
    static std::function<void()> handler;
    return handler;
}

} // namespace

void beep() {
    if (beepHandler())
        beepHandler()();
    else if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
}

std::function<void()> setBeepHandler(std::function<void()> handler) {
    return std::exchange(beepHandler(), std::move(handler));
}

} // namespace pf
