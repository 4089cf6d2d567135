// The canvas's event dispatch to the current tool, its gestures and its context menu.
#include "canvas/plView.h"

#include "canvas/CanvasRuler.h"
#include "canvas/TypedKey.h"

#include "platform/services/QtEntryGuard.h"

#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>

// --- Dispatch to the current tool ---

void plView::mouseDown(const pf::InputEvent& event) {
    setFocus(Qt::MouseFocusReason);
    // This test must come before the close, because closing is what normally makes
    // isTextEditorEnabled false.
    if (_document.isTextEditorEnabled()) {
        // The click only closes the editor; its release is not the tool's either.
        closeTextEditor();
        // Remembered because the editor is usually gone by the release, so mouseUp could no longer
        // tell from the document that this click was spent on closing it.
        _releaseClosesTextEditor = true;
        return;
    }
    // Clears a flag left over from a click whose release never arrived; otherwise this click's
    // release would be withheld from the tool.
    _releaseClosesTextEditor = false;
    _inputManager->mouseDown(event, *this);
}

// The tool gets a release only if the press did not close an editor and none is open now. An
// editor opened between press and release is therefore closed here too.
void plView::mouseUp(const pf::InputEvent& event) {
    if (_releaseClosesTextEditor || _document.isTextEditorEnabled()) {
        _releaseClosesTextEditor = false;
        closeTextEditor();
        return;
    }
    _inputManager->mouseUp(event, *this);
}

void plView::keyUp(const pf::InputEvent& event) {
    if (_document.isTextEditorEnabled()) {
        keyUpToNextResponder(event);
        return;
    }
    _inputManager->keyUp(event, *this);
}

void plView::flagsChanged(const pf::InputEvent& event) {
    _inputManager->flagsChanged(event, *this);
}

void plView::mouseMoved(const pf::InputEvent& event) {
    // Event locations are in view coordinates, while the rulers' marks are in canvas coordinates,
    // hence the inverse transform.
    if (_document.rulersVisible())
        updateRulerCursor(_viewport.inverseViewportTransform().transformPoint(event.location()));
    _inputManager->mouseMoved(event, *this);
}

void plView::resetCursorRectsOverlay(kvOverlay& overlay) {
    _inputManager->resetCursorRectsOverlay(overlay);
}

bool plView::validateUserInterfaceItem(pf::UserInterfaceItem& item) {
    return _inputManager->validateUserInterfaceItem(item);
}

void plView::updateRulerCursor(pf::Point point) {
    if (!_document.rulersVisible())
        return;
    if (pw::CanvasRuler* ruler = _document.horizontalRuler())
        ruler->setMouseCursor(point);
    if (pw::CanvasRuler* ruler = _document.verticalRuler())
        ruler->setMouseCursor(point);
}

// Asks for the pointer's global position, so it works without an event at hand. The result is not
// clipped to the view: a pointer 10 pixels left of it gives x = -10.
pf::Point plView::mouseLocationOutsideOfEventStream() const {
    const QPoint at = mapFromGlobal(QCursor::pos());
    return pf::Point(float(at.x()), float(at.y()));
}

pf::Rect plView::viewBounds() const {
    return pf::Rect(0.0f, 0.0f, float(width()), float(height()));
}

void plView::keyUpToNextResponder(const pf::InputEvent&) {
    passCurrentEventToParent();
}

