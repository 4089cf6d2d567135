// plView: the drawing canvas of a document window.
#pragma once

#include "canvas/CanvasDocument.h"
#include "canvas/CanvasTools.h"
#include "canvas/KVToolbarButton.h"
#include "canvas/ToolCanvas.h"
#include "canvas/ZoomTarget.h"
#include "canvas/kvOverlayView.h"
#include "canvas/kvViewport.h"
#include "canvas/kvViewportProtocol.h"

#include "model/core/Observer.h"

#include "platform/commands/CommandResponder.h"
#include "platform/graphics/Color.h"
#include "platform/services/AttributedString.h"
#include "platform/toolbar/ToolbarDelegate.h"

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
class plView : public kvOverlayView,
               public kvViewportProtocol,
               public pw::ToolCanvas,
               public pw::Observer,
               public pw::ZoomTarget,
               public pf::CommandResponder,
               public pf::ToolbarDelegate {
    Q_OBJECT

public:
    // Steps of the zoom commands, the wheel (with a modifier) and the pinch; the bigger ones
    // for a fast wheel or pinch (delta above 50).
    // Around the page, and where a zoom out uncovers the view before it is drawn again.
    static constexpr pf::Color DeskColor{0.93f, 0.93f, 0.93f, 1.0f};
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
    void setZoomMenu(plZoomButton* zoomMenu);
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
    // What the window toolbar shows as selected: the item ("Select", "Shapes", "Text", "Sketch",
    // "Zoom") and the index in the shape and curve buttons' menus (-1 before any choice).
    const QString& selectedToolbarItemIdentifier() const { return _selectedToolbarItem; }
    int selectedShapeMenuIndex() const { return _selectedShapeMenuIndex; }
    int selectedSketchMenuIndex() const { return _selectedSketchMenuIndex; }

    // --- Window toolbar (plViewToolbar.cpp) ---
    // The toolbar's identifier, under which the user defaults keep its layout.
    static constexpr const char* ToolbarIdentifier = "InkhollowToolbar";
    // Makes the window's toolbar with this canvas as its delegate, its items sending their
    // actions through `router` (may be nullptr), restores the user's layout, marks the current
    // tool's item and installs it at the top of `window`.
    pf::Toolbar& installToolbar(QMainWindow& window, pf::CommandRouter* router);
    pf::Toolbar* toolbar() const;
    void setToolBarMenu();
    // The Shapes and Sketch buttons of the window's toolbar; nullptr when the user removed them.
    KVToolbarButton* shapeToolbarButton() const { return _shapeToolbarButton; }
    KVToolbarButton* sketchToolbarButton() const { return _sketchToolbarButton; }
    std::unique_ptr<pf::ToolbarItem> toolbarItemForItemIdentifier(
        pf::Toolbar& toolbar, const QString& itemIdentifier, bool willBeInserted) override;
    QStringList toolbarDefaultItemIdentifiers(pf::Toolbar& toolbar) override;
    QStringList toolbarAllowedItemIdentifiers(pf::Toolbar& toolbar) override;
    QStringList toolbarSelectableItemIdentifiers(pf::Toolbar& toolbar) override;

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

    // --- Zoom, pan and scrolling (each closes an open text editor first) ---
    // A scale outside kvViewport's range changes nothing; the zoom control shows the scale in
    // force either way.
    void zoom(float scale) override;
    // One step of ZoomStep, stopping at the ends of the scale range.
    void zoomIn() override;
    void zoomOut() override;
    void zoomActualSize();
    // Shows `area` (document coordinates) grown by 1 % of its width on every side.
    void zoomArea(const pf::Rect& area) override;
    // Moves the view by a document offset.
    void pan(pf::Point offset);
    // Action of both scroll bars (and of the wheel, with no sender): an arrow steps the bar by
    // ScrollerLineStep, its track by ScrollerPageStep; then the viewport follows both values.
    void scroller(pw::CanvasScroller* sender);
    // With Option, Control or Command: zooms by WheelZoomStep (WheelZoomBigStep when deltaY is
    // above 50). Otherwise each enabled bar moves by its delta / −400. An event that carries no
    // movement does nothing.
    void scrollWheel(const pf::InputEvent& event) override;
    // A pinch zooms by MagnifyZoomStep (MagnifyZoomBigStep when deltaZ is above 50).
    void magnifyWithEvent(const pf::InputEvent& event) override;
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
    void toolbarSelectionChanged();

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
    // The scale `step` away from the present one, stopped at the ends of the range.
    float steppedScale(float step) const;
    void showScale();
    // Brings the cached drawing to the viewport's new transform: moved for a scroll, rendered
    // again otherwise.
    void followViewportTransform(const pf::AffineTransform& transform);
    void closeTextEditor();
    void setToolbarSelection(const QString& item, int shapeMenuIndex, int sketchMenuIndex);
    void showToolbarSelection();
    struct MenuEntry;
    std::unique_ptr<pf::ToolbarItem> familyItem(const QString& itemIdentifier, QRect frame,
                                                const char* menuTitle,
                                                const std::vector<MenuEntry>& entries,
                                                bool willBeInserted);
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
    QPointer<pw::CanvasScroller> _verticalScroller;
    QPointer<pw::CanvasScroller> _horizontalScroller;
    QPointer<plZoomButton> _zoomMenu;
    std::unique_ptr<QMenu> _contextMenu;
    pw::CanvasDocument& _document;
    pw::CanvasTools _tools;
    plInputManagerProtocol* _inputManager; // one of _tools; never null
    pf::Point _contextMenuClickedCoordinates;
    int _shapeSelected = 3;
    int _curveSelected = 8;
    bool _doNotObserveAttribute = false;
    QString _selectedToolbarItem = QStringLiteral("Select");
    int _selectedShapeMenuIndex = -1;
    int _selectedSketchMenuIndex = -1;
    std::unique_ptr<pw::CanvasGesture> _gesture;
    // The window's toolbar and the family buttons in it: the user may remove them any time.
    QPointer<pf::Toolbar> _toolbar;
    QPointer<KVToolbarButton> _shapeToolbarButton;
    QPointer<KVToolbarButton> _sketchToolbarButton;
    QPointer<pf::CommandRouter> _commandRouter;
    // The viewport transform the cached drawing shows; another one redraws it.
    pf::AffineTransform _drawnViewportTransform;
    std::vector<kvObject*> _observed;
    bool _changingColorProfile = false;    // guards against a profile change echoing back
    bool _releaseClosesTextEditor = false; // the press closed the text editor: so does its release
    bool _swallowUntilRelease = false;     // a gesture was cancelled while the button was down
    bool _swallowEscapeRelease = false;    // Escape cancelled a gesture: its release is nobody's
};
