/*
 * Turns presses, hover and key changes into a selection, cursor and overlay feedback. A press
 * picks elements at once, then hands the event to a gesture object that drives the rest. While a
 * band is dragged, `_selectedElements` holds a pending list that the overlay highlights; the
 * document's selection changes only when that list is confirmed. Hover and press test special
 * points, such as path nodes, text starts and handles, before the elements themselves. The stored
 * modifier flags must be current before the cursor is chosen, since resize and rotate share the
 * same handles.
 */
#include "tools/plSelectionInputManager.h"

#include "tools/SelectionCursors.h"
#include "tools/SelectionPressGesture.h"
#include "tools/StatusBarDecoration.h"
#include "tools/ToolDocument.h"

#include "canvas/ToolCanvas.h"
#include "canvas/kvOverlay.h"
#include "canvas/kvViewport.h"

#include "model/services/KVTextOnPath.h"
#include "model/database/plBezierPathEditor.h"
#include "model/settings/kvGuide.h"
#include "model/style/StyleAccess.h"
#include "model/database/plDatabase.h"
#include "model/elements/plDatabaseElement.h"
#include "model/database/plDatabaseManager.h"
#include "model/settings/plDocumentProperty.h"
#include "model/settings/plHighlightObject.h"
#include "model/units/plUnitFormatter.h"

#include "geometry/RectGeometry.h"

#include "text/TextOnPath.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/services/Localization.h"

#include <QCursor>

#include <algorithm>

namespace {

// One matching bit is enough, so a mask made of several keys would mean "any of them".
bool has(unsigned modifier, unsigned mask) {
    return (modifier & mask) != 0;
}

// Handle numbers of rectHandlePoints, with the cursors shown over them.
struct HandleCursors {
    pw::SelectionCursor resize;
    pw::SelectionCursor rotate;
};

// The row number is the handle number, so the order must not change. Rows 0 to 3 are the corners
// and 4 to 7 the sides. Handles two apart within each group, such as 0 and 2 or 4 and 6, share a
// resize cursor because they pull along the same line, but each has its own rotate cursor.
constexpr HandleCursors HandleCursorTable[8] = {
    {pw::SelectionCursor::DiagonalResize135, pw::SelectionCursor::RotateSW},
    {pw::SelectionCursor::DiagonalResize45, pw::SelectionCursor::RotateNW},
    {pw::SelectionCursor::DiagonalResize135, pw::SelectionCursor::RotateNE},
    {pw::SelectionCursor::DiagonalResize45, pw::SelectionCursor::RotateSE},
    {pw::SelectionCursor::HorizontalResize, pw::SelectionCursor::RotateW},
    {pw::SelectionCursor::VerticalResize, pw::SelectionCursor::RotateN},
    {pw::SelectionCursor::HorizontalResize, pw::SelectionCursor::RotateE},
    {pw::SelectionCursor::VerticalResize, pw::SelectionCursor::RotateS},
};

// The result is a key for localizedString, not finished text. Every kind but the two named falls
// to "path", so the caller has to drop BorderNone first.
const char* significantPointLabel(int kind) {
    switch (kind) {
    case plDatabaseElement::BorderNode:
        return "point";
    case plDatabaseElement::BorderCentre:
        return "center";
    default:
        return "path";
    }
}

} // namespace

plSelectionInputManager::plSelectionInputManager(pw::ToolCanvas& view, pw::ToolDocument& document)
    : plGenericSelect(view, document) {}

plSelectionInputManager::~plSelectionInputManager() = default;

// --- Events ---

