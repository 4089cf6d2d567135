// The canvas's zoom commands, pan, scroll bars, wheel and pinch, and the zoom button's title.
#include "canvas/CanvasZoom.h"

#include "canvas/CanvasScroller.h"
#include "canvas/kvViewport.h"
#include "canvas/plZoomButton.h"

#include "platform/events/InputEvent.h"

#include <algorithm>
#include <cmath>

namespace pw {

namespace {

constexpr unsigned ZoomingWheelModifiers =
    pf::OptionKeyMask | pf::ControlKeyMask | pf::CommandKeyMask;

float signOf(double delta) {
    return delta < 0.0 ? -1.0f : 1.0f;
}

} // namespace

void CanvasZoom::setScrollers(CanvasScroller* vertical, CanvasScroller* horizontal) {
    // The bars are not owned: the QPointer members turn null when a bar is destroyed, so later
    // null checks also cover that case.
    _verticalScroller = vertical;
    _horizontalScroller = horizontal;
}

void CanvasZoom::setZoomMenu(plZoomButton* zoomMenu) {
    _zoomMenu = zoomMenu;
    if (zoomMenu)
        zoomMenu->setView(this);
}

void CanvasZoom::updateScrollers() const {
    _viewport.updateScrollerVertical(_verticalScroller, _horizontalScroller);
}

// --- Zoom and pan ---

float CanvasZoom::steppedScale(float step) const {
    // Clamped because the viewport ignores a scale out of range: without it, a step past the end
    // would do nothing instead of reaching the limit.
    return std::clamp(_viewport.scale() + step, kvViewport::MinimumScale, kvViewport::MaximumScale);
}

// At most one decimal, as the zoom steps of 12.5 % need: a fitted scale would otherwise show
// every digit a float holds ("565.584%").
void CanvasZoom::showScale() {
    if (!_zoomMenu)
        return;
    // A scale of 5.65584 becomes 5656 and then 565.6; %g drops needless zeros, so 1.0 shows as
    // 100%.
    const double percent = std::round(double(_viewport.scale()) * 1000.0) / 10.0;
    _zoomMenu->setScaleString(QString::asprintf("%g%%", percent));
}

void CanvasZoom::zoom(float scale) {
    _closeTextEditor();
    _viewport.setScale(scale);
    // Shows the viewport's scale, not the argument, which setScale may have refused.
    showScale();
}

void CanvasZoom::zoomIn() {
    // The editor is closed before steppedScale reads the scale. zoom() calls the callback again,
    // so it has to cope with no editor being open.
    _closeTextEditor();
    zoom(steppedScale(ZoomStep));
}

void CanvasZoom::zoomOut() {
    _closeTextEditor();
    zoom(steppedScale(-ZoomStep));
}

void CanvasZoom::zoomActualSize() {
    _closeTextEditor();
    zoom(1.0f);
}

void CanvasZoom::zoomArea(const pf::Rect& area) {
    _closeTextEditor();
    // A negative inset grows the rectangle: an area 200 by 100 gets a margin of -2 and becomes 204
    // by 104.
    const float margin = -area.size.width / 100.0f;
    _viewport.zoomArea(pf::insetRect(area, margin, margin));
    showScale();
}

void CanvasZoom::pan(pf::Point offset) {
    _closeTextEditor();
    _viewport.pan(offset);
}

// --- Scroll bars, wheel and pinch ---

void CanvasZoom::scroller(CanvasScroller* sender) {
    _closeTextEditor();
    // The null test comes first because a missing bar is null too and would otherwise match a null
    // sender.
    if (sender && (sender == _verticalScroller || sender == _horizontalScroller)) {
        double step = 0.0;
        switch (sender->hitPart()) {
        case CanvasScroller::Part::DecrementPage:
            step = -ScrollerPageStep;
            break;
        case CanvasScroller::Part::IncrementPage:
            step = ScrollerPageStep;
            break;
        case CanvasScroller::Part::DecrementLine:
            step = -ScrollerLineStep;
            break;
        case CanvasScroller::Part::IncrementLine:
            step = ScrollerLineStep;
            break;
        default:
            break; // the knob: the bar's own value stands
        }
        // A track click at 0.4 moves the bar to 0.5 or 0.3.
        if (step != 0.0)
            sender->setDoubleValue(sender->doubleValue() + step);
    }
    // Both bars are read whichever one moved, since the viewport takes the two positions together;
    // a missing bar counts as 0.
    const float vertical = _verticalScroller ? float(_verticalScroller->doubleValue()) : 0.0f;
    const float horizontal = _horizontalScroller ? float(_horizontalScroller->doubleValue()) : 0.0f;
    _viewport.setScrollPosition(vertical, horizontal);
}

void CanvasZoom::scrollWheel(const pf::InputEvent& event) {
    // Touchpads open and close each scroll with an event that moves nothing.
    if (event.deltaX() == 0.0 && event.deltaY() == 0.0)
        return;
    // Placed after the test for no movement, so that merely resting fingers on a touchpad does not
    // end text editing.
    _closeTextEditor();
    const double deltaY = event.deltaY();
    if (event.hasModifier(ZoomingWheelModifiers)) {
        zoom(steppedScale(signOf(deltaY) * (deltaY > 50.0 ? WheelZoomBigStep : WheelZoomStep)));
        return;
    }
    const auto scrollBy = [this](CanvasScroller* bar, double delta) {
        if (!bar || !bar->isEnabled() || delta == 0.0)
            return;
        // The negative divisor turns the direction: a delta of 120 moves a bar from 0.5 to 0.2.
        bar->setDoubleValue(bar->doubleValue() + delta / WheelScrollDivisor);
        // With no sender the bar's last hit part is not looked at, which could add a line or page
        // step to the wheel's own movement.
        scroller(nullptr);
    };
    scrollBy(_horizontalScroller, event.deltaX());
    scrollBy(_verticalScroller, deltaY);
}

void CanvasZoom::magnifyWithEvent(const pf::InputEvent& event) {
    const double deltaZ = event.deltaZ();
    // Without this test a pinch event of zero would zoom in, as signOf counts zero as positive.
    if (deltaZ == 0.0)
        return;
    zoom(steppedScale(signOf(deltaZ) * (deltaZ > 50.0 ? MagnifyZoomBigStep : MagnifyZoomStep)));
}

} // namespace pw
