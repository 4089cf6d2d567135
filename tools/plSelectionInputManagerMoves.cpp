// The selection tool's moves of the selection and of guides, and the selection's ruler marks.
#include "tools/plSelectionInputManager.h"

#include "tools/FilledFormat.h"
#include "tools/ToolDocument.h"

#include "canvas/ToolCanvas.h"
#include "canvas/kvRuler.h"
#include "canvas/kvViewport.h"

#include "model/settings/kvGuide.h"
#include "model/database/plDatabase.h"
#include "model/elements/plDatabaseElement.h"
#include "model/database/plDatabaseManager.h"
#include "model/settings/plDocumentProperty.h"
#include "model/settings/plHighlightObject.h"
#include "model/units/plUnitFormatter.h"

#include "platform/services/Localization.h"

#include <QCursor>

namespace {

// Moves the selected elements or one ruler guide along with the pointer, in a begin, step and end
// sequence. For the selection, the begin call fixes the grabbed point, and each step applies just
// the distance since the step before, so _translation.previous must be carried from call to call.
// A guide is handled the other way round: the steps change a working line in _guide, and the
// document's guide is replaced or deleted at the release. Both drags write their read-outs to the
// view's highlight list, which their end calls clear.
const char* significantPointPrefix(int kind) {
    switch (kind) {
    case plDatabaseElement::BorderNode:
        return "point: ";
    case plDatabaseElement::BorderCentre:
        return "center: ";
    case plDatabaseElement::BorderEdge:
        return "path: ";
    default:
        return nullptr;
    }
}

} // namespace

// Builds a new formatter per call, which the caller owns. The pattern keeps at least one digit
// before the point and two after it, so the read-out does not change its number of decimals during
// a drag.
std::unique_ptr<plUnitFormatter> plSelectionInputManager::readOutFormatter() const {
    auto formatter = std::make_unique<plUnitFormatter>();
    formatter->setNumberStyle(pf::NumberFormatter::DecimalStyle);
    formatter->setFormat(QStringLiteral("##0.00"));
    formatter->setSuffix(QString());
    return formatter;
}

// Dividing by the view scale keeps the gap at 5 units on the view at whatever zoom: at scale 2 it
// is 2.5 document units. The scale must not be zero.
float plSelectionInputManager::hintOffset() const {
    return 5.0f / document().database().viewScale();
}

// --- Moving the selection ---

bool plSelectionInputManager::beginTranslateElement(const pf::InputEvent& pressEvent) {
    plDatabase& database = document().database();
    // With nothing selected the call returns before any state is touched, so no end call is needed
    // to undo it.
    if (database.selectedElements().empty())
        return false;
    setModifier(pressEvent.modifierFlags());
    if ((pressEvent.modifierFlags() & pf::OptionKeyMask) != 0)
        document().duplicate(); // the copies are selected and move; the sources stay
    // This comes after the duplicate, so the exclusion and the bounds below are those of the
    // copies when Option is held. Moving elements must not serve as snap targets for themselves;
    // endTranslateElement lifts the exclusion.
    database.excludElementFromSearchVertexFromArray(database.selectedElements());
    _translation.bounds = database.selectedBounds();
    updateRulerTickForBound(_translation.bounds);

    // The search may write to found, so grab is kept apart and replaced just when the kind of
    // point has a prefix. For other kinds the drag starts from the plain pointer position.
    pf::Point grab = convertPointToDocument(pressEvent);
    pf::Point found = grab;
    const char* prefix =
        significantPointPrefix(database.findBorderOrEdgePointInSelection(grab, found));
    if (prefix)
        grab = found; // the node, centre or outline point is carried exactly
    _translation.prefix = prefix ? pf::localizedString(prefix) : QString();
    setup(view(), grab, pressEvent.modifierFlags());
    view().setToolCursor(QCursor(Qt::ClosedHandCursor));
    // The grab point stays fixed as the snapping reference for the whole drag, while previous
    // advances with the steps. They start out equal, so the first step is measured from the grab.
    _translation.grab = grab;
    _translation.previous = grab;
    // Set before any step, so that a release with no drag step reads a defined place.
    _translation.label = pf::Point(grab.x + hintOffset(), grab.y);
    view().beginMovingSelection();
    return true;
}

