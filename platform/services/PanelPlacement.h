// PanelPlacement: where a panel goes so that it leaves the drawing's window in sight.
#pragma once

#include <QPoint>
#include <QRect>

#include <optional>

class QWidget;

namespace pf {

// The left edge of a panel `panelWidth` wide (frame, screen pixels) beside `window`'s frame
// within `screen` (the screen's available area): `gap` right of the window when it fits there,
// else `gap` left of it; none when neither side has room.
std::optional<int> leftEdgeBesideWindow(const QRect& window, int panelWidth, const QRect& screen,
                                        int gap = 8);

// The program's visible document windows are its normal windows (not panels or dialogs). The
// active one, else the first; nullptr when none shows.
QWidget* frontDocumentWindow();
// The one whose frame holds `point` (global), else the front one.
QWidget* documentWindowAt(QPoint point);

// Moves `panel` (shown, so that its frame is known) to `place`, moved sideways to beside the
// document window holding `anchor` where the screen has room there.
void movePanel(QWidget& panel, QPoint place, QPoint anchor);

} // namespace pf