bool plView::event(QEvent* event) {
    // Qt sends ShortcutOverride before it tries shortcuts; accepting it makes the key arrive as an
    // ordinary key press, so typing in the editor does not trigger a command bound to that key.
    // The type test must stay first, since it is what makes the cast valid.
    if (event->type() == QEvent::ShortcutOverride && _document.isTextEditorEnabled() &&
        pw::isTypedKey(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return kvOverlayView::event(event);
}

// The click is stored in canvas coordinates before the menu opens, so that a command chosen later
// can still use it. The view keeps ownership of the returned menu.
QMenu* plView::menu(const pf::InputEvent& event) {
    _contextMenuClickedCoordinates =
        _viewport.inverseViewportTransform().transformPoint(event.location());
    return _contextMenu.get();
}

// --- Gestures ---

void plView::beginGesture(std::unique_ptr<pw::CanvasGesture> gesture) {
    // Runs before the check of the new gesture, so even a null or already finished one ends the
    // gesture in progress.
    cancelGesture();
    if (!gesture || gesture->isFinished())
        return;
    // Stored before the signal, so a slot that asks whether a gesture is running gets the new
    // state.
    _gesture = std::move(gesture);
    Q_EMIT gestureRunningChanged(true);
}

void plView::cancelGesture() {
    // Moving the gesture out empties the field first: a nested call, from a slot or from cancel()
    // itself, finds nothing and returns. The local pointer keeps the object alive until cancel()
    // is done.
    std::unique_ptr<pw::CanvasGesture> gesture = std::move(_gesture);
    if (!gesture)
        return;
    // The rest of the cancelled drag, up to its release, is nobody's.
    _swallowUntilRelease = true;
    Q_EMIT gestureRunningChanged(false);
    gesture->cancel();
}

// The normal end: unlike cancelGesture it neither calls cancel() nor swallows later events.
void plView::finishGesture() {
    _gesture.reset();
    Q_EMIT gestureRunningChanged(false);
}

bool plView::swallowsRestOfCancelledDrag(const pf::InputEvent& event) {
    // Kept apart from the mouse flag because the two releases come in either order. Escape in
    // mid-drag sets both flags; if the key goes up first, only this one is cleared and the drag
    // stays swallowed until the button is released.
    if (_swallowEscapeRelease && event.type() == pf::EventType::KeyUp &&
        event.keyCode() == pf::KeyCodeEscape) {
        _swallowEscapeRelease = false;
        return true;
    }
    if (!_swallowUntilRelease)
        return false;
    switch (event.type()) {
    case pf::EventType::LeftMouseDragged:
        return true;
    case pf::EventType::LeftMouseUp:
        _swallowUntilRelease = false;
        return true;
    case pf::EventType::LeftMouseDown:
        _swallowUntilRelease = false; // the release was lost: a new click begins
        return false;
    default:
        return false;
    }
}

// Returns true when the event is used up. While a gesture runs that holds for every event, even
// one outside its mask, so the current tool sees nothing of it.
bool plView::interceptEvent(const pf::InputEvent& event) {
    pw::CanvasGesture* gesture = _gesture.get();
    if (!gesture)
        return swallowsRestOfCancelledDrag(event);
    switch (event.type()) {
    case pf::EventType::LeftMouseDown:
    case pf::EventType::RightMouseDown:
    case pf::EventType::OtherMouseDown:
        cancelGesture(); // a second press
        return true;
    case pf::EventType::KeyDown:
        if (event.keyCode() == pf::KeyCodeEscape) {
            cancelGesture();
            _swallowEscapeRelease = true; // the key's release is no command of its own
        }
        // Other keys are used up as well, without being offered to the gesture.
        return true;
    default:
        break;
    }
    // handleEvent may destroy the gesture, leaving the raw pointer dangling. It is therefore
    // compared with the field before isFinished is called on it; that order must stay.
    if (pf::eventMaskContains(gesture->eventMask(), event.type())) {
        gesture->handleEvent(event);
        // The gesture may have ended itself, or started another one, meanwhile.
        if (_gesture.get() == gesture && gesture->isFinished())
            finishGesture();
    }
    return true;
}

void plView::eventFailed() {
    pf::guardQtEntry(QStringLiteral("Canvas"), nullptr, [this] { cancelGesture(); });
}

void plView::focusOutEvent(QFocusEvent* event) {
    kvOverlayView::focusOutEvent(event);
    // A pop-up taking the focus, such as a menu, leaves the gesture running; losing it for another
    // reason cancels it.
    if (event->reason() != Qt::PopupFocusReason)
        pf::guardQtEntry(QStringLiteral("Canvas"), nullptr, [this] { cancelGesture(); });
}

void plView::leaveEvent(QEvent* event) {
    kvOverlayView::leaveEvent(event);
    // During a gesture the highlights stay although the pointer has left; with none to clear, the
    // redraw is spared.
    if (isGestureRunning() || _highlightDatabase.empty())
        return;
    _highlightDatabase.clear();
    setNeedsDisplayOverlay(true);
}

// A hidden widget gets no mouse input, so a gesture left running would wait for a release that
// does not come.
void plView::hideEvent(QHideEvent* event) {
    kvOverlayView::hideEvent(event);
    pf::guardQtEntry(QStringLiteral("Canvas"), nullptr, [this] { cancelGesture(); });
}
