// The inspector's tab images, drawn in code.
#pragma once

#include <QIcon>

namespace pw {

// Tab 0 graphic, 1 layers, 2 filter, 3 document, 23 x 25 pixels: dark grey on clear, or white
// on a dark ground when `selected`. Another tab number gives an empty image of that size.
QIcon inspectorTabImage(int tab, bool selected);

} // namespace pw
