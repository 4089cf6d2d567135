// The window toolbar's delegate: the item factory, the identifier lists, the family menus, and
// the toolbar's mark of the current tool.
#include "canvas/CanvasToolbar.h"

#include "canvas/KVToolbarItemButtonMenu.h"
#include "canvas/ToolbarImages.h"
#include "canvas/TypedKey.h"

#include "platform/commands/CommandRouter.h"
#include "platform/services/FontAndColorPanels.h"
#include "platform/services/Localization.h"
#include "platform/toolbar/Toolbar.h"

#include <QMainWindow>
#include <QMenu>

namespace pw {

// Builds the items of a canvas's window toolbar on request and keeps the current tool marked in
// it. Single-button items come from a static table, while the Shapes, Sketch and Booleans families
// are buttons with a menu, assembled in code. installToolbar must run before a mark can show; a
// tool chosen earlier is stored and displayed once the toolbar exists. Tool changes go into three
// remembered values, the item and two menu indices, from which the display can be redrawn whenever
// the layout changes.
struct CanvasToolbar::MenuEntry {
    const char* title;
    const char* action;
    const char* key; // a bare character, or nullptr
    const char* image;
};

namespace {

using pf::Toolbar;

// Toolbar items of the tool families.
const QString SelectItem = QStringLiteral("Select");
// These strings must match the identifiers the factory answers to, because showToolbarSelection
// hands them to the toolbar and compares them with the family names.
const QString ShapesItem = QStringLiteral("Shapes");
const QString TextItem = QStringLiteral("Text");
const QString SketchItem = QStringLiteral("Sketch");
const QString ZoomItem = QStringLiteral("Zoom");

// One plain item of the factory's table.
struct PlainItem {
    // Must be unique among the rows, as the factory returns the first match.
    const char* identifier;
    const char* label;
    const char* paletteLabel; // nullptr: the label
    const char* toolTip;      // nullptr: none
    const char* image;
    const char* action;
    // Tells apart rows that share an action: both font size rows send modifyFont: and differ only
    // here.
    int tag;
    QSize size; // empty: the toolbar's own
};

// Width and height of the plain tool buttons; the menu families pass their own, narrower frames.
const QSize ToolSize(80, 40);

// A row only makes its identifier buildable. The default, allowed and selectable lists further
// down are separate and need their own entry for a new item.
const PlainItem PlainItems[] = {
    {"Select", "Select", nullptr, "Select Tool (1)", "SelectCursor.tif", "selectTool:", 0, ToolSize},
    {"Text", "Text", nullptr, "Add Text (7)", "TextTool.tif", "selectToolText:", 0, ToolSize},
    {"EditPath", "Edit Path", "Edit Path", "Edit Path (0)", "editPath.tif",
     "editCurrentElementPath:", 0, {}},
    {"Zoom", "Zoom", nullptr, "Zoom (z)", "Zoom.tif", "selectToolZoom:", 0, ToolSize},
    {"group", "Group", "Group", nullptr, "Group.png", "group:", 0, {}},
    {"ungroup", "Ungroup", "Ungroup", nullptr, "Ungroup.png", "ungroup:", 0, {}},
    {"bringToFront", "Front", "Bring To Front", nullptr, "Front.png", "bringToFront:", 0, {}},
    {"sendToBack", "Back", "Send To Back", nullptr, "Back.png", "sendToBack:", 0, {}},
    {"bringForward", "Forward", "Bring Forward", nullptr, "Forwards.png", "bringForward:", 0, {}},
    {"sendBackward", "Backward", "Send Backwards", nullptr, "Backwards.png", "sendBackward:", 0,
     {}},
    {"ImageControls", "Adjust", "Adjust Image", "Show or hide the image control window",
     "ImageControls.tif", "showImageControl:", 0, {}},
    // The identifier stays as stored layouts know it; the words name no other platform's product.
    {"iSight", "Camera", nullptr, "Show hide the camera window", "iSight.tiff", "showHideiSight:",
     0, {}},
    {"Effects", "Effects", nullptr, "Show hide the effect window", "effects.tif",
     "showHideEffects:", 0, {}},
    {"Media", "Media", nullptr, "Show hide the media browser", "iMediaBrowser.tiff",
     "showMediaBrowser:", 0, {}},
    {"Flickr", "Flickr", nullptr, "Show hide the Flickr browser", "flickr.png", "showHideFlickr:",
     0, {}},
    {"Inspector", "Inspector", nullptr, "Show hide the Inspector window", "inspector.png",
     "showHideInspector:", 0, {}},
    {"font", "Font", "Show or hide the Font window", nullptr, "Fonts.tiff", "orderFrontFontPanel:",
     0, {}},
    {"fontBigger", "Bigger", "Make text one size bigger", nullptr, "FontBigger.tiff",
     "modifyFont:", pf::SizeUpFontAction, {}},
    {"fontSmaller", "Smaller", nullptr, nullptr, "FontSmaller.tiff", "modifyFont:",
     pf::SizeDownFontAction, {}},
    {"colors", "Colors", "Show or hide the Colors window", nullptr, "Colors.tiff",
     "orderFrontColorPanel:", 0, {}},
};

// An image that cannot be produced gives an empty icon, so the item is still made and keeps its
// label.
QIcon toolbarIcon(const char* image) {
    const QImage drawn = pw::toolbarImage(QString::fromLatin1(image));
    return drawn.isNull() ? QIcon() : QIcon(QPixmap::fromImage(drawn));
}

// Turns one table row into an item, translating its texts on the way. The label has to be set
// before the palette label, which falls back to it when the row has none.
std::unique_ptr<pf::ToolbarItem> plainItem(const PlainItem& row) {
    auto item = std::make_unique<pf::ToolbarItem>(QString::fromLatin1(row.identifier));
    item->setTag(row.tag);
    item->setLabel(pf::localizedString(row.label));
    item->setPaletteLabel(row.paletteLabel ? pf::localizedString(row.paletteLabel)
                                           : item->label());
    item->setActionName(row.action);
    item->setImage(toolbarIcon(row.image));
    // Equal minimum and maximum pin the item to one size; rows with {} pass a default QSize, which
    // is -1 by -1 and therefore empty.
    item->setMinSize(row.size);
    item->setMaxSize(row.size);
    if (row.toolTip)
        item->setToolTip(pf::localizedString(row.toolTip));
    return item;
}

} // namespace

// Builds a button whose menu holds the entries in the order given. That order matters: the indices
// set by selectToolItem count positions in it, so moving a Shapes or Sketch entry means changing
// the numbers there too.
std::unique_ptr<pf::ToolbarItem> CanvasToolbar::familyItem(const QString& itemIdentifier,
                                                           QRect frame, const char* menuTitle,
                                                           const std::vector<MenuEntry>& entries,
                                                           bool willBeInserted) {
    // Copies the title, so the caller's buffer need only last for the call; the Sketch branch
    // passes a temporary one.
    auto* menu = new QMenu(QString::fromUtf8(menuTitle));
    for (const MenuEntry& row : entries) {
        QAction* entry = menu->addAction(pf::localizedString(row.title));
        entry->setObjectName(QString::fromLatin1(row.action));
        entry->setIcon(toolbarIcon(row.image));
        entry->setIconVisibleInMenu(true);
        // An item not meant for the toolbar gets titles and icons only. Wiring it as well would
        // register its commands with the router and its keys on the canvas a second time, and Qt
        // fires neither of two actions whose shortcuts are ambiguous.
        if (!willBeInserted)
            continue;
        // Null when the toolbar was installed without a router or the router has since been
        // destroyed; the entry is then shown but not routed.
        if (_commandRouter)
            _commandRouter->addMenuItem(menu, entry, row.action);
        if (row.key) {
            // The bare key works only while the canvas has the focus: never in a text field.
            entry->setShortcut(QKeySequence(QString::fromLatin1(row.key)));
            entry->setShortcutContext(Qt::WidgetShortcut);
            // Qt checks a WidgetShortcut against the focus of the widgets holding the action, so
            // the canvas must hold it for the key to work there.
            _canvas.addAction(entry);
        }
    }
    auto* button = new KVToolbarButton(frame);
    button->setMenu(menu);
    button->setAutoRaise(true);
    auto item = std::make_unique<KVToolbarItemButtonMenu>(itemIdentifier);
    item->setMinSize(frame.size());
    item->setMaxSize(frame.size());
    item->setView(button);
    return item;
}

// Looks in the plain table first, then among the three families. An identifier found in neither
// yields nullptr, so the caller must be ready for no item.
std::unique_ptr<pf::ToolbarItem> CanvasToolbar::toolbarItemForItemIdentifier(
    pf::Toolbar&, const QString& itemIdentifier, bool willBeInserted) {
    for (const PlainItem& row : PlainItems)
        if (itemIdentifier == QLatin1String(row.identifier))
            return plainItem(row);

    std::unique_ptr<pf::ToolbarItem> item;
    const char* label = nullptr;
    const char* toolTip = nullptr;
    if (itemIdentifier == QLatin1String("Shapes")) {
        item = familyItem(itemIdentifier, QRect(0, 0, 40, 40), "Contextual Menu",
                          {{"Rectangle", "selectToolRect:", "2", "ShapeRectangle.tif"},
                           {"Oval", "selectToolCircle:", "3", "ShapeOval.tif"},
                           {"Rounded Rectangle", "selectToolRoundRect:", "4",
                            "ShapeRoundedRectangle.tif"},
                           {"Polygon", "selectToolPolygon:", "5", "ShapePolygon.tif"},
                           {"Star", "selectToolStar:", "6", "ShapeStar.tif"}},
                          willBeInserted);
        label = "Shapes";
        toolTip = "Add a shape";
        // Only the button going into the toolbar is remembered; otherwise a copy made for another
        // use would take over the mark of the current tool. The cast holds because familyItem
        // makes no other item type.
        if (willBeInserted)
            _shapeToolbarButton = static_cast<KVToolbarItemButtonMenu&>(*item).button();
    } else if (itemIdentifier == QLatin1String("Sketch")) {
        item = familyItem(itemIdentifier, QRect(0, 0, 50, 40),
                          pf::localizedString("Sketch Menu").toUtf8().constData(),
                          {{"Path", "selectToolSketchPolyline:", "8", "SketchCompose.tif"},
                           {"Smooth Path", "selectToolSmoothCurve:", "9", "SketchDraw.tif"}},
                          willBeInserted);
        label = "Sketch";
        toolTip = "Add path";
        if (willBeInserted)
            _sketchToolbarButton = static_cast<KVToolbarItemButtonMenu&>(*item).button();
    } else if (itemIdentifier == QLatin1String("Booleans")) {
        item = familyItem(itemIdentifier, QRect(0, 0, 50, 40), "Booleans Menu",
                          {{"Unite", "unite:", nullptr, "boolean_unite.tif"},
                           {"Subtract", "subtract:", nullptr, "boolean_subtract.tif"},
                           {"Intersect", "intersect:", nullptr, "boolean_intersect.tif"},
                           {"Exclusive Or", "xor:", nullptr, "boolean_xor.tif"}},
                          willBeInserted);
        label = "Boolean";
        toolTip = "Booleans Operations";
    } else {
        return nullptr;
    }
    item->setLabel(pf::localizedString(label));
    item->setPaletteLabel(item->label());
    item->setToolTip(pf::localizedString(toolTip));
    // The family item borrows the icon its button has at this moment.
    item->setImage(item->view() ? static_cast<KVToolbarButton*>(item->view())->icon() : QIcon());
    return item;
}

// Listed in display order, with flexible spaces parting the tools, the arranging commands, the
// Booleans menu and the panels.
QStringList CanvasToolbar::toolbarDefaultItemIdentifiers(pf::Toolbar&) {
    return {QStringLiteral("Select"),        QStringLiteral("Shapes"),
            QStringLiteral("Text"),          QStringLiteral("Sketch"),
            QStringLiteral("EditPath"),      QStringLiteral("Zoom"),
            Toolbar::FlexibleSpaceItemIdentifier, QStringLiteral("group"),
            QStringLiteral("ungroup"),       QStringLiteral("bringToFront"),
            QStringLiteral("sendToBack"),    Toolbar::FlexibleSpaceItemIdentifier,
            QStringLiteral("Booleans"),      Toolbar::FlexibleSpaceItemIdentifier,
            QStringLiteral("ImageControls"), QStringLiteral("iSight"),
            QStringLiteral("Effects"),       QStringLiteral("Media"),
            QStringLiteral("Flickr"),        QStringLiteral("Inspector")};
}

QStringList CanvasToolbar::toolbarAllowedItemIdentifiers(pf::Toolbar&) {
    return {Toolbar::SeparatorItemIdentifier,
            Toolbar::SpaceItemIdentifier,
            Toolbar::FlexibleSpaceItemIdentifier,
            Toolbar::CustomizeToolbarItemIdentifier,
            QStringLiteral("Inspector"),
            QStringLiteral("Flickr"),
            QStringLiteral("bringToFront"),
            QStringLiteral("sendToBack"),
            QStringLiteral("bringForward"),
            QStringLiteral("sendBackward"),
            QStringLiteral("group"),
            QStringLiteral("ungroup"),
            QStringLiteral("font"),
            QStringLiteral("fontBigger"),
            QStringLiteral("fontSmaller"),
            QStringLiteral("colors"),
            QStringLiteral("iSight"),
            QStringLiteral("Effects")};
}

// The same five identifiers that selectToolItem can mark. Booleans is left out, since its entries
// are commands and do not become the current tool.
QStringList CanvasToolbar::toolbarSelectableItemIdentifiers(pf::Toolbar&) {
    return {QStringLiteral("Shapes"), QStringLiteral("Text"), QStringLiteral("Select"),
            QStringLiteral("Zoom"), QStringLiteral("Sketch")};
}

// The router is stored first because familyItem reads it when items are made, and the delegate is
// set before loadConfiguration so that it can supply them.
pf::Toolbar& CanvasToolbar::installToolbar(QMainWindow& window, pf::CommandRouter* router) {
    _commandRouter = router;
    auto* toolbar = new pf::Toolbar(QString::fromLatin1(ToolbarIdentifier), &window);
    toolbar->setDelegate(this);
    toolbar->setCommandRouter(router);
    toolbar->setAllowsUserCustomization(true);
    toolbar->setAutosavesConfiguration(true);
    _toolbar = toolbar;
    toolbar->loadConfiguration();
    window.addToolBar(Qt::TopToolBarArea, toolbar);
    // Items made later by the palette show the current tool too.
    QObject::connect(toolbar, &pf::Toolbar::layoutChanged, &_canvas,
                     [this] { showToolbarSelection(); });
    // Needed besides the connection, which is made after the layout is loaded and so misses
    // changes signalled during loading.
    showToolbarSelection();
    if (router)
        router->setNeedsValidation();
    return *toolbar;
}

// Null before installToolbar and again once the toolbar has been destroyed.
pf::Toolbar* CanvasToolbar::toolbar() const {
    return _toolbar;
}

// Shape tools map to their menu position by subtracting one: tool 3 gives index 2, Rounded
// Rectangle. The Sketch pair runs the other way round, tool 7 being index 1, Smooth Path, and tool
// 8 index 0, Path.
void CanvasToolbar::selectToolItem(int tool) {
    switch (tool) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
        setToolbarSelection(ShapesItem, tool - 1, -1);
        break;
    case 6:
        setToolbarSelection(TextItem, -1, -1);
        break;
    case 7:
        setToolbarSelection(SketchItem, -1, 1);
        break;
    case 8:
        setToolbarSelection(SketchItem, -1, 0);
        break;
    case 9:
        setToolbarSelection(ZoomItem, -1, -1);
        break;
    default:
        setToolbarSelection(SelectItem, -1, -1);
        break;
    }
}

