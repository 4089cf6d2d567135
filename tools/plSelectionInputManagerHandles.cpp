// The selection tool's handle drags: resizing an element to new bounds, or rotating it about
// the centre of its bounds.
#include "tools/plSelectionInputManager.h"

#include "tools/FilledFormat.h"
#include "tools/StatusBarDecoration.h"
#include "tools/ToolDocument.h"
#include "tools/ToolGeometry.h"

#include "canvas/ToolCanvas.h"
#include "canvas/TooltipWindow.h"
#include "canvas/kvViewport.h"

#include "geometry/EUResultCodes.h"
#include "geometry/EUVector2d.h"
#include "geometry/RectGeometry.h"
#include "model/database/plDatabase.h"
#include "model/elements/RotatableCopy.h"
#include "model/elements/plDatabaseElement.h"
#include "model/database/plDatabaseManager.h"
#include "model/elements/plDatabaseShape.h"
#include "model/settings/plDocumentProperty.h"
#include "model/settings/plHighlightObject.h"
#include "model/units/plUnitFormatter.h"

#include "platform/services/Localization.h"

#include <QCursor>

#include <cmath>
#include <numbers>

namespace {

// A single infinite or NaN member makes the whole rectangle unusable; scaleStep then keeps the
// bounds of the step before.
bool isFiniteRect(const pf::Rect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) &&
           std::isfinite(r.size.width) && std::isfinite(r.size.height);
}

// An aspect that cannot be kept (a line, a 0 x 0 element) drops Shift: the plain rule applies.
unsigned resizeFlags(unsigned flags, float aspect) {
    if (aspect > 0.0f && std::isfinite(aspect))
        return flags;
    return flags & ~unsigned(pw::ShiftKeyMask);
}

QRect readOutFrame(QSize size) {
    // QCursor::pos() is in global screen coordinates, which suits a separate window. The 20 pixels
    // to the right keep the read-out from lying under the pointer.
    const QPoint mouse = QCursor::pos();
    return QRect(QPoint(mouse.x() + 20, mouse.y()), size);
}

} // namespace

// These are defined here because the header only forward-declares TooltipWindow, and the
// unique_ptr needs the full type to delete it. The declared destructor suppresses the implicit
// moves, so the move assignment used to reset the state is declared as well.
plSelectionInputManager::HandleDrag::HandleDrag() = default;
plSelectionInputManager::HandleDrag::~HandleDrag() = default;
plSelectionInputManager::HandleDrag&
plSelectionInputManager::HandleDrag::operator=(HandleDrag&&) = default;

bool plSelectionInputManager::beginHandleDrag(int index, const pf::InputEvent& pressEvent,
                                              const pf::InputEvent& firstDrag) {
    plDatabase& database = document().database();
    const pf::Point press = convertPointToDocument(pressEvent);
    const std::shared_ptr<plDatabaseElement>& element = database.getElement(index);
    // The view scale goes into the hit test along with the point. Any result above 7 is no handle
    // that can be dragged, and the method leaves before any state has changed.
    const int handle = element->onSignificantPoint(press, database.viewScale());
    if (handle > 7)
        return false;
    HandleDrag& drag = _handleDrag;
    drag = HandleDrag();
    drag.element = index;
    drag.handle = handle;
    // The mode is settled once, here. Pressing or releasing Command later in the drag doesn't
    // switch between resizing and rotating.
    drag.rotating = (firstDrag.modifierFlags() & pf::CommandKeyMask) != 0;
    drag.bounds = element->bounds();
    // Every later step starts from this copy, so it must stay as it was at the press; the steps
    // copy it again before they change anything.
    drag.saved = drag.rotating ? pw::rotatableCopy(*element) : element->copy();
    // This has to come before the first snapPoint below, or the pointer could snap to the vertices
    // of the very element being dragged. endHandleDragState lifts the exclusion.
    database.excludeElementFromSearchVertex(index);
    if (drag.rotating) {
        // The press is snapped like the later pointer positions, so both ends of the angle are
        // measured in the same way.
        drag.press = snapPoint(press);
        drag.centre = pf::Point(drag.bounds.origin.x + drag.bounds.size.width / 2,
                                drag.bounds.origin.y + drag.bounds.size.height / 2);
        drag.snapStep = document().documentProperty().snapAngle();
        showStatus("Drag handle to rotate. ⇧ To constrain angle.");
        return true;
    }
    updateRulerTickForBound(drag.bounds);
    // A zero height is allowed here, since resizeFlags catches the unusable quotient at each step.
    // A 200 x 100 element gives 2.
    drag.aspect = drag.bounds.size.width / drag.bounds.size.height;
    drag.hintOffset = hintOffset();
    drag.last = press;
    showStatus("Drag handle to resize. ⌥ To resize from center. ctrl To constrain squared. ⇧ "
               "To maintain the aspect.");
    return true;
}

