// The overlay view: the cached drawing with the overlay pass over it, and input from Qt.
#include "canvas/kvOverlayView.h"

#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/services/QtEntryGuard.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QStyleHints>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Invalidation marks the cached layer and queues a Qt repaint; paintEvent then brings the cache up
// to date, copies it to the widget, runs the overlay pass on top and, while coarse parts remain,
// arranges for the next one to be sharpened. Most input is converted to a pf::InputEvent and sent
// through deliver, which offers it to interceptEvent before the handler and records it as the
// current event meanwhile. Work entered from Qt runs under a guard, so a throwing handler or
// drawing ends there. Everything shares the cache, the coarse region and the pending overlay
// region, which must be kept in step.
const QString GuardName = QStringLiteral("Canvas");

pf::Rect rectFrom(const QRect& r) {
    return {float(r.x()), float(r.y()), float(r.width()), float(r.height())};
}

} // namespace

kvOverlayView::kvOverlayView(QWidget* parent)
    : QWidget(parent), _overlay(std::make_unique<kvOverlay>(*this)) {
    // Qt does not erase the background first, so paintEvent has to fill every pixel of its area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

// Defined here, where BitmapSurface is a complete type, as the unique_ptr holding one needs in
// order to delete it.
kvOverlayView::~kvOverlayView() = default;

// Rounds outwards so that partly covered units are included: x from 1.2 to 3.7 becomes 1 to 4, a
// QRect of x 1 and width 3.
QRect kvOverlayView::enclosingQRect(const pf::Rect& rect) {
    const double x0 = std::floor(double(pf::minX(rect)));
    const double y0 = std::floor(double(pf::minY(rect)));
    const double x1 = std::ceil(double(pf::maxX(rect)));
    const double y1 = std::ceil(double(pf::maxY(rect)));
    // Far beyond any screen: clamped so that the integers cannot overflow.
    static constexpr double Limit = 1 << 24;
    // The negated comparison also catches NaN edges, and the sum is non-finite as soon as one edge
    // is infinite.
    if (!(x1 > x0 && y1 > y0) || !std::isfinite(x0 + y0 + x1 + y1))
        return {};
    const auto clamp = [](double v) { return int(std::clamp(v, -Limit, Limit)); };
    // QRect's second corner is inclusive, hence the 1 taken off each far edge.
    return QRect(QPoint(clamp(x0), clamp(y0)), QPoint(clamp(x1) - 1, clamp(y1) - 1));
}

void kvOverlayView::setNeedsDisplay(bool flag) {
    if (!flag)
        return;
    _mainLayer.invalidateAll();
    if (_movingRun)
        _movingRun->invalidateAll();
    // The whole layer is now due for a sharp rendering, so nothing is left for the sharpening
    // steps to do.
    _coarse = QRegion();
    update();
}

// Marks the kept parts first, then does all that a move of the run does; that second method alone
// leaves the kept parts untouched.
void kvOverlayView::setNeedsDisplayInRect(const pf::Rect& rect) {
    if (_movingRun)
        _movingRun->invalidate(enclosingQRect(rect));
    setNeedsDisplayOfMovingRunInRect(rect);
}

void kvOverlayView::setNeedsDisplayOfMovingRunInRect(const pf::Rect& rect) {
    const QRect area = enclosingQRect(rect);
    _mainLayer.invalidate(area);
    // The area will be rendered at full sharpness by the next paint, so it must not be sharpened a
    // second time.
    _coarse -= area;
    update(area);
}

// Replaces any layers from an earlier run. With nothing to keep there are no layers, and
// updatedMainLayer takes its ordinary path.
void kvOverlayView::beginMovingRun(KeptParts kept) {
    _movingRun = kept == KeptParts::None ? nullptr : std::make_unique<pw::MovingRunLayers>(kept);
}

void kvOverlayView::endMovingRun() {
    _movingRun.reset();
}

void kvOverlayView::setKeepsMovingRunApart(bool keep) {
    _keepsMovingRunApart = keep;
    // The cached pixels came from the other way of rendering, so all of them are made again.
    setNeedsDisplay(true);
}

void kvOverlayView::zoomDrawing(const pf::AffineTransform& mapping,
                                const pf::Color& background) {
    // Nothing shown yet, or shown at another size: nothing to move.
    if (!_mainLayer.isValid() || _mainLayer.size() != size()) {
        setNeedsDisplay(true);
        return;
    }
    // Only the main layer is moved as a likeness; the kept parts still hold the old scale and are
    // rendered anew when next needed.
    _mainLayer.mapPixels(mapping, background);
    if (_movingRun)
        _movingRun->invalidateAll();
    // Every pixel now counts as coarse. The paint queued below shows the likeness and then starts
    // the sharpening.
    _coarse = rect();
    update();
}

// Each paint calls this at its end, which makes a loop: paint, timer, one piece invalidated, paint
// again, until the coarse region is empty. The flag keeps a single timer outstanding however many
// paints come in between.
void kvOverlayView::scheduleSharpening() {
    if (_sharpeningScheduled || _coarse.isEmpty())
        return;
    _sharpeningScheduled = true;
    // With the view as context object, Qt drops the call if the view is destroyed first.
    QTimer::singleShot(0, this, [this] {
        _sharpeningScheduled = false;
        sharpenNextPiece();
    });
}

// Horizontal strips from the top, each tall enough to be rendered in several bands at once.
void kvOverlayView::sharpenNextPiece() {
    static constexpr int Pieces = 4;
    if (_coarse.isEmpty())
        return;
    const QRect bounds = _coarse.boundingRect();
    // Rounded up so that four strips cover the view: a height of 601 gives 151 rows, so strips of
    // 151, 151, 151 and 148. At least one row is taken, so each step makes progress even in a view
    // of no height.
    const int rows = std::max(1, (height() + Pieces - 1) / Pieces);
    const QRect piece = QRect(bounds.x(), bounds.y(), bounds.width(), rows).intersected(bounds);
    // With this strip removed, the bounding rectangle of what remains starts lower, which is how
    // the next call finds its place.
    _coarse -= piece;
    _mainLayer.invalidate(piece);
    update(piece);
}

// At a ratio of 1.5 a delta of 2 is 3 device pixels, so the cache is scrolled and the answer is 2.
// A delta of 1 is 1.5 pixels, half a pixel off the grid, so everything is invalidated and the
// answer is empty.
std::optional<pf::Point> kvOverlayView::scrollDrawing(pf::Point delta) {
    // A move off the device grid would shift every edge by a fraction of a pixel.
    static constexpr double Tolerance = 0.01;
    const double ratio = _mainLayer.ratio();
    const double dx = double(delta.x) * ratio;
    const double dy = double(delta.y) * ratio;
    const double wholeX = std::round(dx);
    const double wholeY = std::round(dy);
    // This only queues a paint, so it serves both outcomes below even though the layer has not
    // been changed yet.
    update();
    // A coarse part would move with the pixels and stay coarse: it is rendered sharp now.
    if (!_coarse.isEmpty()) {
        _mainLayer.invalidate(_coarse.boundingRect());
        _coarse = QRegion();
    }
    // Written as negated comparisons so that NaN also ends up here. The size limit keeps the
    // conversions to int below in range.
    if (!(ratio > 0.0) || !(std::fabs(dx - wholeX) <= Tolerance) ||
        !(std::fabs(dy - wholeY) <= Tolerance) || std::fabs(wholeX) > INT_MAX / 2 ||
        std::fabs(wholeY) > INT_MAX / 2) {
        _mainLayer.invalidateAll();
        if (_movingRun)
            _movingRun->invalidateAll();
        return std::nullopt;
    }
    _mainLayer.scroll(int(wholeX), int(wholeY));
    if (_movingRun)
        _movingRun->scroll(int(wholeX), int(wholeY));
    // Converted back from the rounded pixels, so the caller can follow the move the pixels really
    // made rather than the one asked for.
    return pf::Point(float(wholeX / ratio), float(wholeY / ratio));
}

void kvOverlayView::setNeedsDisplayOverlay(bool flag) {
    _overlay->setNeedsDisplay(flag);
}

void kvOverlayView::setNeedsDisplayInRectOverlay(const pf::Rect& rect) {
    _overlay->setNeedsDisplayInRect(rect);
}

void kvOverlayView::displayIfNeededOverlay() {
    _overlay->displayIfNeeded();
}

void kvOverlayView::repaintOverlay(const QRect& rect) {
    const QRect area = rect.intersected(this->rect());
    if (area.isEmpty())
        return;
    // Remembered besides Qt's own queue, so that displayPendingOverlay can paint exactly this
    // region at once; paintEvent takes off whatever it covers.
    _pendingOverlay += area;
    update(area);
}

void kvOverlayView::displayPendingOverlay() {
    if (!_pendingOverlay.isEmpty())
        repaint(_pendingOverlay);
}

void kvOverlayView::invalidateCursorRectsOverlay() {
    _cursorRectsValid = false;
    // With the pointer over the view the cursor is put right immediately; otherwise the rectangles
    // are rebuilt when the pointer next enters or moves.
    if (underMouse()) {
        const QPointF p = mapFromGlobal(QCursor::pos());
        applyCursor({float(p.x()), float(p.y())});
    }
}

// Rebuilds the rectangles lazily, on the first use after an invalidation or a resize. Where no
// rectangle holds the point, the view falls back to the cursor it inherits.
void kvOverlayView::applyCursor(pf::Point location) {
    if (!_cursorRectsValid) {
        _cursorRectsValid = true;
        _overlay->resetCursorRects();
    }
    if (const auto cursor = _overlay->cursorAt(location))
        setCursor(*cursor);
    else
        unsetCursor();
}

void kvOverlayView::drawRect(pf::GraphicsContext&, const pf::Rect&) {}

void kvOverlayView::drawRectPart(pf::GraphicsContext& context, const pf::Rect& rect,
                                 DrawnPart part) {
    // The default puts the whole drawing in the Under part, so a subclass that does not split its
    // drawing still shows all of it during a run.
    if (part == DrawnPart::Under)
        drawRect(context, rect);
}

std::optional<pw::CachedLayer::BandedRendering> kvOverlayView::planBandedDrawRect(const pf::Rect&) {
    return std::nullopt;
}

void kvOverlayView::setFrameSize(pf::Size) {}

bool kvOverlayView::interceptEvent(const pf::InputEvent&) {
    return false;
}

void kvOverlayView::eventFailed() {}

// Undoes the accept made in deliver, and Qt then offers the event to the parent. Outside a
// delivery there is no event and nothing happens.
void kvOverlayView::passCurrentEventToParent() {
    if (_currentEvent)
        _currentEvent->ignore();
}

unsigned kvOverlayView::currentModifierFlags() const {
    if (_currentInput)
        return _currentInput->modifierFlags();
    return pf::InputEvent::modifierFlagsFromQt(int(QGuiApplication::queryKeyboardModifiers()));
}

template <class Handler>
void kvOverlayView::deliver(QEvent* qtEvent, const pf::InputEvent& event, Handler&& handler) {
    // The outer event is saved because a handler can cause another event to be delivered before it
    // returns; the outer one is current again afterwards.
    QEvent* outer = _currentEvent;
    const pf::InputEvent* outerInput = _currentInput;
    _currentEvent = qtEvent;
    _currentInput = &event;
    // Accepted before the handler runs, so that a handler can still reverse it through
    // passCurrentEventToParent.
    qtEvent->accept();
    const bool finished = pf::guardQtEntry(GuardName, nullptr, [&] {
        if (!interceptEvent(event))
            handler();
    });
    // Restored before eventFailed, which therefore no longer sees the failed event as the current
    // one.
    _currentEvent = outer;
    _currentInput = outerInput;
    if (!finished)
        eventFailed();
}

// --- Painting ---

const pf::Image& kvOverlayView::updatedMainLayer() {
    if (_movingRun && _keepsMovingRunApart) {
        const QSize shown = size();
        const double ratio = devicePixelRatioF();
        return _mainLayer.update(
            shown, ratio, [&](pf::GraphicsContext& context, const pf::Rect& rect) {
                _movingRun->render(context, rect, shown, ratio,
                                   [this](pf::GraphicsContext& partContext,
                                          const pf::Rect& area, DrawnPart part) {
                                       drawRectPart(partContext, area, part);
                                   });
            });
    }
    return _mainLayer.update(
        size(), devicePixelRatioF(),
        [this](pf::GraphicsContext& context, const pf::Rect& rect) { drawRect(context, rect); },
        [this](const pf::Rect& rect) { return planBandedDrawRect(rect); });
}

void kvOverlayView::paintEvent(QPaintEvent* event) {
    const QRect area = event->rect();
    // Taken off before painting, so a paint that throws does not leave the region pending.
    _pendingOverlay -= event->region();
    const bool finished = pf::guardQtEntry(GuardName, nullptr, [&] {
        const pf::Image& image = updatedMainLayer();
        QPainter painter(this);
        if (image.isNull()) {
            painter.fillRect(area, Qt::gray);
            return;
        }
        const double ratio = _mainLayer.ratio();
        // The cached image is measured in device pixels: at a ratio of 2, an area at (10, 20) of
        // 100 by 50 is read from (20, 40), 200 by 100.
        const QRectF source(area.x() * ratio, area.y() * ratio, area.width() * ratio,
                            area.height() * ratio);
        painter.drawImage(QRectF(area), image.qImage(), source);
        paintOverlayPass(painter, area, ratio);
        scheduleSharpening();
    });
    if (!finished)
        eventFailed();
}

void kvOverlayView::paintOverlayPass(QPainter& painter, const QRect& area, double ratio) {
    // Rounded up so that a fraction of a pixel at the far edge has room: a width of 101 at ratio
    // 1.5 needs 152 pixels. The resolution grows with the ratio, so one view unit spans `ratio`
    // pixels.
    pf::BitmapSurface* surface = overlaySurface(
        int(std::ceil(area.width() * ratio)), int(std::ceil(area.height() * ratio)), 72.0 * ratio);
    if (!surface)
        return;
    pf::GraphicsContext& context = surface->context();
    context.setDrawingToScreen(true);
    // The base state stays as the surface made it, for the next pass.
    context.saveGState();
    // View coordinates, y down, with the area's top left at its place in the view.
    context.translateCTM(0.0, surface->pixelsHigh() / ratio);
    context.scaleCTM(1.0, -1.0);
    // Traced for the area's top left: this shift takes it to (0, 0), the flip leaves it there, and
    // the first translation lifts it to the surface's full height, its top edge. Points further
    // down the view come out lower.
    context.translateCTM(-area.x(), -area.y());
    const pf::Rect rect = rectFrom(area);
    context.clipToRect(rect);
    ++_overlayPassCount;
    const uint64_t drawnBefore = context.drawCount();
    try {
        pf::GraphicsContext::CurrentContextScope current(&context);
        _overlay->drawRect(context, rect);
    } catch (...) {
        _overlaySurface.reset(); // drawn in part: the next pass starts from a clear one
        throw;
    }
    // Done before the early returns below, since the surface and its context are kept for the next
    // pass.
    context.unwind();
    // Most passes draw nothing (no tool feedback): compositing a clear view-sized bitmap over
    // the drawing would change no pixel. A pass that drew clears only the rows it reached.
    if (context.drawCount() == drawnBefore)
        return;
    const pf::BitmapSurface::RowSpan painted = surface->paintedRows();
    // Something may have been drawn without reaching any row, for instance wholly outside the
    // clip.
    if (painted.isEmpty())
        return;
    painter.drawImage(QRectF(area), surface->image().qImage());
    // Must follow the drawImage above; the next pass relies on finding the surface clear.
    surface->clearRows(painted);
}

pf::BitmapSurface* kvOverlayView::overlaySurface(int pixelsWide, int pixelsHigh,
                                                 double resolution) {
    // The match is exact, so a repaint of an area of another size replaces the surface.
    if (!_overlaySurface || _overlaySurface->pixelsWide() != pixelsWide ||
        _overlaySurface->pixelsHigh() != pixelsHigh ||
        _overlaySurface->resolution() != resolution) {
        _overlaySurface = std::make_unique<pf::BitmapSurface>(pixelsWide, pixelsHigh, resolution);
    }
    // An unusable surface is dropped, so the next pass tries again; this pass is skipped and the
    // drawing shows without its overlay.
    if (!_overlaySurface->isValid()) {
        _overlaySurface.reset();
        return nullptr;
    }
    return _overlaySurface.get();
}

void kvOverlayView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The rectangles may depend on the view's bounds. The cached drawing needs no mark here, as
    // its update is given the current size.
    _cursorRectsValid = false;
    const bool finished =
        pf::guardQtEntry(GuardName, nullptr, [&] { setFrameSize(pf::Size(float(width()), float(height()))); });
    if (!finished)
        eventFailed();
}

