// The font of the program's controls.
#include "platform/services/SystemFont.h"

#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace pf {

QFont systemFont(double size) {
    QFont font = QGuiApplication::font();
    // Pixels, not Qt's points: a screen point is a logical pixel whatever the screen's dpi.
    font.setPixelSize(std::max(1, int(std::lround(size))));
    return font;
}

} // namespace pf