// Moves the selection by the difference between this snapped point and the last one. Snapping
// starts from the grab point and not from the last step, so a constraint applies to the drag as a
// whole.
void plSelectionInputManager::translateElementStep(const pf::InputEvent& event) {
    const pf::Point snapped = snapFromPoint(_translation.grab, convertPointToDocument(event));
    view().updateRulerCursor(snapped);
    // The steps add up to the full move: from a grab at (10, 10), snapped points (13, 10) and (15,
    // 11) give translations of (3, 0) and (2, 1), together (5, 1).
    const pf::AffineTransform step = pf::AffineTransform::translation(
        double(snapped.x) - _translation.previous.x, double(snapped.y) - _translation.previous.y);
    document().transformSelection(step);
    // The bounds follow by the same transform instead of being read again from the database. A
    // translation leaves the size as it is.
    _translation.bounds = pf::Rect(step.transformPoint(_translation.bounds.origin),
                                   step.transformSize(_translation.bounds.size));
    updateRulerTickForBound(_translation.bounds);
    document().updateCurrentElement();
    view().highlightDatabase().push_back(plHighlightObject::highlightCross(snapped));
    _translation.label = pf::Point(snapped.x + hintOffset(), snapped.y);
    // Must come after the step is computed: set earlier, the difference would be zero, and left
    // out, the next step would repeat this distance.
    _translation.previous = snapped;
    showTranslateLabel(snapped);
}

// The placeholders are filled in order by the prefix, x and y. The text shows the given point but
// is placed at _translation.label, so the label has to be updated before this call.
void plSelectionInputManager::showTranslateLabel(pf::Point point) {
    const std::unique_ptr<plUnitFormatter> formatter = readOutFormatter();
    const QString text = pw::filledFormat(pf::localizedString("%@X:%@ Y:%@"),
                                {_translation.prefix, formatter->stringForObjectValue(point.x),
                                 formatter->stringForObjectValue(point.y)});
    view().highlightDatabase().push_back(
        plHighlightObject::highlightText(text, _translation.label, plHighlightObject::TextRight));
    view().setNeedsDisplayOverlay(true);
}

// Closes what beginTranslateElement opened: the moving state of the view, the search exclusion,
// the highlights and the ruler marks. It applies no further move, so the elements stay where the
// last step put them.
void plSelectionInputManager::endTranslateElement() {
    view().endMovingSelection();
    document().changedCurrentElement();
    // This is the last snapped position, or the grab point if no step ran.
    setCursorForPoint(_translation.previous);
    document().database().clearExcludeElementList();
    view().highlightDatabase().clear();
    view().setNeedsDisplayOverlay(true);
    clearRulerTick();
}

// --- Moving a guide ---

void plSelectionInputManager::beginTranslateGuide(int index) {
    // The index must name an existing guide, and it has to stay valid until the drag ends, because
    // the later calls look the guide up again by it.
    _draggingGuide = true;
    _guideIndex = index;
    const std::shared_ptr<kvGuide>& guide =
        document().documentProperty().guideDatabase().at(size_t(index));
    guide->setValid(false); // the canvas stops drawing it: the overlay draws the moving line
    view().setNeedsDisplay(true);
    // The steps work on this copy of the line. The guide in the document keeps its old line, which
    // lets a cancelled drag restore it by the valid flag alone.
    _guide = guide->line();
    view().setToolCursor(guide->cursor());
}

void plSelectionInputManager::translateGuideStep(const pf::InputEvent& event) {
    const pf::Point point = convertPointToViewAndSnap(event);
    const std::shared_ptr<kvGuide>& guide =
        document().documentProperty().guideDatabase().at(size_t(_guideIndex));
    view().setToolCursor(guide->cursor());
    // Only the origin moves; the direction of the line is kept, so a slanted guide stays parallel
    // to itself.
    _guide.origin() = EUPoint2d(point.x, point.y);
    const std::unique_ptr<plUnitFormatter> formatter = readOutFormatter();
    const float g = hintOffset();
    std::shared_ptr<plHighlightObject> hint;
    // A horizontal guide is fixed by its y and a vertical one by its x, so just that number is
    // shown, beside the pointer by the hint offset. Other orientations show both coordinates.
    switch (guide->orientation()) {
    case kvGuide::Horizontal:
        hint = plHighlightObject::highlightText(formatter->stringForObjectValue(point.y),
                                                pf::Point(point.x, point.y + g),
                                                plHighlightObject::TextBelow);
        break;
    case kvGuide::Vertical:
        hint = plHighlightObject::highlightText(formatter->stringForObjectValue(point.x),
                                                pf::Point(point.x + g, point.y),
                                                plHighlightObject::TextRight);
        break;
    default:
        hint = plHighlightObject::highlightText(
            pw::filledFormat(QStringLiteral("X:%@ Y:%@"), {formatter->stringForObjectValue(point.x),
                                                 formatter->stringForObjectValue(point.y)}),
            point, plHighlightObject::TextRight);
        break;
    }
    view().highlightDatabase().push_back(std::move(hint));
    view().setNeedsDisplay(true);
    view().setNeedsDisplayOverlay(true);
}

