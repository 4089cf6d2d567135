// CanvasToolbar: the delegate of a canvas's window toolbar and its mark of the current tool.
#pragma once

#include "canvas/KVToolbarButton.h"

#include "platform/toolbar/ToolbarDelegate.h"

#include <QPointer>
#include <QRect>
#include <QString>

#include <memory>
#include <vector>

class QMainWindow;
class QWidget;

namespace pf {
class CommandRouter;
class Toolbar;
} // namespace pf

namespace pw {

// Makes the items of one canvas's window toolbar, lists their identifiers and shows which tool
// is current. The canvas, which outlives it, takes the bare keys of the family menus' entries
// as its own shortcuts. Main thread only.
class CanvasToolbar : public pf::ToolbarDelegate {
public:
    // The toolbar's identifier, under which the user defaults keep its layout.
    static constexpr const char* ToolbarIdentifier = "InkhollowToolbar";

    explicit CanvasToolbar(QWidget& canvas) : _canvas(canvas) {}

    // Makes the window's toolbar with this object as its delegate, its items sending their
    // actions through `router` (may be nullptr), restores the user's layout, marks the current
    // tool's item and installs it at the top of `window`.
    pf::Toolbar& installToolbar(QMainWindow& window, pf::CommandRouter* router);
    pf::Toolbar* toolbar() const;
    // The Shapes and Sketch buttons of the window's toolbar; nullptr when the user removed them.
    KVToolbarButton* shapeToolbarButton() const { return _shapeToolbarButton; }
    KVToolbarButton* sketchToolbarButton() const { return _sketchToolbarButton; }

    // What the toolbar shows as selected: the item ("Select", "Shapes", "Text", "Sketch",
    // "Zoom") and the index in the shape and curve buttons' menus (-1 before any choice).
    const QString& selectedToolbarItemIdentifier() const { return _selectedToolbarItem; }
    int selectedShapeMenuIndex() const { return _selectedShapeMenuIndex; }
    int selectedSketchMenuIndex() const { return _selectedSketchMenuIndex; }
    // Marks the item of the tool numbered as plView::selectTool numbers them: 1 to 5 the
    // shapes, 6 text, 7 smooth curve, 8 sketch polyline, 9 zoom, any other the selection tool.
    void selectToolItem(int tool);

    std::unique_ptr<pf::ToolbarItem> toolbarItemForItemIdentifier(
        pf::Toolbar& toolbar, const QString& itemIdentifier, bool willBeInserted) override;
    QStringList toolbarDefaultItemIdentifiers(pf::Toolbar& toolbar) override;
    QStringList toolbarAllowedItemIdentifiers(pf::Toolbar& toolbar) override;
    QStringList toolbarSelectableItemIdentifiers(pf::Toolbar& toolbar) override;

private:
    struct MenuEntry;
    std::unique_ptr<pf::ToolbarItem> familyItem(const QString& itemIdentifier, QRect frame,
                                                const char* menuTitle,
                                                const std::vector<MenuEntry>& entries,
                                                bool willBeInserted);
    void setToolbarSelection(const QString& item, int shapeMenuIndex, int sketchMenuIndex);
    void showToolbarSelection();

    QWidget& _canvas;
    // The window's toolbar and the family buttons in it: the user may remove them any time.
    QPointer<pf::Toolbar> _toolbar;
    QPointer<KVToolbarButton> _shapeToolbarButton;
    QPointer<KVToolbarButton> _sketchToolbarButton;
    QPointer<pf::CommandRouter> _commandRouter;
    QString _selectedToolbarItem = QStringLiteral("Select");
    int _selectedShapeMenuIndex = -1;
    int _selectedSketchMenuIndex = -1;
};

} // namespace pw
