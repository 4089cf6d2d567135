// The system font at the size the platform gives each control size.
#pragma once

#include <QFont>

namespace pw {

// Control sizes as the panels number them.
enum ControlSize { RegularControlSize = 0, SmallControlSize = 1, MiniControlSize = 2 };

// The application font at 13, 11 or 9 pixels for a regular, small or mini control (regular for
// any other value), bold when asked.
QFont systemFontForControlSize(int controlSize, bool bold = false);

// The height a one-line text field of `font` needs: ascent + descent + 2.
int textHeightForFont(const QFont& font);

} // namespace pw
