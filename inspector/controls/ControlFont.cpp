// Control fonts.
#include "inspector/controls/ControlFont.h"

#include <QApplication>
#include <QFontMetrics>

namespace pw {

// Derives control fonts from the application font by replacing its size and weight, and measures
// the field height a font needs.
QFont systemFontForControlSize(int controlSize, bool bold) {
    QFont font = QApplication::font();
    switch (controlSize) {
    case SmallControlSize:
        font.setPixelSize(11);
        break;
    case MiniControlSize:
        font.setPixelSize(9);
        break;
    default:
        font.setPixelSize(13);
    }
    font.setBold(bold);
    return font;
}

int textHeightForFont(const QFont& font) {
    const QFontMetrics metrics(font);
    // Line spacing is left out, as only one line is shown: ascent 12 and descent 3 give 17.
    return metrics.ascent() + metrics.descent() + 2;
}

} // namespace pw
