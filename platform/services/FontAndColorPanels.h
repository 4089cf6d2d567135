// The shared font and colour panels, and the size codes a font-size command carries as its tag.
#pragma once

class QColorDialog;
class QFontDialog;
class QWidget;

namespace pf {

// Tags of "modifyFont:": make the font one size bigger or smaller.
constexpr int SizeUpFontAction = 3;
constexpr int SizeDownFontAction = 4;

// Shows the process's one non-modal font (colour) panel, made on first use, and brings it to the
// front; answers it.
QFontDialog& orderFrontFontPanel(QWidget* parent = nullptr);
// The font panel once it has been made, else nullptr.
QFontDialog* sharedFontPanel();
QColorDialog& orderFrontColorPanel(QWidget* parent = nullptr);

} // namespace pf