void plSelectionInputManager::handleDragStep(const pf::InputEvent& event) {
    // Without a drag in progress the event is ignored, so a late event after the end or a cancel
    // does no harm to the element.
    if (_handleDrag.element == pw::NotFound)
        return;
    if (_handleDrag.rotating)
        rotateStep(event);
    else
        scaleStep(event);
}

// --- Resizing ---

void plSelectionInputManager::scaleStep(const pf::InputEvent& event) {
    HandleDrag& drag = _handleDrag;
    const bool isDrag = event.type() == pf::EventType::LeftMouseDragged;
    const bool isFlags = event.type() == pf::EventType::FlagsChanged;
    // A modifier change carries no pointer position: the label stays at the last point.
    if (isFlags)
        view().highlightDatabase().clear();
    const pf::Point q = isFlags ? drag.last : snapPoint(convertPointToDocument(event));
    if (isDrag || isFlags) {
        if (!drag.changed)
            view().setNeedsDisplay(true);
        if (isDrag)
            view().updateRulerCursor(q);
        // The call works on local copies because it may alter both the rectangle and the handle.
        // They are taken over together and only when the result is finite, so the handle always
        // belongs to the stored bounds.
        pf::Rect bounds = drag.bounds;
        int handle = drag.handle;
        resizeRectForHandle(resizeFlags(event.modifierFlags(), drag.aspect), isDrag ? q : drag.last,
                            drag.aspect, bounds, handle);
        if (isFiniteRect(bounds)) {
            drag.bounds = bounds;
            drag.handle = handle;
            previewBounds(bounds);
            drag.changed = true;
        }
        if (isDrag) {
            updateRulerTickForBound(drag.bounds);
            // Kept so that a modifier change can recompute at this point without waiting for the
            // pointer to move.
            drag.last = q;
        }
        document().updateCurrentElement();
    }
    const std::unique_ptr<plUnitFormatter> formatter = readOutFormatter();
    const QString text = pw::filledFormat(pf::localizedString("W:%@ H:%@"),
                                          {formatter->stringForObjectValue(drag.bounds.size.width),
                                           formatter->stringForObjectValue(drag.bounds.size.height)});
    // The read-out shows the stored bounds, so after a rejected step it still gives the size that
    // is on the canvas.
    view().highlightDatabase().push_back(plHighlightObject::highlightText(
        text, pf::Point(q.x + drag.hintOffset, q.y), plHighlightObject::TextRight));
    view().setNeedsDisplayOverlay(true);
}

// The preview is made from the copy of the press each time, so no step's rounding carries into
// the next and a collapsed step can still grow back.
void plSelectionInputManager::previewBounds(pf::Rect bounds) {
    plDatabase& database = document().database();
    const int index = _handleDrag.element;
    const kvViewport& viewport = view().viewport();
    auto markArea = [&](const plDatabaseElement& element) {
        // The negative inset grows the area by 100 document units on each side: 50 x 20 becomes
        // 250 x 220.
        view().setNeedsDisplayInRect(viewport.viewportTransform().transformRect(
            pf::insetRect(element.boundsWithExtra(), -100, -100)));
    };
    // The old place is marked before the replacement and the new one after it. With only one of
    // them, a shrinking or moving element would leave stale pixels behind.
    markArea(*database.getElement(index));
    std::shared_ptr<plDatabaseElement> preview = _handleDrag.saved->copy();
    preview->setBounds(bounds);
    database.replaceElementAtIndex(index, preview);
    markArea(*preview);
}

// --- Rotating ---

