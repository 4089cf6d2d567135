// The document's guide commands (the guide sheet, removing, clearing, locking and showing
// guides), the grid, grid-snapping and page-margin switches and the ruler unit.
#include "document/MyDocument.h"

#include "document/commands/GuideSheet.h"
#include "document/window/plDocumentWindow.h"

#include "canvas/kvRuler.h"
#include "canvas/plView.h"

#include "model/settings/kvGuide.h"
#include "model/database/plDatabaseManager.h"
#include "model/settings/plDocumentProperty.h"

#include "platform/commands/UserInterfaceItem.h"
#include "platform/services/Localization.h"
#include "platform/services/UndoManager.h"

#include <QCursor>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The rulers' menu items say which ruler they belong to; the View menu's item decides by the
// pointer: over the vertical ruler, or within 10 points of it, the guide is vertical.
constexpr int FromHorizontalRuler = 1;
constexpr int FromVerticalRuler = 2;
constexpr float RulerMargin = 10.0f;

bool finite(const QVariant& value) {
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok && std::isfinite(number);
}

} // namespace

void MyDocument::registerGuideCommands() {
    setActionHandler("newGuide:", [this](const pf::UserInterfaceItem& item) {
        newGuide(item.tag() == FromVerticalRuler ||
                 (item.tag() != FromHorizontalRuler && pointerOverVerticalRuler()));
    });
    setActionHandler("editGuide:", [this](const pf::UserInterfaceItem&) { editGuide(); });
    setActionHandler("removeGuide:", [this](const pf::UserInterfaceItem&) { removeGuide(); });
    setActionHandler("clearAllGuides:", [this](const pf::UserInterfaceItem&) { clearAllGuides(); });
    setActionHandler("lockUnlockGuides:",
                     [this](const pf::UserInterfaceItem&) { lockUnlockGuides(); });
    setActionHandler("showHideGuides:", [this](const pf::UserInterfaceItem&) { showHideGuides(); });
    setActionHandler("showGrid:", [this](const pf::UserInterfaceItem&) { showGrid(); });
    setActionHandler("snapToGrid:", [this](const pf::UserInterfaceItem&) { snapToGrid(); });
    setActionHandler("showPageMargin:", [this](const pf::UserInterfaceItem&) { showPageMargin(); });
    setActionHandler("changeUnitFromRulerMenu:", [this](const pf::UserInterfaceItem& item) {
        changeUnitFromRulerMenu(item.tag());
    });
}

bool MyDocument::pointerOverVerticalRuler() const {
    if (!_verticalRuler)
        return false;
    const QPoint at = _verticalRuler->mapFromGlobal(QCursor::pos());
    const QRectF frame = QRectF(_verticalRuler->rect())
                             .adjusted(-RulerMargin, -RulerMargin, RulerMargin, RulerMargin);
    return frame.contains(at);
}

// --- The sheet ---

GuideSheet& MyDocument::guideSheet() {
    if (!_guideSheet) {
        _guideSheet = new GuideSheet(_window);
        connect(_guideSheet, &QDialog::finished, this, [this](int result) {
            const std::optional<QVariantMap> content = _guideSheet->content();
            newGuidePanelDidEnd(result == QDialog::Accepted ? 1 : 0,
                                content.value_or(QVariantMap()), _guideSheet->context());
        });
    }
    return *_guideSheet;
}

void MyDocument::newGuide(bool vertical) {
    guideSheet().setContent(newGuideContent(vertical), pw::NotFound);
    guideSheet().open();
}

QVariantMap MyDocument::newGuideContent(bool vertical) const {
    return {{"type", vertical ? 1 : 0}, {"angle", 0.0f}, {"xposition", 0.0f}, {"yposition", 0.0f}};
}

// The angle is measured from a direction pointing up the page (dy <= 0), the way guides are
// built from an angle, so that a guide shown in the sheet is made again unchanged.
QVariantMap MyDocument::editGuideContent(int index) const {
    const kvGuide& guide = *_documentProperty->guideDatabase().at(size_t(index));
    const EULine2d line = guide.line();
    double dx = line.versor()._x;
    if (line.versor()._y > 0.0)
        dx = -dx;
    const double angle = std::acos(std::clamp(dx, -1.0, 1.0)) * 180.0 / std::numbers::pi;
    return {{"type", guide.orientation()},
            {"angle", float(angle)},
            {"xposition", float(line.origin()._x)},
            {"yposition", float(line.origin()._y)}};
}

void MyDocument::editGuide() {
    const int index = guideAtMouseLocation();
    if (index == pw::NotFound)
        return;
    guideSheet().setContent(editGuideContent(index), index);
    guideSheet().open();
}

bool MyDocument::newGuidePanelDidEnd(int returnCode, const QVariantMap& content, int index) {
    if (returnCode != 1)
        return false;
    for (const char* key : {"type", "angle", "xposition", "yposition"})
        if (!finite(content.value(key)))
            return false;
    const auto& guides = _documentProperty->guideDatabase();
    const bool editing = index != pw::NotFound;
    if (editing && (index < 0 || size_t(index) >= guides.size() || !guides[size_t(index)]->isValid()))
        return false;
    const pf::Size page = _documentProperty->documentSize();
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
    _databaseManager->setUndoActionName(pf::localizedString(editing ? "Edit Guide" : "New Guide"));
    if (editing)
        _databaseManager->deleteGuide(index);
    _databaseManager->addGuide(guide);
    return true;
}

// --- Removing, clearing, locking, showing ---

int MyDocument::guideAtMouseLocation() const {
    return _documentProperty->pickGuide(contextMenuPoint());
}

void MyDocument::removeGuide() {
    const int index = guideAtMouseLocation();
    if (index == pw::NotFound)
        return;
    _databaseManager->setUndoActionName(pf::localizedString("Remove Guide"));
    _databaseManager->deleteGuide(index);
}

// Locked guides go too: locking guards them against the pointer, not against this command.
void MyDocument::clearAllGuides() {
    _databaseManager->setUndoActionName(pf::localizedString("Clear Guides"));
    const auto& guides = _documentProperty->guideDatabase();
    for (size_t index = 0; index < guides.size(); ++index)
        if (guides[index]->isValid())
            _databaseManager->deleteGuide(int(index));
}

void MyDocument::lockUnlockGuides() {
    _documentProperty->setLockGuide(!_documentProperty->lockGuide());
}

void MyDocument::showHideGuides() {
    _documentProperty->setShowGuide(!_documentProperty->showGuide());
    if (_view)
        _view->setNeedsDisplay(true);
}

void MyDocument::showGrid() {
    _documentProperty->setDrawGrid(!_documentProperty->drawGrid());
    if (_view)
        _view->setNeedsDisplay(true);
}

void MyDocument::snapToGrid() {
    setSnapToGrid(!_documentProperty->snapToGrid());
}

void MyDocument::setSnapToGrid(bool snaps) {
    const bool before = _documentProperty->snapToGrid();
    undoManager().registerUndoWithTarget(this, [this, before] { setSnapToGrid(before); });
    undoManager().setActionName(pf::localizedString("Snap to Grid"));
    _documentProperty->setSnapToGrid(snaps);
}

void MyDocument::showPageMargin() {
    _documentProperty->setDrawMargin(_documentProperty->drawMargin() ? 0 : 1);
    if (_view)
        _view->setNeedsDisplay(true);
}

// Tags outside the unit table change nothing.
void MyDocument::changeUnitFromRulerMenu(int unit) {
    if (unit < 0 || unit > 4)
        return;
    _documentProperty->setCurrentUnit(unit);
}
