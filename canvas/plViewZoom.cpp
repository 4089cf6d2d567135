// The canvas's zoom, pan, scroll bars, wheel and pinch, the viewport's callbacks, and the arrow
// keys' nudges of the selection.
#include "canvas/plView.h"

#include "canvas/CanvasRuler.h"
#include "canvas/CanvasScroller.h"
#include "canvas/plZoomButton.h"

#include <QCursor>

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned ZoomingWheelModifiers =
    pf::OptionKeyMask | pf::ControlKeyMask | pf::CommandKeyMask;

float signOf(double delta) {
    return delta < 0.0 ? -1.0f : 1.0f;
}

} // namespace

void plView::setZoomMenu(plZoomButton* zoomMenu) {
    _zoomMenu = zoomMenu;
    if (zoomMenu)
        zoomMenu->setView(this);
}

void plView::closeTextEditor() {
    _inputManager->removeTextEditor(*this);
    // The editor is shared by the tools: one that keeps none (a stand-in) leaves it to the text
    // tool.
    if (_document.isTextEditorEnabled() && _tools.text.get() != _inputManager)
        _tools.text->removeTextEditor(*this);
}

// --- Zoom and pan ---

float plView::steppedScale(float step) const {
    return std::clamp(_viewport.scale() + step, kvViewport::MinimumScale, kvViewport::MaximumScale);
}

// At most one decimal, as the zoom steps of 12.5 % need: a fitted scale would otherwise show
// every digit a float holds ("565.584%").
void plView::showScale() {
    if (!_zoomMenu)
        return;
    const double percent = std::round(double(_viewport.scale()) * 1000.0) / 10.0;
    _zoomMenu->setScaleString(QString::asprintf("%g%%", percent));
}

void plView::zoom(float scale) {
    closeTextEditor();
    _viewport.setScale(scale);
    showScale();
}

void plView::zoomIn() {
    closeTextEditor();
    zoom(steppedScale(ZoomStep));
}

void plView::zoomOut() {
    closeTextEditor();
    zoom(steppedScale(-ZoomStep));
}

void plView::zoomActualSize() {
    closeTextEditor();
    zoom(1.0f);
}

void plView::zoomArea(const pf::Rect& area) {
    closeTextEditor();
    const float margin = -area.size.width / 100.0f;
    _viewport.zoomArea(pf::insetRect(area, margin, margin));
    showScale();
}

void plView::pan(pf::Point offset) {
    closeTextEditor();
    _viewport.pan(offset);
}

// --- Scroll bars, wheel and pinch ---

void plView::scroller(pw::CanvasScroller* sender) {
    closeTextEditor();
    if (sender && (sender == _verticalScroller || sender == _horizontalScroller)) {
        double step = 0.0;
        switch (sender->hitPart()) {
        case pw::CanvasScroller::Part::DecrementPage:
            step = -ScrollerPageStep;
            break;
        case pw::CanvasScroller::Part::IncrementPage:
            step = ScrollerPageStep;
            break;
        case pw::CanvasScroller::Part::DecrementLine:
            step = -ScrollerLineStep;
            break;
        case pw::CanvasScroller::Part::IncrementLine:
            step = ScrollerLineStep;
            break;
        default:
            break; // the knob: the bar's own value stands
        }
        if (step != 0.0)
            sender->setDoubleValue(sender->doubleValue() + step);
    }
    const float vertical = _verticalScroller ? float(_verticalScroller->doubleValue()) : 0.0f;
    const float horizontal = _horizontalScroller ? float(_horizontalScroller->doubleValue()) : 0.0f;
    _viewport.setScrollPosition(vertical, horizontal);
}

void plView::scrollWheel(const pf::InputEvent& event) {
    // Touchpads open and close each scroll with an event that moves nothing.
    if (event.deltaX() == 0.0 && event.deltaY() == 0.0)
        return;
    closeTextEditor();
    const double deltaY = event.deltaY();
    if (event.hasModifier(ZoomingWheelModifiers)) {
        zoom(steppedScale(signOf(deltaY) * (deltaY > 50.0 ? WheelZoomBigStep : WheelZoomStep)));
        return;
    }
    const auto scrollBy = [this](pw::CanvasScroller* bar, double delta) {
        if (!bar || !bar->isEnabled() || delta == 0.0)
            return;
        bar->setDoubleValue(bar->doubleValue() + delta / WheelScrollDivisor);
        scroller(nullptr);
    };
    scrollBy(_horizontalScroller, event.deltaX());
    scrollBy(_verticalScroller, deltaY);
}

