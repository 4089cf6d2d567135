// kvOverlayView: a view that keeps its drawing in a cached bitmap and paints a layer of tool
// feedback over it, and turns Qt's input into the platform's events for its handlers.
#pragma once

#include "canvas/CachedLayer.h"
#include "canvas/MovingRunLayers.h"
#include "canvas/OverlayViewProtocol.h"
#include "canvas/kvOverlay.h"

#include "platform/events/InputEvent.h"

#include <QWidget>

#include <memory>
#include <optional>

// Two layers: the drawing (drawRect), rendered into a bitmap at the screen's pixel ratio only
// where setNeedsDisplay marked it or when the size or ratio changed, and the overlay (its
// delegate's drawRectOverlay), painted afresh over the bitmap at every repaint. An overlay repaint
// therefore never renders the drawing again.
//
// Input: presses, releases and moves of the left button, moves without a button, key releases,
// modifier keys, the wheel, pinches and the arrow keys reach the OverlayViewProtocol handlers as
// pf::InputEvent, in view coordinates; a right press (or the menu key) asks for the context menu.
// Each handler and each paint runs behind the Qt entry guard: an exception stops there (see
// eventFailed). The handlers do nothing here; the canvas overrides those it needs.
class kvOverlayView : public QWidget, public OverlayViewProtocol {
    Q_OBJECT

public:
    explicit kvOverlayView(QWidget* parent = nullptr);
    ~kvOverlayView() override;

    kvOverlay& overlayView() { return *_overlay; }

    // The drawing, all of it or a rectangle (view coordinates), is rendered again at the next
    // paint.
    void setNeedsDisplay(bool flag);
    void setNeedsDisplayInRect(const pf::Rect& rect);
    // The drawing moves by `delta` view units, as when the view scrolls. When that is a whole
    // number of device pixels (to a hundredth of one) the cached pixels are moved and only the
    // strips uncovered are rendered again; answers the move made, in view units. Otherwise
    // everything is rendered again and the answer is empty.
    std::optional<pf::Point> scrollDrawing(pf::Point delta);
    // The drawing moves by `mapping` (view coordinates), as a zoom moves it: the cached pixels
    // are moved at once and shown as a coarse likeness over `background`, then rendered sharp
    // again in pieces, one per turn of the event loop after each repaint, so that the first
    // frame of a zoom shows at once and input is served between the pieces.
    void zoomDrawing(const pf::AffineTransform& mapping, const pf::Color& background);
    // True when no part of the drawing shown is a coarse likeness still to be rendered again.
    bool isDrawingSharp() const { return _coarse.isEmpty(); }
    // The overlay, all of it or a rectangle, is painted again over the cached drawing.
    void setNeedsDisplayOverlay(bool flag);
    void setNeedsDisplayInRectOverlay(const pf::Rect& rect);
    // Paints the overlay's pending repaints now.
    void displayIfNeededOverlay();
    // The overlay's cursor rectangles are asked for again (resetCursorRectsOverlay).
    void invalidateCursorRectsOverlay();

    // --- A run of elements moving (a drag) ---
    // Until endMovingRun the parts `kept` names are kept in bitmaps of their own
    // (MovingRunLayers) and the drawing is rendered through drawRectPart; setNeedsDisplay and
    // setNeedsDisplayInRect mark those too.
    void beginMovingRun(KeptParts kept);
    void endMovingRun();
    // A move of the run within `rect` (view coordinates): the parts kept stay as they are.
    void setNeedsDisplayOfMovingRunInRect(const pf::Rect& rect);
    // Whether a moving run is drawn from its kept parts (by default), or whole as at any other
    // time, for tests that compare the two.
    void setKeepsMovingRunApart(bool keep);
    // Whether a run moves with parts kept apart now, for tests.
    bool isKeepingMovingRunApart() const { return _movingRun && _keepsMovingRunApart; }

    const pw::CachedLayer& mainLayer() const { return _mainLayer; }
    // Threads the drawing may use at once (the machine's cores unless set; 1 keeps it on the
    // main thread), for benchmarks and tests.
    void setDrawingThreadCount(int threads) { _mainLayer.setThreadCount(threads); }
    // How often the overlay pass ran, for tests and benchmarks.
    int overlayPassCount() const { return _overlayPassCount; }

