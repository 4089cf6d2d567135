// The guide commands (the guide sheet, removing, clearing, locking and showing guides), the grid,
// grid-snapping and page-margin switches and the ruler unit.
#include "document/commands/GuideCommands.h"

#include "document/MyDocument.h"
#include "document/commands/GuideSheet.h"

#include "canvas/kvRuler.h"
#include "canvas/plView.h"

#include "model/core/NotFound.h"
#include "model/database/plDatabaseManager.h"
#include "model/settings/kvGuide.h"
#include "model/settings/plDocumentProperty.h"

#include "platform/services/Localization.h"
#include "platform/services/UndoManager.h"

#include <QCursor>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float RulerMargin = 10.0f;

// Two cases are refused: a value that does not convert to a number, which includes a key absent
// from the map, and one that converts to infinity or NaN.
bool finite(const QVariant& value) {
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok && std::isfinite(number);
}

} // namespace

namespace pw {

plDocumentProperty& GuideCommands::settings() const {
    return _document.documentProperty();
}

plDatabaseManager& GuideCommands::editLayer() const {
    return _document.serverDispatcher();
}

bool GuideCommands::pointerOverVerticalRuler() const {
    const kvRuler* ruler = _document.verticalRulerView();
    if (!ruler)
        return false;
    // The pointer is taken into the ruler's own coordinates, where its rectangle starts at (0, 0).
    // For a ruler 20 wide the frame then accepts x from -10 to 30.
    const QPoint at = ruler->mapFromGlobal(QCursor::pos());
    const QRectF frame =
        QRectF(ruler->rect()).adjusted(-RulerMargin, -RulerMargin, RulerMargin, RulerMargin);
    return frame.contains(at);
}

// --- The sheet ---

void GuideCommands::newGuide(bool vertical) {
    // The content goes in before the sheet opens. NotFound as the context stands for a new guide,
    // the value on which newGuidePanelDidEnd adds without deleting.
    _document.guideSheet().setContent(newGuideContent(vertical), pw::NotFound);
    _document.guideSheet().open();
}

QVariantMap GuideCommands::newGuideContent(bool vertical) {
    return {{"type", vertical ? 1 : 0}, {"angle", 0.0f}, {"xposition", 0.0f}, {"yposition", 0.0f}};
}

// The angle is measured from a direction pointing up the page (dy <= 0), the way guides are
// built from an angle, so that a guide shown in the sheet is made again unchanged.
QVariantMap GuideCommands::editGuideContent(const plDocumentProperty& settings, int index) {
    // The index must be that of an existing guide; it is not checked here, and editGuide calls
    // this only after the pick has succeeded.
    const kvGuide& guide = *settings.guideDatabase().at(size_t(index));
    const EULine2d line = guide.line();
    // A line has two opposite directions; the one pointing up is chosen by negating x when y is
    // positive. A versor of (0.6, 0.8) gives dx -0.6 and an angle of about 126.87 degrees, and a
    // vertical line gives 90 either way.
    double dx = line.versor()._x;
    if (line.versor()._y > 0.0)
        dx = -dx;
    // Rounding can leave the component slightly beyond 1, for which acos returns NaN; the clamp
    // keeps the angle a number that newGuidePanelDidEnd will accept.
    const double angle = std::acos(std::clamp(dx, -1.0, 1.0)) * 180.0 / std::numbers::pi;
    return {{"type", guide.orientation()},
            {"angle", float(angle)},
            {"xposition", float(line.origin()._x)},
            {"yposition", float(line.origin()._y)}};
}

void GuideCommands::editGuide() {
    const int index = guideAtMouseLocation();
    if (index == pw::NotFound)
        return;
    _document.guideSheet().setContent(editGuideContent(settings(), index), index);
    _document.guideSheet().open();
}

// The checks and the building of the new guide come before the first edit, so each false return
// leaves the guides and the undo name as they were.
bool GuideCommands::newGuidePanelDidEnd(int returnCode, const QVariantMap& content, int index) {
    if (returnCode != 1)
        return false;
    for (const char* key : {"type", "angle", "xposition", "yposition"})
        if (!finite(content.value(key)))
            return false;
    const auto& guides = settings().guideDatabase();
    const bool editing = index != pw::NotFound;
    // The index was picked when the sheet opened, so it is tested again against the guides as they
    // are now.
    if (editing && (index < 0 || size_t(index) >= guides.size() || !guides[size_t(index)]->isValid()))
        return false;
    const pf::Size page = settings().documentSize();
    // Supplies the coordinate that the chosen type does not read. A new horizontal guide at y 100
    // on a 600 by 800 page passes through (300, 100); an edited guide keeps its old origin there
    // instead. An angled guide takes the whole point from here.
    pf::Point p(page.width / 2, page.height / 2);
    if (editing) {
        const EUPoint2d origin = guides[size_t(index)]->line().origin();
        p = pf::Point(float(origin._x), float(origin._y));
    }
    std::shared_ptr<kvGuide> guide;
    switch (content.value("type").toInt()) {
    case 0:
        p.y = content.value("yposition").toFloat();
        guide = kvGuide::guideFromPoint(p, 0.0f);
        break;
    case 1:
        p.x = content.value("xposition").toFloat();
        guide = kvGuide::guideFromPoint(p, 90.0f);
        break;
    case 2:
        guide = kvGuide::guideFromPoint(p, content.value("angle").toFloat());
        break;
    default:
        return false;
    }
    editLayer().setUndoActionName(pf::localizedString(editing ? "Edit Guide" : "New Guide"));
    // An edit is a deletion and an addition under one action name. The old origin was copied into
    // p above, so nothing is read from the guide once it is deleted.
    if (editing)
        editLayer().deleteGuide(index);
    editLayer().addGuide(guide);
    return true;
}

// --- Removing, clearing, locking, showing ---

int GuideCommands::guideAtMouseLocation(const plDocumentProperty& settings, pf::Point menuPoint) {
    return settings.pickGuide(menuPoint);
}

int GuideCommands::guideAtMouseLocation() const {
    return guideAtMouseLocation(settings(), _document.contextMenuPoint());
}

void GuideCommands::removeGuide() {
    const int index = guideAtMouseLocation();
    if (index == pw::NotFound)
        return;
    editLayer().setUndoActionName(pf::localizedString("Remove Guide"));
    editLayer().deleteGuide(index);
}

void GuideCommands::clearAllGuides() {
    editLayer().setUndoActionName(pf::localizedString("Clear Guides"));
    const auto& guides = settings().guideDatabase();
    // The index keeps counting up after each deletion, so the loop relies on deleteGuide leaving
    // the other guides at their places in the list. Entries that are no longer valid are passed
    // over.
    for (size_t index = 0; index < guides.size(); ++index)
        if (guides[index]->isValid())
            editLayer().deleteGuide(int(index));
}

void GuideCommands::lockUnlockGuides() {
    settings().setLockGuide(!settings().lockGuide());
}

void GuideCommands::showHideGuides() {
    settings().setShowGuide(!settings().showGuide());
    if (_document.hasView())
        _document.view().setNeedsDisplay(true);
}

void GuideCommands::showGrid() {
    settings().setDrawGrid(!settings().drawGrid());
    if (_document.hasView())
        _document.view().setNeedsDisplay(true);
}

void GuideCommands::snapToGrid() {
    // Toggles through the setter, so that the menu command is recorded for undo too.
    setSnapToGrid(!settings().snapToGrid());
}

// The undo is registered on the document, which outlives this command.
void GuideCommands::setSnapToGrid(bool snaps) {
    // Read before the setting changes, because this is the value undo puts back: turning snapping
    // on records false. The closure holds the document and not this object, which may be gone when
    // it runs.
    const bool before = settings().snapToGrid();
    MyDocument* document = &_document;
    document->undoManager().registerUndoWithTarget(
        document, [document, before] { document->setSnapToGrid(before); });
    document->undoManager().setActionName(pf::localizedString("Snap to Grid"));
    settings().setSnapToGrid(snaps);
}

void GuideCommands::showPageMargin() {
    // The setting is a number here, not a bool: any nonzero value counts as shown and becomes 0.
    settings().setDrawMargin(settings().drawMargin() ? 0 : 1);
    if (_document.hasView())
        _document.view().setNeedsDisplay(true);
}

void GuideCommands::changeUnitFromRulerMenu(int unit) {
    if (unit < 0 || unit > 4)
        return;
    settings().setCurrentUnit(unit);
}

} // namespace pw
