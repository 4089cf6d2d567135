// SystemBeep: the alert sound through Qt, counted.
#include "platform/services/SystemBeep.h"

#include <QApplication>

namespace pf {

namespace {
int s_beeps = 0;
}

void systemBeep() {
    ++s_beeps;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
}

int systemBeepCount() { return s_beeps; }

} // namespace pf
