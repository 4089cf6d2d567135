// The pictures of the inspector's dash and arrow-head menus, drawn in code.
#pragma once

#include "model/style/dashPatternTable.h"

#include <QImage>

#include <vector>

class QComboBox;

namespace pw {

inline constexpr int DashMenuImageWidth = 100;
inline constexpr int DashMenuImageHeight = 7;
inline constexpr int ArrowMenuImageWidth = 38;
inline constexpr int ArrowMenuImageHeight = 16;
// Arrow styles 0 (none) to 44 have a menu item; the item's index is the style's number.
inline constexpr int ArrowMenuStyleCount = 45;

// A thinnest-line stroke across the picture, not anti-aliased: solid for no pattern, else
// dashed with `pattern`'s lengths in pixels, from phase 0. A pattern that cannot dash strokes
// solid.
QImage dashMenuImage(const DashPattern* pattern);
// A black line from (2, 8) to (36, 8) with the arrow head `startStyle` at its start and
// `endStyle` at its end (stroke width 1, head sizes 0.8); the line is drawn without
// anti-aliasing, the head with it, and filled as well when its outline is closed.
QImage arrowMenuImage(int startStyle, int endStyle);

inline constexpr int LineStyleMenuImageWidth = 28;
inline constexpr int LineStyleMenuImageHeight = 16;
// A wide grey stroke ending in cap `cap` (0 butt, 1 round, 2 square) over its thin black
// centre line, so that the cap shows beyond the line's end.
QImage lineCapMenuImage(int cap);
// A wide grey stroke bent at a right angle with join `join` (0 mitre, 1 round, 2 bevel).
QImage lineJoinMenuImage(int join);

// Item n shows dash style n: item 0 (no stroke) keeps what it holds, item 1 is the solid line,
// item n + 2 pattern n of `table`. Items are appended where missing; the titles are emptied.
void fillDashStylePopup(QComboBox& popup, const std::vector<DashPattern>& table);
// Replaces the items with one per arrow style, heads at the start or at the end.
void fillArrowPopup(QComboBox& popup, bool atStart);
// Gives the cap and join menus' items (in style order) their pictures, keeping their titles.
void setLineCapImages(QComboBox& popup);
void setLineJoinImages(QComboBox& popup);

} // namespace pw