// --- Mouse ---

int kvOverlayView::clickCountOf(const QMouseEvent& event) {
    const QStyleHints* hints = QGuiApplication::styleHints();
    const bool continues =
        event.button() == _lastPressButton &&
        event.timestamp() - _lastPressTime <= uint64_t(hints->mouseDoubleClickInterval()) &&
        (event.position() - _lastPressPosition).manhattanLength() <=
            hints->mouseDoubleClickDistance();
    _clickCount = continues ? _clickCount + 1 : 1;
    _lastPressButton = event.button();
    _lastPressTime = event.timestamp();
    _lastPressPosition = event.position();
    return _clickCount;
}

void kvOverlayView::mousePressEvent(QMouseEvent* event) {
    // A right press leaves the click sequence as it was.
    if (event->button() == Qt::RightButton) {
        showContextMenu(event, pf::InputEvent::fromMouseEvent(*event),
                        event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const pf::InputEvent input = pf::InputEvent::fromMouseEvent(*event, clickCountOf(*event));
    _lastPressDelivered = true;
    deliver(event, input, [&] { mouseDown(input); });
}

void kvOverlayView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Qt may deliver the second press as a press followed by this event, or as this event
    // alone: the press is counted and delivered once.
    if (_lastPressDelivered && event->timestamp() == _lastPressTime) {
        event->accept();
        return;
    }
    // Qt has already judged this a double click, so the count is at least 2 even where the tests
    // in clickCountOf say otherwise. It is stored so that the release carries it and a third press
    // goes on to 3.
    const int count = std::max(2, clickCountOf(*event));
    _clickCount = count;
    const pf::InputEvent input = pf::InputEvent::fromMouseEvent(*event, count);
    _lastPressDelivered = true;
    deliver(event, input, [&] { mouseDown(input); });
}

void kvOverlayView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The release carries the count of the press it ends.
    const pf::InputEvent input = pf::InputEvent::fromMouseEvent(*event, _clickCount);
    deliver(event, input, [&] { mouseUp(input); });
}

