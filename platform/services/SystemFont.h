// SystemFont: the font and sizes of the program's controls.
#pragma once

#include <QFont>

namespace pf {

// Sizes in screen points, one point being one logical pixel, as window geometry counts them.
inline constexpr double SystemFontSize = 13.0;
inline constexpr double SmallSystemFontSize = 11.0;

// The application's font family at `size` screen points.
QFont systemFont(double size);

} // namespace pf
