// plView: the drawing canvas of a document window.
#pragma once

#include "canvas/CanvasDocument.h"
#include "canvas/CanvasToolbar.h"
#include "canvas/CanvasTools.h"
#include "canvas/CanvasZoom.h"
#include "canvas/ToolCanvas.h"
#include "canvas/kvOverlayView.h"
#include "canvas/kvViewport.h"
#include "canvas/kvViewportProtocol.h"

#include "model/core/Observer.h"

#include "platform/commands/CommandResponder.h"
#include "platform/graphics/Color.h"
#include "platform/services/AttributedString.h"

#include <QLabel>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QMainWindow;
class QMenu;
class kvObject;
class plHighlightObject;
class plZoomButton;

namespace pf {
class CommandRouter;
class Toolbar;
} // namespace pf

namespace pw {
class CanvasScroller;
}

// Shows one document's page and drawing through its viewport (document (0, 0), the page's top
// left corner, lands on the viewport's mapping of it), owns the eight tools and hands the current
// one every mouse and key event with itself as the viewport; keeps the viewport and the window
// in step with the document's settings; shows the current tool's message in the status line.
// It never edits the document itself: edits go through the document's interface.
//
// Tool numbers (selectTool): 1 to 5 the shape tool drawing rectangles, ovals, rounded
// rectangles, polygons and stars; 6 text; 7 smooth curve; 8 sketch polyline; 9 zoom; every other
// number the selection tool. The grid-origin and guide tools have no number.
//
// While a gesture runs (beginGesture) it takes every event; commands are refused meanwhile
// (gestureRunningChanged tells the command router).
//
// Its window toolbar (pw::CanvasToolbar) and its zoom and scrolling (pw::CanvasZoom) are objects
// it owns; it forwards to them the calls its callers make.
class plView : public kvOverlayView,
               public kvViewportProtocol,
               public pw::ToolCanvas,
               public pw::Observer,
               public pf::CommandResponder {
    Q_OBJECT

public:
    // Around the page, and where a zoom out uncovers the view before it is drawn again.
    static constexpr pf::Color DeskColor{0.93f, 0.93f, 0.93f, 1.0f};
    // Document points an arrow key moves the selection; ten times as far with Shift.
    static constexpr float NudgeDistance = 1.0f;
    static constexpr float ShiftNudgeFactor = 10.0f;

    // The document outlives the canvas. `makeTools` makes the tools for this canvas; the places
    // it leaves empty (all of them without it) get stand-ins.
    explicit plView(pw::CanvasDocument& document, const pw::CanvasToolFactory& makeTools = {},
                    QWidget* parent = nullptr);
    ~plView() override;

    // The controls beside the canvas (the interface file's outlets); any may be nullptr.
    void setOutlets(pw::CanvasScroller* verticalScroller, pw::CanvasScroller* horizontalScroller,
                    QLabel* statusBar);
    // The zoom control, whose title shows the scale after the canvas's own zooms; may be
    // nullptr.
    void setZoomMenu(plZoomButton* zoomMenu) { _zoom.setZoomMenu(zoomMenu); }
    // Once the canvas is in its window: rulers, the selection tool, the window's frame from the
    // page size (within the screen's available area), the viewport on the page, the focus.
    void awakeFromNib();

    // --- Accessors ---
    kvViewport& viewport() override { return _viewport; }
    pw::CanvasDocument& document() const { return _document; }
    QLabel* statusBar() const { return _statusBar; }
    QMenu* contextMenu() const { return _contextMenu.get(); }
    pf::Point contextMenuClickedCoordinates() const override {
        return _contextMenuClickedCoordinates;
    }
    // The current tool; never null.
    plInputManagerProtocol& inputManager() const { return *_inputManager; }
    const pw::CanvasTools& tools() const { return _tools; }
    // While set, changes of the observed style are not handed to the document.
    void setDoNotObserveAttribute(bool flag) { _doNotObserveAttribute = flag; }
    bool doNotObserveAttribute() const { return _doNotObserveAttribute; }

    // --- Status line ---
    void statusbarSetAttributedStringValue(const pf::AttributedString& text) override;
    const pf::AttributedString& statusBarText() const { return _statusText; }

    // --- Tools ---
    void selectTool(int tool) override;
    void reselectTool() override;
    void selectInputManager(plInputManagerProtocol& tool);
    void selectGridOrigin();
    // A drag out of a ruler: the guide tool takes over (0 horizontal, 1 vertical).
    void drawNewGuide(int orientation, const pf::InputEvent& event);

    // --- Window toolbar: forwards to pw::CanvasToolbar ---
    static constexpr const char* ToolbarIdentifier = pw::CanvasToolbar::ToolbarIdentifier;
    pf::Toolbar& installToolbar(QMainWindow& window, pf::CommandRouter* router) {
        return _windowToolbar.installToolbar(window, router);
    }
    pf::Toolbar* toolbar() const { return _windowToolbar.toolbar(); }
    KVToolbarButton* shapeToolbarButton() const { return _windowToolbar.shapeToolbarButton(); }
    KVToolbarButton* sketchToolbarButton() const { return _windowToolbar.sketchToolbarButton(); }
    const QString& selectedToolbarItemIdentifier() const {
        return _windowToolbar.selectedToolbarItemIdentifier();
    }
    int selectedShapeMenuIndex() const { return _windowToolbar.selectedShapeMenuIndex(); }
    int selectedSketchMenuIndex() const { return _windowToolbar.selectedSketchMenuIndex(); }
    std::unique_ptr<pf::ToolbarItem> toolbarItemForItemIdentifier(pf::Toolbar& toolbar,
                                                                  const QString& itemIdentifier,
                                                                  bool willBeInserted);
    QStringList toolbarDefaultItemIdentifiers(pf::Toolbar& toolbar) {
        return _windowToolbar.toolbarDefaultItemIdentifiers(toolbar);
    }
    QStringList toolbarAllowedItemIdentifiers(pf::Toolbar& toolbar) {
        return _windowToolbar.toolbarAllowedItemIdentifiers(toolbar);
    }
    QStringList toolbarSelectableItemIdentifiers(pf::Toolbar& toolbar) {
        return _windowToolbar.toolbarSelectableItemIdentifiers(toolbar);
    }

    // --- Gestures ---
    void beginGesture(std::unique_ptr<pw::CanvasGesture> gesture) override;
    // The document plans the run the selection makes; the canvas keeps it until the drag ends.
    void beginMovingSelection() override;
    void endMovingSelection() override;
    // Whether the element at `index` moves in the run a drag keeps apart now.
    bool isMovingInRun(int index) const { return _runMoving && _runMoving->contains(index); }
    void invalidateCursorRectsOverlay() override { kvOverlayView::invalidateCursorRectsOverlay(); }
    bool isGestureRunning() const { return _gesture != nullptr; }
    // An event of a drag that began outside the canvas (on a ruler), in the canvas's
    // coordinates: the running gesture has it. False when no gesture runs.
    bool handleGestureEvent(const pf::InputEvent& event) {
        return isGestureRunning() && interceptEvent(event);
    }
    // Cancels a running gesture (nothing when none runs).
    void cancelGesture();

    // --- Events (ToolCanvas, OverlayViewProtocol) ---
    void mouseDown(const pf::InputEvent& event) override;
    void mouseUp(const pf::InputEvent& event) override;
    void keyUp(const pf::InputEvent& event) override;
    void flagsChanged(const pf::InputEvent& event) override;
    void mouseMoved(const pf::InputEvent& event) override;
    void resetCursorRectsOverlay(kvOverlay& overlay) override;
    QMenu* menu(const pf::InputEvent& event) override;
    void updateRulerCursor(pf::Point point) override;
    void keyUpToNextResponder(const pf::InputEvent& event) override;
    bool validateUserInterfaceItem(pf::UserInterfaceItem& item) override;
    void setToolCursor(const QCursor& cursor) override { setCursor(cursor); }
    pf::Point mouseLocationOutsideOfEventStream() const override;
    pf::Rect viewBounds() const override;

    // --- Redisplay (ToolCanvas) ---
    void setNeedsDisplay(bool flag) override { kvOverlayView::setNeedsDisplay(flag); }
    void setNeedsDisplayInRect(const pf::Rect& rect) override {
        kvOverlayView::setNeedsDisplayInRect(rect);
    }
    void setNeedsDisplayOverlay(bool flag) override { kvOverlayView::setNeedsDisplayOverlay(flag); }
    void setNeedsDisplayInRectOverlay(const pf::Rect& rect) override {
        kvOverlayView::setNeedsDisplayInRectOverlay(rect);
    }

    // --- Drawing ---
    // The main layer: the printing path when the context does not draw to the screen.
    void drawRect(pf::GraphicsContext& context, const pf::Rect& rect) override;
    // The bands draw the document's plan of its drawing alone (CanvasDocument::planDrawing):
    // the desk, the page and the grid under the drawing are drawn before them on the main
    // thread, the document's editing, the grid over the drawing and the guides after them.
    std::optional<pw::CachedLayer::BandedRendering> planBandedDrawRect(const pf::Rect& rect) override;
    // On screen (`rect` in view coordinates): the desk, the white page framed in the grid
    // colour, the grid under the drawing (or over it with drawOnTop), the margin frame, the
    // drawing and the guides. Printing (`rect` in document coordinates): the drawing alone.
    void drawRectIsPrinting(pf::GraphicsContext& context, const pf::Rect& rect, bool printing);
    // The same on screen for one part of the drawing while a run moves: the desk, the page and
    // the grid under the drawing lie under everything, the grid over it and the guides over.
    void drawRectPart(pf::GraphicsContext& context, const pf::Rect& rect,
                      DrawnPart part) override;
    // The grid clipped to the margin rectangle (with drawMargin) or to the page, then the
    // margin frame as a one-device-pixel line; without antialiasing. `rect` is the area the
    // grid covers, in the document coordinates the context draws in.
    void drawGrid(pf::GraphicsContext& context, const pf::Rect& rect);
    void drawRectOverlay(pf::GraphicsContext& context, pf::Rect rect) override;
    // The snap and drag hints over the page, which tools empty at each step and fill.
    using HighlightList = std::vector<std::shared_ptr<plHighlightObject>>;
    HighlightList& highlightDatabase() override { return _highlightDatabase; }
    // Draws every hint in list order into the overlay's view coordinates; labels only while the
    // settings' "showPathTip" is on.
    void drawHighlightDatabase(pf::GraphicsContext& context) override;
    // A PDF of `rect` (document coordinates) holding the drawing alone: no desk, page frame,
    // grid, margin or guides. Elements are told they draw for PDF meanwhile. Throws
    // std::runtime_error when the area makes no page (empty or not finite) or writing fails.
    QByteArray pdfDataFromRect(const pf::Rect& rect);
    // The whole page.
    QByteArray pdfData();

    // --- Zoom, pan and scrolling: forwards to pw::CanvasZoom (each closes an open text editor
    // first) ---
    void zoom(float scale) { _zoom.zoom(scale); }
    void zoomIn() override { _zoom.zoomIn(); }
    void zoomOut() override { _zoom.zoomOut(); }
    void zoomActualSize() { _zoom.zoomActualSize(); }
    void zoomArea(const pf::Rect& area) override { _zoom.zoomArea(area); }
    void pan(pf::Point offset) { _zoom.pan(offset); }
    void scrollWheel(const pf::InputEvent& event) override { _zoom.scrollWheel(event); }
    void magnifyWithEvent(const pf::InputEvent& event) override { _zoom.magnifyWithEvent(event); }
    // The scrollable bounds become the page united with the elements.
    void updateViewbounds();
    // A document rectangle on the screen: the origin in global coordinates, the size in view
    // units.
    pf::Rect convertRectToScreenRect(const pf::Rect& rect) const;

    // --- Nudging the selection with the arrow keys (the text editor stays open) ---
    void moveUp() override;
    void moveDown() override;
    void moveLeft() override;
    void moveRight() override;
    // Shift with an arrow: the same moves, which read Shift from the event.
    void moveUpAndModifySelection() override { moveUp(); }
    void moveDownAndModifySelection() override { moveDown(); }
    void moveLeftAndModifySelection() override { moveLeft(); }
    void moveRightAndModifySelection() override { moveRight(); }
    // Moves the selection by `offset` (document units, y down) in one undoable step; ten times
    // as far with Shift held; with Option the document duplicates the selection first and the
    // copies move.
    void moveSelection(pf::Point offset);

    // --- Viewport ---
    void setViewScale(float scale) override;
    void viewportUpdated() override;
    void setFrameSize(pf::Size size) override;

    // --- Settings and style ---
    // Observes every key of `object` (the document's settings with old and new values, the
    // inspector's style with new values) until stopObserving or the canvas's end.
    void startObserving(kvObject& object, unsigned options);
    void stopObserving(kvObject& object);
    void observeValueForKeyPath(QStringView keyPath, pw::Observable& object,
                                const pw::Change& change, void* context) override;

Q_SIGNALS:
    void gestureRunningChanged(bool running);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // While a text editor is open, bare keys are typing, never the tool shortcuts.
    bool event(QEvent* event) override;
    bool interceptEvent(const pf::InputEvent& event) override;
    void eventFailed() override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // The snap hints shown for the pointer go with it when it leaves the canvas; a running
    // gesture keeps its own.
    void leaveEvent(QEvent* event) override;

private:
    void drawDeskAndPage(pf::GraphicsContext& context, const pf::Rect& rect);
    // What lies under the database's drawing over `rect` (view coordinates): the desk, the page
    // and the grid unless it is drawn on top; and what lies over it: the grid drawn on top and
    // the guides.
    void drawBeneathDrawing(pf::GraphicsContext& context, const pf::Rect& rect);
    void drawAboveDrawing(pf::GraphicsContext& context, const pf::Rect& rect);
    // The document area the grid covers in a drawing of `rect` (view coordinates).
    pf::Rect gridAreaOf(const pf::Rect& rect) const;
    // The view's bounds in document coordinates.
    pf::Rect visibleDocumentArea() const;
    // Brings the cached drawing to the viewport's new transform: moved for a scroll, rendered
    // again otherwise.
    void followViewportTransform(const pf::AffineTransform& transform);
    void closeTextEditor();
    // The window toolbar marks the item of tool number `tool` (numbered as selectTool).
    void showToolInToolbar(int tool);
    void placeWindow(QWidget& frameWindow);
    void showPage();
    void finishGesture();
    bool swallowsRestOfCancelledDrag(const pf::InputEvent& event);
    void colorProfileChanged(const pw::Change& change);

    kvViewport _viewport;
    HighlightList _highlightDatabase;
    std::optional<pw::MovingRun> _runMoving; // while a drag moves a run
    QPointer<QLabel> _statusBar;
    pf::AttributedString _statusText;
    std::unique_ptr<QMenu> _contextMenu;
    pw::CanvasDocument& _document;
    pw::CanvasTools _tools;
    pw::CanvasToolbar _windowToolbar{*this};
    pw::CanvasZoom _zoom{_viewport, [this] { closeTextEditor(); }};
    plInputManagerProtocol* _inputManager; // one of _tools; never null
    pf::Point _contextMenuClickedCoordinates;
    bool _doNotObserveAttribute = false;
    std::unique_ptr<pw::CanvasGesture> _gesture;
    // The viewport transform the cached drawing shows; another one redraws it.
    pf::AffineTransform _drawnViewportTransform;
    std::vector<kvObject*> _observed;
    bool _changingColorProfile = false;    // guards against a profile change echoing back
    bool _releaseClosesTextEditor = false; // the press closed the text editor: so does its release
    bool _swallowUntilRelease = false;     // a gesture was cancelled while the button was down
    bool _swallowEscapeRelease = false;    // Escape cancelled a gesture: its release is nobody's
};