    // --- OverlayViewProtocol: nothing here. ---
    void moveRightAndModifySelection() override {}
    void moveLeftAndModifySelection() override {}
    void moveDownAndModifySelection() override {}
    void moveUpAndModifySelection() override {}
    void moveRight() override {}
    void moveLeft() override {}
    void moveUp() override {}
    void moveDown() override {}
    void mouseMoved(const pf::InputEvent&) override {}
    void keyUp(const pf::InputEvent&) override {}
    void scrollWheel(const pf::InputEvent&) override {}
    void resetCursorRectsOverlay(kvOverlay&) override {}
    void flagsChanged(const pf::InputEvent&) override {}
    void mouseUp(const pf::InputEvent&) override {}
    void mouseDown(const pf::InputEvent&) override {}
    void drawRectOverlay(pf::GraphicsContext&, pf::Rect) override {}
    QMenu* menu(const pf::InputEvent&) override { return nullptr; }
    // A pinch; rotations and swipes are dropped.
    virtual void magnifyWithEvent(const pf::InputEvent&) {}

    // The drawing over `rect`, in view coordinates (y down) of a context that draws to the
    // screen; every pixel of `rect` must be painted. Nothing here.
    virtual void drawRect(pf::GraphicsContext& context, const pf::Rect& rect);
    // One part of the drawing over `rect` while a run moves, as drawRect draws the whole: the
    // Under part paints every pixel of `rect`. Here every part but Under is empty.
    virtual void drawRectPart(pf::GraphicsContext& context, const pf::Rect& rect, DrawnPart part);
    // Called on the main thread before a large `rect` is drawn: a rendering of it in bands on
    // several threads at once, which gives the pixels drawRect gives (CachedLayer), its bands
    // reading only a plan made here. None here: drawn on the main thread.
    virtual std::optional<pw::CachedLayer::BandedRendering> planBandedDrawRect(const pf::Rect& rect);
    // The view's new size, after every resize. Nothing here.
    virtual void setFrameSize(pf::Size size);

    // The smallest rectangle of whole units holding `rect`; empty for an empty or non-finite one.
    static QRect enclosingQRect(const pf::Rect& rect);

    // For the overlay layer: schedules a repaint of the pass over `rect`, and paints what is
    // scheduled now.
    void repaintOverlay(const QRect& rect);
    void displayPendingOverlay();

protected:
    // Every event goes here before its handler; answer true to take it (a running gesture).
    virtual bool interceptEvent(const pf::InputEvent& event);
    // A handler or the drawing threw: the guard has logged it and told the user.
    virtual void eventFailed();
    // Lets the Qt event being handled go on to the parent widget (the next responder).
    void passCurrentEventToParent();
    // The modifier flags of the event being handled; outside a handler, those of the keys held
    // now.
    unsigned currentModifierFlags() const;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Runs `handler` for `event` behind the guard, unless interceptEvent takes the event.
    template <class Handler>
    void deliver(QEvent* qtEvent, const pf::InputEvent& event, Handler&& handler);
    void deliverKeyPress(QKeyEvent* qtEvent, const pf::InputEvent& event);
    bool deliverUnmappedOrFlags(QKeyEvent* event, const pf::InputEvent& input);
    int clickCountOf(const QMouseEvent& event);
    void showContextMenu(QEvent* qtEvent, const pf::InputEvent& event,
                         const QPoint& globalPosition);
    // The cached drawing brought up to date.
    const pf::Image& updatedMainLayer();
    void paintOverlayPass(QPainter& painter, const QRect& area, double ratio);
    // The clear surface the overlay pass draws into, kept from pass to pass while its size and
    // resolution stay; null when none can be made.
    pf::BitmapSurface* overlaySurface(int pixelsWide, int pixelsHigh, double resolution);
    void applyCursor(pf::Point location);
    // Asks for the next coarse piece to be rendered sharp on a later turn of the event loop.
    void scheduleSharpening();
    void sharpenNextPiece();

    std::unique_ptr<kvOverlay> _overlay;
    pw::CachedLayer _mainLayer;
    std::unique_ptr<pw::MovingRunLayers> _movingRun; // while a run moves
    bool _keepsMovingRunApart = true;
    std::unique_ptr<pf::BitmapSurface> _overlaySurface; // clear between passes
    QRegion _pendingOverlay;
    QRegion _coarse; // parts of the drawing shown moved from an earlier scale, not rendered anew
    bool _sharpeningScheduled = false;
    bool _cursorRectsValid = false;
    QEvent* _currentEvent = nullptr; // the Qt event being delivered, for passCurrentEventToParent
    const pf::InputEvent* _currentInput = nullptr; // the same event as handed to the handlers
    int _overlayPassCount = 0;
    // The press that began the present click sequence, for click counts.
    Qt::MouseButton _lastPressButton = Qt::NoButton;
    uint64_t _lastPressTime = 0;
    QPointF _lastPressPosition;
    int _clickCount = 0;
    bool _lastPressDelivered = false;
};