void plSelectionInputManager::rotateStep(const pf::InputEvent& event) {
    HandleDrag& drag = _handleDrag;
    // The read-out follows the pointer on every event, but only a drag changes the angle. A Shift
    // change thus takes effect with the next drag event.
    if (drag.readOut)
        drag.readOut->setGeometry(readOutFrame(drag.readOut->size()));
    if (event.type() != pf::EventType::LeftMouseDragged)
        return;
    const pf::Point q = snapPoint(convertPointToDocument(event));
    view().updateRulerCursor(q);
    const EUPoint2d centre(drag.centre.x, drag.centre.y);
    EUVector2d from;
    from.setXAxis(); // a press on the centre itself turns from the x axis
    from.setDirection(centre, EUPoint2d(drag.press.x, drag.press.y));
    EUVector2d to;
    if (to.setDirection(centre, EUPoint2d(q.x, q.y)) != kEUSuccess)
        return; // the pointer on the centre has no direction: nothing to turn to
    // This is the whole turn since the press, not the increment since the last step. Shift snaps
    // that total, so rounding doesn't add up over a long drag.
    double angle = EUVector2d::angle(from, to, kEUAngleCounterClockwise);
    if ((event.modifierFlags() & pf::ShiftKeyMask) != 0)
        angle = pw::snappedRotationAngle(angle, drag.snapStep);

    // The localized text keeps a printf placeholder that QString doesn't interpret, so it is
    // replaced by hand. An angle of pi / 4 reads 45.0.
    const QString text = pf::localizedString("Angle %3.1lf°")
                             .replace(QStringLiteral("%3.1lf"),
                                      QString::number(angle * 180.0 / std::numbers::pi, 'f', 1));
    // The window is made on the first step that has an angle, with a blank as its text; the lines
    // after this block give it the real text and size.
    if (!drag.readOut) {
        drag.readOut = TooltipWindow::tipWithString(
            QStringLiteral(" "), readOutFrame(TooltipWindow::suggestedSizeForTooltip(QStringLiteral(" "))));
        drag.readOut->show();
        drag.readOut->raise();
    }
    drag.readOut->setTooltip(text);
    drag.readOut->setGeometry(readOutFrame(TooltipWindow::suggestedSizeForTooltip(text)));

    // The turn is applied to a fresh copy of the saved element, because the angle is a total;
    // applied to the element of the last step, it would be added again and again.
    std::shared_ptr<plDatabaseElement> turned = drag.saved->copy();
    turned->rotateAroundPoint(drag.centre, angle);
    plDatabaseManager& edits = document().serverDispatcher();
    edits.setUndoActionName(pf::localizedString("Rotate"));
    edits.replaceElementAtIndex(drag.element, turned);
    drag.changed = true;
    document().changedCurrentElement();
}

// --- The end ---

void plSelectionInputManager::endHandleDrag(const pf::InputEvent& releaseEvent) {
    HandleDrag& drag = _handleDrag;
    if (drag.element == pw::NotFound)
        return;
    // For a release this moves or refreshes the read-out but changes neither the bounds nor the
    // angle.
    handleDragStep(releaseEvent);
    // A rotation has already been committed step by step, and a resize that never changed the
    // bounds has nothing to commit.
    if (!drag.rotating && drag.changed) {
        // The preview goes: the commit is one undoable fit from the state of the press.
        document().database().replaceElementAtIndex(drag.element, drag.saved);
        plDatabaseManager& edits = document().serverDispatcher();
        edits.setUndoActionName(pf::localizedString("Transform"));
        edits.setElementBound(drag.element, drag.bounds);
        view().invalidateCursorRectsOverlay();
        document().changedCurrentElement();
    }
    endHandleDragState();
}

void plSelectionInputManager::cancelHandleDrag() {
    HandleDrag& drag = _handleDrag;
    if (drag.element == pw::NotFound)
        return;
    // Only a resize is restored here, because its previews bypassed the dispatcher.
    if (!drag.rotating && drag.changed) {
        document().database().replaceElementAtIndex(drag.element, drag.saved);
        document().changedCurrentElement();
    }
    endHandleDragState();
}

void plSelectionInputManager::endHandleDragState() {
    // Resetting the state closes the read-out window it owns and sets the element to NotFound,
    // which makes further steps do nothing. The callers must have finished with the saved element
    // and bounds by now.
    _handleDrag = HandleDrag();
    view().setToolCursor(QCursor(Qt::ArrowCursor));
    view().statusbarSetAttributedStringValue(startStatusBarMessage());
    document().database().clearExcludeElementList();
    view().highlightDatabase().clear();
    view().setNeedsDisplayOverlay(true);
    view().setNeedsDisplay(true);
    clearRulerTick();
}
