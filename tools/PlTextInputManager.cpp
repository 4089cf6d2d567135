// The text tool: text boxes by click or drag, and text put on a path by a click on its outline.
#include "tools/PlTextInputManager.h"

#include "tools/StatusBarDecoration.h"
#include "tools/ToolDocument.h"

#include "text/DefaultTextOnPath.h"
#include "text/TextOnPath.h"
#include "text/TextOnPathStyleChange.h"

#include "canvas/ToolCanvas.h"
#include "canvas/kvOverlay.h"
#include "canvas/kvViewport.h"

#include "model/style/StyleAccess.h"
#include "model/database/plDatabase.h"
#include "model/database/plDatabaseManager.h"
#include "model/elements/SelectionColor.h"
#include "model/elements/plDatabaseShape.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/services/Localization.h"

#include <QCursor>

PlTextInputManager::PlTextInputManager(pw::ToolCanvas& view, pw::ToolDocument& document)
    : plGenericSelect(view, document) {}

void PlTextInputManager::mouseMoved(const pf::InputEvent& event, pw::ToolCanvas& viewport) {
    plGenericSelect::mouseMoved(event, viewport);
    setModifier(event.modifierFlags());
    setCursorForPoint(convertPointToDocument(event));
}

// Makes the same path test as confirmSelectionSingleClick, so the message and the cursor announce
// what a click at this point will do.
void PlTextInputManager::setCursorForPoint(pf::Point point) {
    const bool onPath =
        document().database().fistElementOnTheBezierPathAtPoint(point) != pw::NotFound;
    view().statusbarSetAttributedStringValue(
        pw::attributedStringDecoratedForStatusBar(pf::localizedString(
            onPath ? "Click to insert or move text on path" : "Click to insert text")));
    view().setToolCursor(QCursor(onPath ? Qt::IBeamCursor : Qt::CrossCursor));
}

// No cursor rectangles are left on the overlay, so they cannot compete with the cursor
// setCursorForPoint chooses.
void PlTextInputManager::resetCursorRectsOverlay(kvOverlay& overlay) {
    overlay.discardCursorRects();
}

void PlTextInputManager::confirmSelectionSingleClick(pw::ToolCanvas& view, pf::Point point,
                                                     unsigned) {
    const int index = document().database().fistElementOnTheBezierPathAtPoint(point);
    if (index == pw::NotFound) {
        // The zero size asks for a box that grows with its text. The index names no element when a
        // new box is made, so 0 only fills the place.
        editText(0, view, pf::Rect(point, pf::Size()), true);
        return;
    }
    putTextOnPath(view, index, point);
}

void PlTextInputManager::putTextOnPath(pw::ToolCanvas& view, int index, pf::Point point) {
    plDatabase& database = document().database();
    const auto* shape = dynamic_cast<const plDatabaseShape*>(database.getElement(index).get());
    // The click is in document coordinates and the path in the shape's own, so the inverse is
    // needed to compare them. Without one, as for a shape squashed flat, the click does nothing.
    const std::optional<pf::AffineTransform> inverse =
        shape ? shape->inverseTransformation() : std::nullopt;
    if (!shape || !shape->attribute() || !inverse)
        return;
    const KVBezierPath& path = shape->bezierPath();
    // A path without length (a single point) takes position 0, never 0 / 0.
    const float position = pw::TextOnPath::positionForLength(
        path.projectPointOnPathAndComputeLength(inverse->transformPoint(point)), path.length());

    int length = 0;
    // Text already on the path keeps its characters and only moves to the clicked position. A null
    // result means there was none to change, and the default text is put on below.
    std::shared_ptr<plAttribute> style =
        pw::styleWithChangedTextOnPath(*shape->attribute(), [&](pw::TextOnPath& text) {
            text.setPosition(position);
            length = text.textStorage().length();
        });
    if (!style) {
        const pf::AttributedString text = pw::defaultTextOnPathString();
        length = text.length();
        // The new text goes on a copy, because the shape's current style is to be replaced through
        // changeAttribute and not altered in place.
        style = pw::copyOfStyle(*shape->attribute());
        pw::setStyleTextOnPath(*style, pw::TextOnPath::textOnPathWithString(text, position));
    }
    document().serverDispatcher().setUndoActionName(pf::localizedString("Add Text On Path"));
    document().serverDispatcher().changeAttribute(index, style);

    view.highlightDatabase().clear();
    view.setNeedsDisplayOverlay(true);
    // Opened only after the change above, so the element already carries the text. The range
    // covers all of it, whichever branch set the length: 12 characters give {0, 12}.
    database.activateTextOnPathEditor(index, {0, length});
    view.setNeedsDisplay(true);
}

void PlTextInputManager::confirmSelection(pw::ToolCanvas& view, pf::Rect rectangle, unsigned) {
    // A dragged rectangle keeps its size and the text wraps inside it, unlike the box made by a
    // click.
    editText(0, view, rectangle, true);
}

pf::AttributedString PlTextInputManager::startStatusBarMessage() {
    return pw::attributedStringDecoratedForStatusBar(
        pf::localizedString("Click to create text. Drag to create text in rectangle."));
}

void PlTextInputManager::drawRectOverlay(pf::GraphicsContext& context, pf::Rect rect,
                                         pw::ToolCanvas& view) {
    // The base overlay comes first, so the box outline is painted over it and the early return
    // below does not skip it.
    plGenericSelect::drawRectOverlay(context, rect, view);
    const pf::Rect dragged = dragRectangle();
    // Both sides must be zero to stop here; a drag that is flat in one direction still shows as a
    // line.
    if (dragged.size.width == 0.0f && dragged.size.height == 0.0f)
        return;
    context.saveGState();
    context.concatCTM(view.viewport().viewportTransform());
    // The width is set under the viewport transform, so it is in document units: at scale 2 the
    // line shows 2 pixels wide.
    context.setLineWidth(1.0);
    context.setStrokeColor(pw::alternateSelectedControlColor());
    context.strokeRect(dragged);
    context.restoreGState();
}