void plSelectionInputManager::endTranslateGuide(const pf::InputEvent& releaseEvent) {
    const pf::Point released = convertPointToViewAndSnap(releaseEvent);
    const std::shared_ptr<kvGuide>& guide =
        document().documentProperty().guideDatabase().at(size_t(_guideIndex));
    // The guide is made valid before either edit, so that neither the copy nor a deleted guide is
    // taken while it is hidden.
    guide->setValid(true);
    view().setToolCursor(QCursor(Qt::ArrowCursor));
    // The released point is in document coordinates, but the view bounds are not, so it is mapped
    // to the view before the test.
    const pf::Point onView = view().viewport().viewportTransform().transformPoint(released);
    plDatabaseManager& edits = document().serverDispatcher();
    // Dropping the guide inside the view keeps it and dropping it outside removes it. The release
    // point decides just that; the new line is the one left by the last step.
    if (pf::pointInRect(onView, view().viewBounds())) {
        edits.setUndoActionName(pf::localizedString("Drag Guide"));
        // The edit is made on a copy, so the guide in the list is not altered before replaceGuide
        // receives the new one.
        std::shared_ptr<kvGuide> moved = guide->copy();
        moved->setLine(_guide);
        edits.replaceGuide(moved, _guideIndex);
    } else {
        edits.setUndoActionName(pf::localizedString("Remove Guide"));
        edits.deleteGuide(_guideIndex);
    }
    _draggingGuide = false;
    _guideIndex = pw::NotFound;
    view().highlightDatabase().clear();
    view().setNeedsDisplay(true);
    view().setNeedsDisplayOverlay(true);
}

// Makes the guide visible again at its old place, with no edit to the document. The index is
// tested first, so a call with no guide being dragged just resets the tool state.
void plSelectionInputManager::cancelTranslateGuide() {
    if (_guideIndex != pw::NotFound)
        document().documentProperty().guideDatabase().at(size_t(_guideIndex))->setValid(true);
    _draggingGuide = false;
    _guideIndex = pw::NotFound;
    view().setToolCursor(QCursor(Qt::ArrowCursor));
    view().highlightDatabase().clear();
    view().setNeedsDisplay(true);
    view().setNeedsDisplayOverlay(true);
}

// --- Ruler marks ---

void plSelectionInputManager::updateRulerTickForBound(pf::Rect bounds) {
    // The old marks go first, otherwise each drag step would leave three more on the rulers.
    clearRulerTick();
    // The marks are the origin, the centre and the opposite corner. Bounds at (10, 20) of size 40
    // by 10 give (10, 20), (30, 25) and (50, 30).
    const pf::Point marks[] = {
        bounds.origin,
        pf::Point(bounds.origin.x + bounds.size.width / 2,
                  bounds.origin.y + bounds.size.height / 2),
        pf::Point(bounds.origin.x + bounds.size.width, bounds.origin.y + bounds.size.height)};
    // Either ruler may be null, so they are tested separately. Both receive the same whole points.
    kvRuler* vertical = document().verticalRuler();
    kvRuler* horizontal = document().horizontalRuler();
    for (const pf::Point& mark : marks) {
        if (vertical)
            vertical->appendTickPoint(mark);
        if (horizontal)
            horizontal->appendTickPoint(mark);
    }
}

void plSelectionInputManager::clearRulerTick() {
    if (kvRuler* vertical = document().verticalRuler())
        vertical->removeAllTickPoints();
    if (kvRuler* horizontal = document().horizontalRuler())
        horizontal->removeAllTickPoints();
}