void kvOverlayView::mouseMoveEvent(QMouseEvent* event) {
    const pf::InputEvent input = pf::InputEvent::fromMouseEvent(*event);
    // Drags still pass through interceptEvent, which runs before this handler. The cursor is left
    // alone during them.
    deliver(event, input, [&] {
        if (input.type() != pf::EventType::MouseMoved)
            return; // a drag reaches only a running gesture
        applyCursor(input.location());
        mouseMoved(input);
    });
}

void kvOverlayView::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    const QPointF p = event->position();
    // Goes straight to the guard rather than through deliver: interceptEvent is not asked, and a
    // failure does not reach eventFailed.
    pf::guardQtEntry(GuardName, nullptr, [&] { applyCursor({float(p.x()), float(p.y())}); });
}

void kvOverlayView::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    // The right press itself has asked for the menu already.
    if (event->reason() == QContextMenuEvent::Mouse)
        return;
    // A menu asked for from the keyboard is presented as a right press at the position Qt gives,
    // so menu() handles both alike.
    const pf::InputEvent input(pf::EventType::RightMouseDown,
                               {float(event->pos().x()), float(event->pos().y())},
                               pf::InputEvent::modifierFlagsFromQt(int(event->modifiers())));
    showContextMenu(event, input, event->globalPos());
}