// A negative index means no change, so each family keeps its last choice: after tool 4 and then
// text, the shape index is still 3.
void CanvasToolbar::setToolbarSelection(const QString& item, int shapeMenuIndex,
                                        int sketchMenuIndex) {
    _selectedToolbarItem = item;
    if (shapeMenuIndex >= 0)
        _selectedShapeMenuIndex = shapeMenuIndex;
    if (sketchMenuIndex >= 0)
        _selectedSketchMenuIndex = sketchMenuIndex;
    showToolbarSelection();
}

// Safe to repeat, as it only copies the remembered state to whatever widgets exist now.
void CanvasToolbar::showToolbarSelection() {
    if (!_toolbar)
        return;
    _toolbar->setSelectedItemIdentifier(_selectedToolbarItem);
    // Checking the item also keeps the initial -1 from reaching the button, since Shapes is only
    // ever selected together with an index.
    if (_shapeToolbarButton && _selectedToolbarItem == QLatin1String("Shapes"))
        _shapeToolbarButton->selectItemAtIndex(_selectedShapeMenuIndex);
    if (_sketchToolbarButton && _selectedToolbarItem == QLatin1String("Sketch"))
        _sketchToolbarButton->selectItemAtIndex(_selectedSketchMenuIndex);
}

} // namespace pw