void plSelectionInputManager::mouseDown(const pf::InputEvent& event, pw::ToolCanvas& viewport) {
    // A press on a text start marker or on a handle keeps the selection too, because the drag that
    // follows acts on the selected element. Picking there could select whatever lies on top
    // instead.
    plDatabase& database = document().database();
    const pf::Point point = convertPointToDocument(event);
    const unsigned modifier = event.modifierFlags();
    // The band of the last drag is emptied first; otherwise the overlay would go on painting it
    // until the new drag sets another.
    setDragRectangle(pf::Rect());
    int handle = 0;
    // A press on a node of the edited path keeps the selection, and with it the editor.
    if (!database.bezierPathEditor().onPathPoint(point) && textStartAt(point) == pw::NotFound &&
        database.onSelectedElementSignificantPoint(point, handle) == pw::NotFound)
        selectOnMousePosition(viewport, point, modifier);
    // This has to follow the picking, which uses the same pending list and has already passed its
    // result to the document. Without Shift the list ends up empty here; with Shift it is filled
    // again from the selection as the click left it.
    setup(viewport, point, modifier);
    viewport.setNeedsDisplay(true);
    setCursorForPoint(point);
    viewport.beginGesture(std::make_unique<pw::SelectionPressGesture>(*this, event));
}

void plSelectionInputManager::mouseMoved(const pf::InputEvent& event, pw::ToolCanvas& viewport) {
    plGenericSelect::mouseMoved(event, viewport);
    // The flags are stored before the cursor is chosen, because setCursorForHandle reads them to
    // decide between the resize and the rotate cursor.
    setModifier(event.modifierFlags());
    setCursorForPoint(convertPointToDocument(event));
}

void plSelectionInputManager::flagsChanged(const pf::InputEvent& event, pw::ToolCanvas& viewport) {
    plGenericSelect::flagsChanged(event, viewport);
    // The pointer's place is asked from the canvas instead of the event, and comes in view
    // coordinates, hence the inverse transform before the hit tests.
    const pf::Point location = viewport.mouseLocationOutsideOfEventStream();
    setCursorForPoint(viewport.viewport().inverseViewportTransform().transformPoint(location));
}

void plSelectionInputManager::resetCursorRectsOverlay(kvOverlay& overlay) {
    overlay.discardCursorRects();
}

pf::AttributedString plSelectionInputManager::startStatusBarMessage() {
    return pw::attributedStringDecoratedForStatusBar(
        pf::localizedString("Drag to select elements. Drag handle to resize. ⌘ to rotate. "));
}

void plSelectionInputManager::drawRectOverlay(pf::GraphicsContext& context, pf::Rect rect,
                                              pw::ToolCanvas& view) {
    context.saveGState();
    // The base class draws before the viewport transform is added, so it gets the context as it
    // was passed in. All that follows draws in document coordinates.
    plGenericSelect::drawRectOverlay(context, rect, view);
    const pf::AffineTransform toView = view.viewport().viewportTransform();
    context.concatCTM(toView);
    const pf::Rect band = dragRectangle();
    if (!pf::isEmpty(band)) {
        context.setBlendMode(pf::BlendMode::Normal);
        context.setFillColor(pf::Color(0.0f, 0.0f, 1.0f, 0.1f));
        context.fillRect(band);
        context.setStrokeColor(pf::Color(0.0f, 0.0f, 1.0f, 0.5f));
        context.setLineWidth(0.0);
        context.strokeRect(band);
    }
    if (_draggingGuide) {
        // The inner save keeps the switched-off antialiasing to the guide; the highlight points
        // below are drawn with the former setting.
        context.saveGState();
        context.setShouldAntialias(false);
        // `rect` is in view coordinates while the context now works in document ones, so it is
        // converted back. At a zoom of 2, an 800 x 600 view rectangle becomes a 400 x 300 area of
        // the document.
        const pf::AffineTransform toDocument = view.viewport().inverseViewportTransform();
        const pf::Rect area(toDocument.transformPoint(rect.origin),
                            toDocument.transformSize(rect.size));
        // A temporary guide built from the dragged line does the drawing, so the document's own
        // guide list isn't touched during the drag.
        kvGuide moving;
        moving.setLine(_guide);
        moving.drawInRect(context, area);
        context.restoreGState();
    }
    // The highlight call takes no context argument, so this scope makes the overlay's context the
    // current one while it runs.
    pf::GraphicsContext::CurrentContextScope current(&context);
    document().database().drawHiglightPoints(_selectedElements);
    context.restoreGState();
}

