// plView: the drawing canvas of a document window.
#pragma once

#include "canvas/CanvasDocument.h"
#include "canvas/CanvasTools.h"
#include "canvas/ToolCanvas.h"
#include "canvas/kvOverlayView.h"
#include "canvas/kvViewport.h"
#include "canvas/kvViewportProtocol.h"

#include "model/Observer.h"

#include "platform/commands/CommandResponder.h"
#include "platform/services/AttributedString.h"

#include <QLabel>
#include <QPointer>

#include <memory>
#include <vector>

class QLabel;
class QMenu;
class kvObject;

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
               public pf::CommandResponder {
    Q_OBJECT

public:
    // The document outlives the canvas. `makeTools` makes the tools for this canvas; the places
    // it leaves empty (all of them without it) get stand-ins.
    explicit plView(pw::CanvasDocument& document, const pw::CanvasToolFactory& makeTools = {},
                    QWidget* parent = nullptr);
    ~plView() override;

    // The controls beside the canvas (the interface file's outlets); any may be nullptr.
    void setOutlets(pw::CanvasScroller* verticalScroller, pw::CanvasScroller* horizontalScroller,
                    QLabel* statusBar);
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

    // --- Gestures ---
    void beginGesture(std::unique_ptr<pw::CanvasGesture> gesture) override;
    bool isGestureRunning() const { return _gesture != nullptr; }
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
    void drawRect(pf::GraphicsContext& context, const pf::Rect& rect) override;
    // The desk, the page and the drawing over `rect`; with `printing` the drawing alone.
    void drawRectIsPrinting(pf::GraphicsContext& context, const pf::Rect& rect, bool printing);
    void drawRectOverlay(pf::GraphicsContext& context, pf::Rect rect) override;

    // --- Viewport ---
    void setViewScale(float scale) override;
    void viewportUpdated() override;
    void setFrameSize(pf::Size size) override;
    // Action of both scroll bars: the viewport follows their values.
    void scroller(pw::CanvasScroller* sender);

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
    bool interceptEvent(const pf::InputEvent& event) override;
    void eventFailed() override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setToolbarSelection(const QString& item, int shapeMenuIndex, int sketchMenuIndex);
    void placeWindow(QWidget& frameWindow);
    void showPage();
    void finishGesture();
    bool swallowsRestOfCancelledDrag(const pf::InputEvent& event);
    void colorProfileChanged(const pw::Change& change);

    kvViewport _viewport;
    QPointer<QLabel> _statusBar;
    pf::AttributedString _statusText;
    QPointer<pw::CanvasScroller> _verticalScroller;
    QPointer<pw::CanvasScroller> _horizontalScroller;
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
    // The viewport transform the cached drawing shows; another one redraws it.
    pf::AffineTransform _drawnViewportTransform;
    std::vector<kvObject*> _observed;
    bool _changingColorProfile = false;    // guards against a profile change echoing back
    bool _releaseClosesTextEditor = false; // the press closed the text editor: so does its release
    bool _swallowUntilRelease = false;     // a gesture was cancelled while the button was down
    bool _swallowEscapeRelease = false;    // Escape cancelled a gesture: its release is nobody's
};
