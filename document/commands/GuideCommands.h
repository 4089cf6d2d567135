// GuideCommands: guides made and edited in the guide sheet, removed, cleared, locked and shown;
// the grid, grid-snapping and page-margin switches; the rulers' unit.
#pragma once

#include "platform/graphics/Point.h"

#include <QVariantMap>

class MyDocument;
class plDatabaseManager;
class plDocumentProperty;

namespace pw {

// Acts on one document, which outlives the command; the command may be made for one call.
// Guide changes go through the document's edit layer as one named step. Main thread only.
class GuideCommands {
public:
    explicit GuideCommands(MyDocument& document) : _document(document) {}

    // The guide under `menuPoint` (where the canvas's menu opened), or pw::NotFound.
    static int guideAtMouseLocation(const plDocumentProperty& settings, pf::Point menuPoint);
    // The guide sheet's content: "type" (0 horizontal, 1 vertical, 2 angled), "angle" (degrees),
    // "xposition", "yposition".
    static QVariantMap newGuideContent(bool vertical);
    static QVariantMap editGuideContent(const plDocumentProperty& settings, int index);
    // Ends the sheet: with OK (returnCode 1) makes the guide the content says, a new one or
    // (index not NotFound) the edited guide's replacement. Refuses numbers that are not finite.
    bool newGuidePanelDidEnd(int returnCode, const QVariantMap& content, int index);
    void newGuide(bool vertical);
    void editGuide();
    void removeGuide();
    // Locked guides go too: locking guards them against the pointer, not against this command.
    void clearAllGuides();
    void lockUnlockGuides();
    void showHideGuides();
    void showGrid();
    // Points snap to the grid, or no longer do: one undoable step, kept with the drawing.
    void snapToGrid();
    void setSnapToGrid(bool snaps);
    void showPageMargin();
    // Tags outside the unit table (0 to 4) change nothing.
    void changeUnitFromRulerMenu(int unit);
    // Whether the pointer is over the vertical ruler or within 10 points of it; false without
    // rulers. The View menu's New Guide makes a vertical guide then.
    bool pointerOverVerticalRuler() const;

private:
    int guideAtMouseLocation() const;
    plDocumentProperty& settings() const;
    plDatabaseManager& editLayer() const;

    MyDocument& _document;
};

} // namespace pw