// --- Press operations ---

void plSelectionInputManager::setup(pw::ToolCanvas&, pf::Point, unsigned modifier) {
    _selectedElements.clear();
    if (has(modifier, pf::ShiftKeyMask))
        _selectedElements = document().database().selectedElements();
}

void plSelectionInputManager::selectOnMousePosition(pw::ToolCanvas& view, pf::Point point,
                                                    unsigned modifier) {
    const plDatabase& database = document().database();
    const int element = database.fistElementAtPoint(point);
    if (element != pw::NotFound) {
        // Command on an element that is already selected also leaves here, which is why Command
        // can add but not remove. Only Shift gets past this test with a selected element and
        // reaches the erase below.
        if (!has(modifier, pf::ShiftKeyMask) && database.isElementInSelection(element))
            return; // a drag that follows moves the whole selection
        _selectedElements.clear();
        if (has(modifier, pf::CommandKeyMask) || has(modifier, pf::ShiftKeyMask))
            _selectedElements = database.selectedElements();
        // The search runs from the back, and erase needs a forward iterator to the same entry. For
        // {4, 7, 9} and element 7, `last` stands on 7, the next reverse position on 4, and its
        // base() is again 7, leaving {4, 9}.
        const auto last = std::find(_selectedElements.rbegin(), _selectedElements.rend(), element);
        if (last == _selectedElements.rend())
            _selectedElements.push_back(element);
        else
            _selectedElements.erase(std::next(last).base());
    } else {
        _selectedElements.clear();
    }
    // A click on empty canvas with nothing selected changes nothing, so the document is not told.
    // If something was selected, the empty list goes through and clears it.
    if (!database.selectedElements().empty() || !_selectedElements.empty()) {
        document().setSelectedElements(_selectedElements);
        view.setNeedsDisplayOverlay(true);
    }
}

void plSelectionInputManager::computeDragRectangleFromPoint(pf::Point start, pf::Point point,
                                                            unsigned) {
    setDragRectangle(dragRectFromPoints(start, point));
}

// The list is replaced on each step, not extended, so elements drop out again when the band
// shrinks. The document's selection stays as it is until confirmSelection.
void plSelectionInputManager::updatedRectangle(pw::ToolCanvas& view) {
    std::vector<int> inside;
    document().database().elementsInRect(inside, dragRectangle());
    _selectedElements.assign(inside.begin(), inside.end());
    view.setNeedsDisplayOverlay(true);
}

void plSelectionInputManager::confirmSelection(pw::ToolCanvas& view, pf::Rect, unsigned) {
    if (!document().database().selectedElements().empty() || !_selectedElements.empty()) {
        // The undo name is set before the change it labels. The pending list is emptied only after
        // the document has received it, which also takes its highlights off the overlay.
        document().serverDispatcher().setUndoActionName(pf::localizedString("Selection"));
        document().setSelectedElements(_selectedElements);
        _selectedElements.clear();
    }
    view.setNeedsDisplayOverlay(true);
}

void plSelectionInputManager::clickActions(pf::Point press, pf::Point point, int clickCount,
                                           unsigned modifier) {
    // The node editor comes first even for a single click, and a true result ends the handling.
    // Everything below needs at least a double click.
    if (pathPointClickActions(press, point, clickCount, modifier) || clickCount < 2)
        return;
    plDatabase& database = document().database();
    const int element = database.firstTextOnPathAtPoint(point);
    if (element == pw::NotFound) {
        // Any other element under the pointer: its text is edited in place.
        const int hit = database.fistElementAtPoint(point);
        if (hit != pw::NotFound)
            editText(hit, view(), pf::Rect(point, pf::Size(0, 0)), false);
        return;
    }
    const std::shared_ptr<plDatabaseElement>& shape = database.getElement(element);
    auto* text = dynamic_cast<pw::TextOnPath*>(pw::styleTextOnPath(*shape->attribute()).get());
    // The text is laid out in the element's own coordinates, so the click has to go through the
    // inverse transformation. An element whose transformation can't be inverted, or whose style
    // holds no such text, is left alone.
    const std::optional<pf::AffineTransform> toElement = shape->transformation().inverted();
    if (!text || !toElement)
        return;
    const int caret = text->cursorPositonAtPoint(toElement->transformPoint(point));
    view().highlightDatabase().clear();
    view().setNeedsDisplayOverlay(true);
    // A point that matches no character opens the editor at 0, the start of the text.
    database.activateTextOnPathEditor(element, {caret == pw::NotFound ? 0 : caret, 0});
    view().setNeedsDisplay(true);
}