void plView::magnifyWithEvent(const pf::InputEvent& event) {
    const double deltaZ = event.deltaZ();
    if (deltaZ == 0.0)
        return;
    zoom(steppedScale(signOf(deltaZ) * (deltaZ > 50.0 ? MagnifyZoomBigStep : MagnifyZoomStep)));
}

// --- The viewport's callbacks and the bounds ---

// The viewport keeps the one view scale; the document and its database ask it when they need
// it, so there is nothing to pass on.
void plView::setViewScale(float) {}

void plView::viewportUpdated() {
    _viewport.updateScrollerVertical(_verticalScroller, _horizontalScroller);
    const QPointF pointer = mapFromGlobal(QCursor::pos());
    const pf::Point mark = _viewport.inverseViewportTransform().transformPoint(
        pf::Point(float(pointer.x()), float(pointer.y())));
    if (pw::CanvasRuler* ruler = _document.verticalRuler())
        ruler->setMouseCursor(mark);
    if (pw::CanvasRuler* ruler = _document.horizontalRuler())
        ruler->setMouseCursor(mark);
    followViewportTransform(_viewport.viewportTransform());
    _document.viewportChanged();
}

// A scroll keeps the scale: the drawing already cached moves along and only what comes into
// view is drawn. The transform kept is the one the moved pixels show, so that the parts of a
// pixel left over by successive scrolls cannot add up.
void plView::followViewportTransform(const pf::AffineTransform& transform) {
    pf::AffineTransform& drawn = _drawnViewportTransform;
    if (transform == drawn)
        return;
    setNeedsDisplayOverlay(true);
    const bool sameScale = transform.m11 == drawn.m11 && transform.m12 == drawn.m12 &&
                           transform.m21 == drawn.m21 && transform.m22 == drawn.m22;
    if (sameScale) {
        const pf::Point delta(float(transform.tX - drawn.tX), float(transform.tY - drawn.tY));
        if (const std::optional<pf::Point> moved = scrollDrawing(delta)) {
            drawn.tX += double(moved->x);
            drawn.tY += double(moved->y);
            return;
        }
    }
    const std::optional<pf::AffineTransform> back = drawn.inverted();
    drawn = transform;
    // A new scale redraws every element: what was shown is scaled at once, then drawn sharp.
    if (!sameScale && back) {
        pf::AffineTransform mapping = *back;
        mapping.append(transform);
        zoomDrawing(mapping, DeskColor);
        return;
    }
    setNeedsDisplay(true);
}

void plView::updateViewbounds() {
    const pf::Rect bounds = pf::unionRect(_document.databaseBounds(), _document.documentRect());
    // Called after every edit: bounds that stay need no new transforms and no ruler redraw.
    if (bounds == _viewport.bounds())
        return;
    _viewport.setBounds(bounds);
    _viewport.updateScrollerVertical(_verticalScroller, _horizontalScroller);
}

void plView::setFrameSize(pf::Size size) {
    closeTextEditor();
    _viewport.setFrameSize(size);
}

pf::Rect plView::convertRectToScreenRect(const pf::Rect& rect) const {
    const pf::Rect inView = _viewport.viewportTransform().transformRect(rect);
    const QPointF origin = mapToGlobal(QPointF(inView.origin.x, inView.origin.y));
    return {float(origin.x()), float(origin.y()), inView.size.width, inView.size.height};
}

// --- Arrow keys ---

void plView::moveUp() {
    moveSelection({0.0f, -NudgeDistance});
}

void plView::moveDown() {
    moveSelection({0.0f, NudgeDistance});
}

void plView::moveLeft() {
    moveSelection({-NudgeDistance, 0.0f});
}

void plView::moveRight() {
    moveSelection({NudgeDistance, 0.0f});
}

void plView::moveSelection(pf::Point offset) {
    const unsigned flags = currentModifierFlags();
    if (flags & pf::ShiftKeyMask) {
        offset.x *= ShiftNudgeFactor;
        offset.y *= ShiftNudgeFactor;
    }
    if (_document.nudgeActivePathPoint(offset))
        return;
    // The copies move, the originals stay: duplicated by the document's own command, which
    // leaves the user's clipboard alone.
    if (flags & pf::OptionKeyMask)
        _document.duplicate();
    _document.transformSelection(pf::AffineTransform::translation(offset.x, offset.y));
    _document.updateCurrentElement();
}
