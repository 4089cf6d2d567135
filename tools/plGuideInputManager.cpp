/*
 * Drags a new guide over the canvas and adds it to the document at the release. dragNewGuide
 * stores the orientation and first point and starts a gesture, whose later events arrive through
 * dragStep and end in endDrag or cancelDrag. The overlay draws from the same orientation, point
 * and dragging flag, so nothing enters the document until the release. Both endings pass through
 * finish, which makes another tool current while this object may still be working, so the object
 * must survive that change.
 */
#include "tools/plGuideInputManager.h"

#include "tools/FilledFormat.h"
#include "tools/GuideDragGesture.h"
#include "tools/ToolDocument.h"

#include "canvas/ToolCanvas.h"
#include "canvas/kvOverlay.h"
#include "canvas/kvViewport.h"

#include "model/settings/kvGuide.h"
#include "model/database/DrawingAccess.h"
#include "model/database/plDatabaseManager.h"
#include "model/settings/plHighlightObject.h"
#include "model/units/plUnitFormatter.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/services/Localization.h"

#include <QCursor>

namespace {

// Makes an own copy of the guide that the factory returns, placed at the default point because
// these guides serve just for their cursors.
std::unique_ptr<kvGuide> guideAt(float angle) {
    return std::make_unique<kvGuide>(*kvGuide::guideFromPoint(pf::Point(), angle));
}

} // namespace

plGuideInputManager::plGuideInputManager(pw::ToolCanvas& view, pw::ToolDocument& document)
    : plGenericSelect(view, document), _hcursor(guideAt(0)), _vcursor(guideAt(90)),
      _hvcursor(guideAt(45)) {}

plGuideInputManager::~plGuideInputManager() = default;

const QCursor& plGuideInputManager::cursorForOrientation() const {
    switch (_orientation) {
    case Horizontal:
        return _hcursor->cursor();
    case Vertical:
        return _vcursor->cursor();
    // An orientation other than horizontal or vertical gets the oblique cursor, matching the
    // overlay, which draws both lines for it.
    default:
        return _hvcursor->cursor();
    }
}

void plGuideInputManager::dragNewGuide(int orientation, const pf::InputEvent& event,
                                       pw::ToolCanvas& viewport) {
    // The orientation must be stored before the cursor is chosen from it, and the point before the
    // dragging flag lets the overlay draw it.
    _orientation = orientation;
    _point = convertPointToViewAndSnap(event);
    _dragging = true;
    viewport.setToolCursor(cursorForOrientation());
    viewport.beginGesture(
        std::make_unique<pw::GuideDragGesture>(*this, document().undoManager()));
}

void plGuideInputManager::dragStep(const pf::InputEvent& event) {
    // Flags are taken from every event, so a modifier change without movement is remembered for
    // the next snap.
    setModifier(event.modifierFlags());
    if (event.type() != pf::EventType::LeftMouseDragged)
        return;
    view().setToolCursor(cursorForOrientation());
    // Snapping empties the highlight list and refills it with its hints, so the read-out has to be
    // added afterwards or it would be wiped.
    _point = convertPointToViewAndSnap(event);
    showReadOut();
    view().setNeedsDisplayOverlay(true);
}

void plGuideInputManager::showReadOut() {
    auto formatter = std::make_unique<plUnitFormatter>();
    formatter->setNumberStyle(pf::NumberFormatter::DecimalStyle);
    formatter->setFormat(QStringLiteral("##0.00"));
    formatter->setSuffix(QString());
    // Dividing by the view scale keeps the text's gap steady on screen: 5 units at scale 1, 2.5 at
    // scale 2.
    const float g = 5.0f / pw::viewScaleOf(document().database());
    const QString x = formatter->stringForObjectValue(_point.x);
    const QString y = formatter->stringForObjectValue(_point.y);
    std::shared_ptr<plHighlightObject> hint;
    // A horizontal guide is fixed by its y alone and a vertical one by its x, so just that
    // coordinate is shown; the corner drag shows both.
    if (_orientation == Horizontal)
        hint = plHighlightObject::highlightText(pw::filledFormat(pf::localizedString("%@"), {y}),
                                                pf::Point(_point.x, _point.y + g),
                                                plHighlightObject::TextBelow);
    else if (_orientation == Vertical)
        hint = plHighlightObject::highlightText(pw::filledFormat(pf::localizedString("%@"), {x}),
                                                pf::Point(_point.x + g, _point.y),
                                                plHighlightObject::TextRight);
    else
        hint = plHighlightObject::highlightText(
            pw::filledFormat(pf::localizedString("X:%@ Y:%@"), {x, y}), _point,
            plHighlightObject::TextRight);
    view().highlightDatabase().push_back(std::move(hint));
}

void plGuideInputManager::endDrag(const pf::InputEvent& event) {
    setModifier(event.modifierFlags());
    _point = convertPointToViewAndSnap(event);
    // Comes before the bounds test so that a release off the canvas also ends the drag. finish
    // leaves `_point` and `_orientation` alone, and both are still needed below.
    finish();
    // The view's bounds are in view coordinates, so the snapped document point is transformed
    // back; a snap can therefore move a release across the edge.
    const pf::Point onView = view().viewport().viewportTransform().transformPoint(_point);
    if (!pf::pointInRect(onView, view().viewBounds()))
        return;
    std::vector<float> angles;
    if (_orientation == Horizontal)
        angles = {0};
    else if (_orientation == Vertical)
        angles = {90};
    else if (_orientation == Both)
        angles = {90, 0};
    if (angles.empty())
        return; // an unknown orientation adds nothing
    plDatabaseManager& edits = document().serverDispatcher();
    // Named after the early returns, so a drag that adds nothing sets no undo name.
    edits.setUndoActionName(pf::localizedString("New Guide"));
    for (float angle : angles)
        edits.addGuide(kvGuide::guideFromPoint(_point, angle));
}

void plGuideInputManager::cancelDrag() {
    finish();
}

// The cursor is set after the tool change, so the arrow is the last one this method asks for.
void plGuideInputManager::finish() {
    _dragging = false;
    view().highlightDatabase().clear();
    view().setNeedsDisplayOverlay(true);
    view().selectTool(0);
    view().setToolCursor(QCursor(Qt::ArrowCursor));
}

void plGuideInputManager::resetCursorRectsOverlay(kvOverlay& overlay) {
    overlay.discardCursorRects();
}

void plGuideInputManager::drawRectOverlay(pf::GraphicsContext& context, pf::Rect rect,
                                          pw::ToolCanvas& view) {
    if (_dragging) {
        context.saveGState();
        context.setShouldAntialias(false);
        context.concatCTM(view.viewport().viewportTransform());
        const pf::AffineTransform toDocument = view.viewport().inverseViewportTransform();
        // The context now works in document coordinates, so the dirty rectangle has to be
        // converted too before the guides are drawn within it.
        const pf::Rect area(toDocument.transformPoint(rect.origin),
                            toDocument.transformSize(rect.size));
        const bool both = _orientation != Horizontal && _orientation != Vertical;
        if (_orientation == Vertical || both)
            kvGuide::guideFromPoint(_point, 90)->drawInRect(context, area);
        if (_orientation == Horizontal || both)
            kvGuide::guideFromPoint(_point, 0)->drawInRect(context, area);
        context.restoreGState();
    }
    // Drawn after the state is restored, so hints and read-out lie over the guide and do not
    // inherit its transform or its disabled antialiasing.
    plGenericSelect::drawRectOverlay(context, rect, view);
}
