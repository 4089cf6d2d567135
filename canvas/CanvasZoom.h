// CanvasZoom: a canvas's zoom and scrolling over its viewport: the zoom steps, the wheel, the
// pinch, the scroll bars and the zoom button.
#pragma once

#include "canvas/ZoomTarget.h"

#include "platform/graphics/Point.h"
#include "platform/graphics/Rect.h"

#include <QPointer>

#include <functional>
#include <utility>

class kvViewport;
class plZoomButton;

namespace pf {
class InputEvent;
}

namespace pw {

class CanvasScroller;

// Zooms and scrolls one viewport, which outlives it and keeps the one scale. Every change first
// calls `closeTextEditor` (the canvas commits an open editor); after each zoom the zoom button
// shows the scale in force. Main thread only.
class CanvasZoom : public ZoomTarget {
public:
    // Steps of the zoom commands, the wheel (with a modifier) and the pinch; the bigger ones
    // for a fast wheel or pinch (delta above 50).
    static constexpr float ZoomStep = 0.125f;
    static constexpr float WheelZoomStep = 0.125f;
    static constexpr float WheelZoomBigStep = 0.5f;
    static constexpr float MagnifyZoomStep = 0.0125f;
    static constexpr float MagnifyZoomBigStep = 0.05f;
    // Fractions of the scroll bars' range: a click in the track, a click on an arrow; the wheel
    // moves a bar by its delta over WheelScrollDivisor.
    static constexpr double ScrollerPageStep = 0.1;
    static constexpr double ScrollerLineStep = 0.01;
    static constexpr double WheelScrollDivisor = -400.0;

    CanvasZoom(kvViewport& viewport, std::function<void()> closeTextEditor)
        : _viewport(viewport), _closeTextEditor(std::move(closeTextEditor)) {}

    // The scroll bars beside the canvas; either may be nullptr.
    void setScrollers(CanvasScroller* vertical, CanvasScroller* horizontal);
    // The zoom control, whose title shows the scale after these zooms; may be nullptr.
    void setZoomMenu(plZoomButton* zoomMenu);
    // The scroll bars show the viewport's visible area within its bounds.
    void updateScrollers() const;

    // A scale outside kvViewport's range changes nothing; the zoom control shows the scale in
    // force either way.
    void zoom(float scale) override;
    // One step of ZoomStep, stopping at the ends of the scale range.
    void zoomIn();
    void zoomOut();
    void zoomActualSize();
    // Shows `area` (document coordinates) grown by 1 % of its width on every side.
    void zoomArea(const pf::Rect& area);
    // Moves the view by a document offset.
    void pan(pf::Point offset);
    // Action of both scroll bars (and of the wheel, with no sender): an arrow steps the bar by
    // ScrollerLineStep, its track by ScrollerPageStep; then the viewport follows both values.
    void scroller(CanvasScroller* sender);
    // With Option, Control or Command: zooms by WheelZoomStep (WheelZoomBigStep when deltaY is
    // above 50). Otherwise each enabled bar moves by its delta / −400. An event that carries no
    // movement does nothing.
    void scrollWheel(const pf::InputEvent& event);
    // A pinch zooms by MagnifyZoomStep (MagnifyZoomBigStep when deltaZ is above 50).
    void magnifyWithEvent(const pf::InputEvent& event);

private:
    // The scale `step` away from the present one, stopped at the ends of the range.
    float steppedScale(float step) const;
    void showScale();

    kvViewport& _viewport;
    std::function<void()> _closeTextEditor;
    QPointer<CanvasScroller> _verticalScroller;
    QPointer<CanvasScroller> _horizontalScroller;
    QPointer<plZoomButton> _zoomMenu;
};

} // namespace pw
