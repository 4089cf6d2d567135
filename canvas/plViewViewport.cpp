// The canvas following its viewport: the viewport's callbacks, the scrollable bounds, and the
// arrow keys' nudges of the selection.
#include "canvas/plView.h"

#include "canvas/CanvasRuler.h"

#include <QCursor>

// --- The viewport's callbacks and the bounds ---

// The viewport keeps the one view scale; the document and its database ask it when they need
// it, so there is nothing to pass on.
void plView::setViewScale(float) {}

void plView::viewportUpdated() {
    _zoom.updateScrollers();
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
    _zoom.updateScrollers();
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