void kvOverlayView::showContextMenu(QEvent* qtEvent, const pf::InputEvent& event,
                                    const QPoint& globalPosition) {
    // Stays null when the event is intercepted or the handler throws, and then no menu appears.
    // The menu is opened only after deliver has returned, when the event is no longer current.
    QMenu* shown = nullptr;
    deliver(qtEvent, event, [&] { shown = menu(event); });
    if (shown && !shown->isEmpty())
        shown->popup(globalPosition);
}

bool kvOverlayView::event(QEvent* event) {
    if (event->type() != QEvent::NativeGesture)
        return QWidget::event(event);
    const auto* gesture = static_cast<QNativeGestureEvent*>(event);
    const pf::InputEvent input = pf::InputEvent::fromNativeGestureEvent(*gesture);
    if (input.isNull())
        return true; // rotations, swipes and the rest are dropped
    deliver(event, input, [&] { magnifyWithEvent(input); });
    return true;
}

void kvOverlayView::wheelEvent(QWheelEvent* event) {
    const pf::InputEvent input = pf::InputEvent::fromWheelEvent(*event);
    deliver(event, input, [&] { scrollWheel(input); });
}

// --- Keys ---

// A key event Qt gives us that carries no platform key is ignored; a modifier change goes to
// flagsChanged. True when one of them took the event.
bool kvOverlayView::deliverUnmappedOrFlags(QKeyEvent* event, const pf::InputEvent& input) {
    // Tested first, so an event without a platform key reaches neither interceptEvent nor a
    // handler.
    if (input.isNull()) {
        event->ignore();
        return true;
    }
    if (input.type() != pf::EventType::FlagsChanged)
        return false;
    deliver(event, input, [&] { flagsChanged(input); });
    return true;
}

