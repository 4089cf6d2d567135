// plTextOnPathPropertyPanelController: the floating panel of the selected text on path's start
// position, kerning, baseline offset and direction.
#pragma once

#include "text/TextOnPathPanelActions.h"

#include "platform/graphics/Rect.h"

#include <QWidget>

class QCheckBox;
class QSlider;

namespace pw {
class TextOnPath;
}

// Sliders hold integers: the position slider counts thousandths of the path's length (0 to 1),
// the kerning and baseline sliders tenths of a point. A slider sends its value when it is let
// go, not while it is dragged, so that one drag is one change.
class plTextOnPathPropertyPanelController {
public:
    static constexpr int PositionSteps = 1000;
    static constexpr int PointSteps = 10;

    plTextOnPathPropertyPanelController();
    ~plTextOnPathPropertyPanelController();
    plTextOnPathPropertyPanelController(const plTextOnPathPropertyPanelController&) = delete;
    plTextOnPathPropertyPanelController& operator=(const plTextOnPathPropertyPanelController&) =
        delete;

    // The one panel of the application, made on first use and kept for the life of the process.
    static plTextOnPathPropertyPanelController& sharedTextOnPathPropertyPanel();

    // Where the controls send their values; nullptr: nowhere. Not owned.
    void setActions(pw::TextOnPathPanelActions* actions) { _actions = actions; }
    pw::TextOnPathPanelActions* actions() const { return _actions; }

    // Fills the controls from `textOnPath` without sending anything.
    void activateFromTextOnPath(const pw::TextOnPath& textOnPath);
    void show();
    void hide();
    bool isVisible() const;
    // Centres the panel under `rect` (screen coordinates, y down), its top 10 points below it.
    void setPositionBelowRect(pf::Rect rect);
    float panelHeight() const;
    // The selection became one element with `textOnPath` (nullptr: none) whose bounds on screen
    // are `elementRect` (y down): shown below it and filled, or hidden. Answers the rectangle
    // under which the next panel stacks.
    pf::Rect followSelection(const pw::TextOnPath* textOnPath, pf::Rect elementRect);

    QWidget& textOnPathPropertyPanel() { return *_textOnPathPropertyPanel; }
    QSlider& kerningSlider() { return *_kerningSlider; }
    QSlider& baselineSlider() { return *_baselineSlider; }
    QSlider& textPosition() { return *_textPosition; }
    QCheckBox& reverseButton() { return *_reverseButton; }

private:
    void windowDidLoad();
    // A kerning or baseline value: a magnitude below 1 becomes 0, and the slider says so.
    float pointsFromSlider(QSlider& slider);

    QWidget* _textOnPathPropertyPanel = nullptr; // owns the controls
    QSlider* _kerningSlider = nullptr;
    QSlider* _baselineSlider = nullptr;
    QSlider* _textPosition = nullptr;
    QCheckBox* _reverseButton = nullptr;
    pw::TextOnPathPanelActions* _actions = nullptr;
};
