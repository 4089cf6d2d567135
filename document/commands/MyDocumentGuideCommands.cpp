// The document's guide, grid, snap, margin and ruler-unit commands: forwards to
// pw::GuideCommands; the guide sheet, which stays with the window.
#include "document/MyDocument.h"
#include "document/commands/GuideCommands.h"

#include "document/commands/GuideSheet.h"
#include "document/window/plDocumentWindow.h"

#include "platform/commands/UserInterfaceItem.h"

namespace {

// The rulers' menu items say which ruler they belong to; the View menu's item decides by the
// pointer: over the vertical ruler, or near it, the guide is vertical.
constexpr int FromHorizontalRuler = 1;
constexpr int FromVerticalRuler = 2;

} // namespace

void MyDocument::registerGuideCommands() {
    setActionHandler("newGuide:", [this](const pf::UserInterfaceItem& item) {
        // Tag 2 gives a vertical guide and tag 1 a horizontal one, both without a look at the
        // pointer. Any other tag, such as 0, reaches the last test, where the pointer decides.
        newGuide(item.tag() == FromVerticalRuler ||
                 (item.tag() != FromHorizontalRuler &&
                  pw::GuideCommands(*this).pointerOverVerticalRuler()));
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
    // The menu item's tag is the unit number itself and is passed on unchanged, so the tags in the
    // ruler menu must match the numbers changeUnitFromRulerMenu expects.
    setActionHandler("changeUnitFromRulerMenu:", [this](const pf::UserInterfaceItem& item) {
        changeUnitFromRulerMenu(item.tag());
    });
}

// Creates the sheet on first use and returns the same one from then on. The connection is made
// inside the same branch, because connecting on each call would report one closing of the sheet
// several times.
GuideSheet& MyDocument::guideSheet() {
    if (!_guideSheet) {
        _guideSheet = new GuideSheet(_window);
        // QDialog emits finished for a cancelled sheet as well as an accepted one, so
        // newGuidePanelDidEnd runs in both cases and tells them apart by its return code, 1 or 0.
        connect(_guideSheet, &QDialog::finished, this, [this](int result) {
            // The sheet may have no content to give; an empty map then stands in, and
            // newGuidePanelDidEnd has to cope with missing keys.
            const std::optional<QVariantMap> content = _guideSheet->content();
            newGuidePanelDidEnd(result == QDialog::Accepted ? 1 : 0,
                                content.value_or(QVariantMap()), _guideSheet->context());
        });
    }
    return *_guideSheet;
}

// Tests the point where the context menu was opened, not where the pointer is now: by the time a
// menu item is chosen the pointer has moved onto the menu.
int MyDocument::guideAtMouseLocation() const {
    return pw::GuideCommands::guideAtMouseLocation(*_documentProperty, contextMenuPoint());
}
QVariantMap MyDocument::newGuideContent(bool vertical) const {
    return pw::GuideCommands::newGuideContent(vertical);
}
// Static like the two calls above: it reads the guide from the property object and needs no
// command object.
QVariantMap MyDocument::editGuideContent(int index) const {
    return pw::GuideCommands::editGuideContent(*_documentProperty, index);
}
// The index is the sheet's context() when the call comes from the finished handler, which ignores
// the returned bool.
bool MyDocument::newGuidePanelDidEnd(int returnCode, const QVariantMap& content, int index) {
    return pw::GuideCommands(*this).newGuidePanelDidEnd(returnCode, content, index);
}
void MyDocument::newGuide(bool vertical) {
    pw::GuideCommands(*this).newGuide(vertical);
}
void MyDocument::editGuide() {
    pw::GuideCommands(*this).editGuide();
}
void MyDocument::removeGuide() {
    pw::GuideCommands(*this).removeGuide();
}
void MyDocument::clearAllGuides() {
    pw::GuideCommands(*this).clearAllGuides();
}
void MyDocument::lockUnlockGuides() {
    pw::GuideCommands(*this).lockUnlockGuides();
}
void MyDocument::showHideGuides() {
    pw::GuideCommands(*this).showHideGuides();
}
void MyDocument::showGrid() {
    pw::GuideCommands(*this).showGrid();
}
void MyDocument::snapToGrid() {
    pw::GuideCommands(*this).snapToGrid();
}
// Takes the wanted state as an argument, so it isn't registered as an action; the "snapToGrid:"
// action calls the version without one.
void MyDocument::setSnapToGrid(bool snaps) {
    pw::GuideCommands(*this).setSnapToGrid(snaps);
}
void MyDocument::showPageMargin() {
    pw::GuideCommands(*this).showPageMargin();
}
void MyDocument::changeUnitFromRulerMenu(int unit) {
    pw::GuideCommands(*this).changeUnitFromRulerMenu(unit);
}