void kvOverlayView::keyPressEvent(QKeyEvent* event) {
    const pf::InputEvent input = pf::InputEvent::fromKeyEvent(*event);
    if (!deliverUnmappedOrFlags(event, input))
        deliverKeyPress(event, input);
}

void kvOverlayView::deliverKeyPress(QKeyEvent* qtEvent, const pf::InputEvent& event) {
    // Shift turns each arrow from a move into its selection-changing form; other modifiers make no
    // difference here.
    const bool extend = event.hasModifier(pf::ShiftKeyMask);
    deliver(qtEvent, event, [&] {
        switch (event.keyCode()) {
        case pf::KeyCodeRightArrow:
            extend ? moveRightAndModifySelection() : moveRight();
            break;
        case pf::KeyCodeLeftArrow:
            extend ? moveLeftAndModifySelection() : moveLeft();
            break;
        case pf::KeyCodeDownArrow:
            extend ? moveDownAndModifySelection() : moveDown();
            break;
        case pf::KeyCodeUpArrow:
            extend ? moveUpAndModifySelection() : moveUp();
            break;
        default:
            // No key binding of the view: the press goes on to the parent.
            passCurrentEventToParent();
        }
    });
}

void kvOverlayView::keyReleaseEvent(QKeyEvent* event) {
    const pf::InputEvent input = pf::InputEvent::fromKeyEvent(*event);
    // A release stays accepted unless the handler passes it on, unlike an unbound press, which
    // goes to the parent by default.
    if (!deliverUnmappedOrFlags(event, input))
        deliver(event, input, [&] { keyUp(input); });
}