// --- Hover feedback ---

void plSelectionInputManager::setCursorForPoint(pf::Point point) {
    if (setCursorForPathPoint(point))
        return;
    plDatabase& database = document().database();
    if (textStartAt(point) != pw::NotFound) {
        view().setToolCursor(QCursor(Qt::SizeHorCursor));
        showStatus("Drag to move the start of the text");
        return;
    }
    if (database.firstTextOnPathAtPoint(point) != pw::NotFound) {
        view().setToolCursor(QCursor(Qt::IBeamCursor));
        showStatus("Double click to edit text");
        return;
    }
    int handle = pw::NotFound;
    if (database.onSelectedElementSignificantPoint(point, handle) != pw::NotFound) {
        setCursorForHandle(handle);
        showStatus("Drag handle to resize. ⌘ to rotate. ");
        return;
    }
    if (database.selectionContainsPoint(point)) {
        showSignificantPoint(point);
        view().setToolCursor(QCursor(Qt::OpenHandCursor));
    } else {
        // Guides are tried only away from the selection, so a guide that runs across a selected
        // element doesn't take over the cursor there.
        const plDocumentProperty& settings = document().documentProperty();
        const int guide = settings.pickGuide(point);
        if (guide != pw::NotFound)
            view().setToolCursor(settings.guideDatabase().at(size_t(guide))->cursor());
        else
            view().setToolCursor(QCursor(Qt::ArrowCursor));
    }
    showStatus("Drag to move the element");
}

void plSelectionInputManager::setCursorForHandle(int handle) {
    // The table has eight rows, and a significant point can carry another number; the cursor then
    // stays as it was.
    if (handle < 0 || handle >= 8)
        return;
    const HandleCursors& cursors = HandleCursorTable[handle];
    view().setToolCursor(
        pw::selectionCursor(has(modifier(), pf::CommandKeyMask) ? cursors.rotate : cursors.resize));
}

// The label and cross of the node, centre or outline point of the selection under the pointer.
void plSelectionInputManager::showSignificantPoint(pf::Point point) {
    // The old marks go before the search, so they vanish even when no point is found near the
    // pointer.
    view().highlightDatabase().clear();
    view().setNeedsDisplayOverlay(true);
    plDatabase& database = document().database();
    pf::Point found = point;
    int element = pw::NotFound;
    const int kind = database.findBorderOrEdgePointInSelection(point, found, &element);
    if (kind == plDatabaseElement::BorderNone || element == pw::NotFound)
        return;
    const pf::Rect bounds = database.getElement(element)->bounds();
    // The label and the cross stand at the point found, not at the pointer. The quadrant of that
    // point within the element's bounds chooses the side on which the label is set.
    view().highlightDatabase().push_back(
        plHighlightObject::highlightText(pf::localizedString(significantPointLabel(kind)), found,
                                         rectQuadrantOfPoint(bounds, found)));
    view().highlightDatabase().push_back(plHighlightObject::highlightCross(found));
}

// Callers pass the English text, which serves as the localization key, so a changed wording needs
// its translations changed as well.
void plSelectionInputManager::showStatus(const char* text) {
    view().statusbarSetAttributedStringValue(
        pw::attributedStringDecoratedForStatusBar(pf::localizedString(text)));
}
