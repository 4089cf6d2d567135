/*
 * Routes one press of the selection tool to the kind of drag it turns out to be. The first drag
 * event makes decide pick a mode by what lies under the press point; from then on the steps, the
 * release and the cancel all switch on that mode and call the tool's matching methods. The tool
 * holds the state of the drag itself, while this class holds the mode, the points and the undo
 * group. Whatever the mode, the press ends in a commit or a rollback.
 */
#include "tools/SelectionPressGesture.h"

#include "tools/ToolDocument.h"
#include "tools/plSelectionInputManager.h"

#include "canvas/ToolCanvas.h"

#include "model/database/plBezierPathEditor.h"
#include "model/database/plDatabase.h"
#include "model/elements/plDatabaseElement.h"
#include "model/style/StyleAccess.h"

#include "text/TextOnPath.h"
#include "model/settings/plDocumentProperty.h"

namespace pw {

// The press event is kept whole because the tool's begin methods get it only at the first drag,
// and the release needs its click count.
SelectionPressGesture::SelectionPressGesture(plSelectionInputManager& tool,
                                             const pf::InputEvent& pressEvent)
    : _tool(tool), _undoGroup(tool.document().undoManager()), _pressEvent(pressEvent),
      _press(tool.convertPointToDocument(pressEvent)) {}

void SelectionPressGesture::handleEvent(const pf::InputEvent& event) {
    const unsigned modifier = event.modifierFlags();
    _tool.setModifier(modifier);
    try {
        switch (event.type()) {
        case pf::EventType::LeftMouseDragged:
            _current = _tool.convertPointToDocument(event);
            // Decided once per press. The same event then goes on to the step below, so the first
            // movement is not lost.
            if (_mode == Mode::Undecided)
                decide(event);
            if (_mode == Mode::RubberBand)
                rubberBandStep(modifier);
            else if (_mode == Mode::Translate)
                _tool.translateElementStep(event);
            else if (_mode == Mode::Guide)
                _tool.translateGuideStep(event);
            else if (_mode == Mode::Handle)
                _tool.handleDragStep(event);
            else if (_mode == Mode::PathPoint)
                _tool.pathPointDragStep(event);
            else if (_mode == Mode::TextStart)
                _tool.moveTextStart(_textStartElement, *_current, *_laidOutText);
            break;
        // Lets a modifier key take effect while the mouse stands still; modes not named here
        // ignore it.
        case pf::EventType::FlagsChanged:
            if (_mode == Mode::RubberBand)
                rubberBandStep(modifier);
            else if (_mode == Mode::Translate)
                _tool.showTranslateLabel(_current.value_or(_press));
            else if (_mode == Mode::Handle)
                _tool.handleDragStep(event);
            break;
        case pf::EventType::LeftMouseUp:
            release(event);
            break;
        default:
            break;
        }
    } catch (...) {
        // A step or release that throws may have changed part of the drawing, so the group is
        // rolled back before the exception goes on.
        cancel();
        throw;
    }
}

void SelectionPressGesture::decide(const pf::InputEvent& firstDrag) {
    plDatabase& database = _tool.document().database();
    // All tests use the press point, not the drag's: by the first drag event the pointer may
    // already have left a small handle. When the tool declines to begin, the mode becomes Nothing
    // and the rest of the press does nothing, rather than falling back to a rubber band.
    if (database.bezierPathEditor().onPathPoint(_press)) {
        _mode = _tool.beginPathPointDrag(_pressEvent) ? Mode::PathPoint : Mode::Nothing;
        return;
    }
    _textStartElement = _tool.textStartAt(_press);
    if (_textStartElement != pw::NotFound) {
        const std::shared_ptr<plDatabaseElement>& shape = database.getElement(_textStartElement);
        // Holding the pointer keeps this layout alive for the whole drag. If the style has no text
        // of type TextOnPath, the cast gives null and the mode is Nothing, so the drag step
        // dereferences it only when it is set.
        _laidOutText = std::dynamic_pointer_cast<const TextOnPath>(
            std::shared_ptr<const KVTextOnPath>(pw::styleTextOnPath(*shape->attribute())));
        _mode = _laidOutText ? Mode::TextStart : Mode::Nothing;
        return;
    }
    int handle = pw::NotFound;
    const int element = database.onSelectedElementSignificantPoint(_press, handle);
    if (element != pw::NotFound) {
        // Set before the tool is asked to begin, so it is on even if the tool declines. That is
        // why Mode::Nothing also clears it at the release and in cancel.
        database.setIsDragging(true);
        _mode =
            _tool.beginHandleDrag(element, _pressEvent, firstDrag) ? Mode::Handle : Mode::Nothing;
        return;
    }
    if (database.selectionContainsPoint(_press)) {
        database.setIsDragging(true);
        _mode = _tool.beginTranslateElement(_pressEvent) ? Mode::Translate : Mode::Nothing;
        return;
    }
    const int guide = _tool.document().documentProperty().pickGuide(_press);
    if (guide != pw::NotFound) {
        _tool.beginTranslateGuide(guide);
        _mode = Mode::Guide;
        return;
    }
    _mode = Mode::RubberBand;
}

void SelectionPressGesture::rubberBandStep(unsigned modifier) {
    ToolCanvas& view = _tool.view();
    _tool.computeDragRectangleFromPoint(_press, _current.value_or(_press), modifier);
    _tool.updatedRectangle(view);
    view.highlightDatabase().clear();
    view.setNeedsDisplayOverlay(true);
}

void SelectionPressGesture::release(const pf::InputEvent& event) {
    switch (_mode) {
    case Mode::Translate:
        _tool.showTranslateLabel(_tool.convertPointToDocument(event));
        _tool.endTranslateElement();
        clearDraggingState();
        break;
    case Mode::Guide:
        _tool.endTranslateGuide(event);
        break;
    case Mode::PathPoint:
        _tool.endPathPointDrag(event);
        break;
    case Mode::TextStart:
        // There is no end call: the last drag step already placed the text's start, so a redraw is
        // enough.
        _tool.view().setNeedsDisplay(true);
        break;
    case Mode::Handle:
        _tool.endHandleDrag(event);
        clearDraggingState();
        break;
    case Mode::Nothing:
        clearDraggingState();
        break;
    case Mode::Undecided:
    case Mode::RubberBand:
        // A press without a drag is still Undecided and ends here as a plain click. After a rubber
        // band the click actions run first, then the band's rectangle is confirmed.
        _current = _tool.convertPointToDocument(event);
        // A release carries no click count of its own: the press's tells a double click.
        _tool.clickActions(_press, *_current, _pressEvent.clickCount(), event.modifierFlags());
        if (_mode == Mode::RubberBand)
            _tool.confirmSelection(_tool.view(), _tool.dragRectangle(), event.modifierFlags());
        break;
    }
    // Set only after the tool's work succeeded: if that throws, handleEvent calls cancel, which
    // would return at once were this already true.
    _finished = true;
    _undoGroup.commit();
    _tool.setDragRectangle(pf::Rect());
    _tool.view().setNeedsDisplayOverlay(true);
}

void SelectionPressGesture::clearDraggingState() {
    _tool.document().database().setIsDragging(false);
    _tool.view().setNeedsDisplay(true);
}

void SelectionPressGesture::cancel() {
    if (_finished)
        return;
    // Set first, so that a second cancel does nothing.
    _finished = true;
    // The drawing is restored before the tool drops its drag state. A move has no cancel method
    // called here; it ends as at a release, but with the group already rolled back.
    _undoGroup.rollBack();
    switch (_mode) {
    case Mode::Translate:
        _tool.endTranslateElement();
        clearDraggingState();
        break;
    case Mode::Guide:
        _tool.cancelTranslateGuide();
        break;
    case Mode::PathPoint:
        _tool.cancelPathPointDrag();
        break;
    case Mode::Handle:
        _tool.cancelHandleDrag();
        clearDraggingState();
        break;
    case Mode::Nothing:
        clearDraggingState();
        break;
    // Undecided, RubberBand and TextStart began nothing in the tool that needs ending; the common
    // steps below are enough for them.
    default:
        break;
    }
    _tool.setup(_tool.view(), _press, 0); // forgets the band's pending list
    _tool.setDragRectangle(pf::Rect());
    _tool.view().setNeedsDisplayOverlay(true);
    _tool.view().setNeedsDisplay(true);
}

} // namespace pw
