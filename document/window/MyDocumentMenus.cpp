// The document window's menus: every item sends its action through the window's command router,
// which validates it from the document's table before its menu shows.
#include "document/MyDocument.h"

#include "document/window/plApplicationController.h"
#include "document/window/plDocumentWindow.h"

#include "canvas/kvRuler.h"
#include "canvas/plView.h"

#include "platform/commands/CommandRouter.h"
#include "platform/commands/Mnemonics.h"
#include "platform/services/Localization.h"
#include "platform/services/PanelKeyboard.h"
#include "platform/services/UndoManager.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// Adds routed items to one menu. The item's object name is its action, so that the menus can
// be searched by action.
class MenuFiller {
public:
    // The filler borrows both: it holds a reference and a pointer, so it is cheap to pass by
    // value, but the router and the menu must outlive it.
    MenuFiller(pf::CommandRouter& router, QMenu* menu) : _router(router), _menu(menu) {}

    // The title is a lookup key for the translation, while the action stays untranslated: the
    // handlers and the validation table are matched against its exact spelling.
    QAction* add(const char* title, const char* action, const QList<QKeySequence>& shortcuts = {}) {
        QAction* item = _menu->addAction(pf::localizedString(title));
        item->setObjectName(QString::fromLatin1(action));
        // The default empty list leaves the item without a key.
        item->setShortcuts(shortcuts);
        _router.addMenuItem(_menu, item, action);
        return item;
    }
    // An item whose command reads its tag (the ruler units), checkable for its tick.
    QAction* addTagged(const char* title, const char* action, int tag) {
        QAction* item = _menu->addAction(pf::localizedString(title));
        item->setObjectName(QString::fromLatin1(action));
        // Qt ignores the checked state of an action that is not checkable, so the tick could not
        // show without this.
        item->setCheckable(true);
        // The tag tells apart items that share an action: the five unit items all send
        // "changeUnitFromRulerMenu:", with tags 0 to 4.
        _router.addMenuItem(_menu, item, action, tag);
        return item;
    }
    // The parent menu owns the new QMenu, so the returned filler may be a temporary; it routes
    // through the same router.
    MenuFiller submenu(const char* title) {
        return {_router, _menu->addMenu(pf::localizedString(title))};
    }
    void separator() { _menu->addSeparator(); }

private:
    pf::CommandRouter& _router;
    QMenu* _menu;
};

// Adds no modifier itself: the caller writes Qt::CTRL and any others into the combination.
QKeySequence ctrl(QKeyCombination key) {
    return QKeySequence(key);
}

// Every key the desktop binds to a standard command (Redo is Ctrl+Shift+Z as well as Ctrl+Y,
// Close Ctrl+W as well as Ctrl+F4): a QKeySequence made from the standard key holds only the
// first.
QList<QKeySequence> standard(QKeySequence::StandardKey key) {
    // The list depends on the platform and can be empty; the item then simply has no key.
    return QKeySequence::keyBindings(key);
}

void buildFileMenu(MenuFiller menu) {
    menu.add("&New", "newDocument:", standard(QKeySequence::New));
    menu.add("New From Template…",
             "newFromTemplateChooser:", {ctrl(Qt::CTRL | Qt::SHIFT | Qt::Key_N)});
    menu.add("&Open…", "openDocument:", standard(QKeySequence::Open));
    menu.separator();
    menu.add("&Close", "performClose:", standard(QKeySequence::Close));
    menu.add("&Save", "saveDocument:", standard(QKeySequence::Save));
    // A key written out like this one is the same on every desktop, unlike the standard ones
    // around it.
    menu.add("Save &As…", "saveDocumentAs:", {ctrl(Qt::CTRL | Qt::SHIFT | Qt::Key_S)});
    menu.add("Save As Template…", "saveAsTemplate:");
    // Stays disabled, because its validation row is Enabled::Never.
    menu.add("Revert to Saved", "revertDocumentToSaved:");
    menu.separator();
    menu.add("Import…", "importFile:", {ctrl(Qt::CTRL | Qt::SHIFT | Qt::Key_I)});
    menu.add("Insert Image…", "chooseImage:");
    menu.add("Export…", "exportImage:");
    menu.add("Print…", "printDocument:", standard(QKeySequence::Print));
    menu.separator();
    // Validated by the document controller, as New and Open are, so all three are disabled when
    // there is none.
    menu.add("&Quit", "terminate:", standard(QKeySequence::Quit));
}

void buildEditMenu(MenuFiller menu) {
    // The titles of Undo and Redo hold until validation, which replaces them with the undo
    // manager's own titles.
    menu.add("&Undo", "undo:", standard(QKeySequence::Undo));
    menu.add("&Redo", "redo:", standard(QKeySequence::Redo));
    menu.separator();
    menu.add("Cu&t", "cut:", standard(QKeySequence::Cut));
    menu.add("&Copy", "copy:", standard(QKeySequence::Copy));
    menu.add("&Paste", "paste:", standard(QKeySequence::Paste));
    // Needs an image on the clipboard, whereas Paste is also enabled by copied elements.
    menu.add("Paste as Image", "pasteAsImage:");
    menu.add("Duplicate", "duplicate:", {ctrl(Qt::CTRL | Qt::Key_D)});
    // Del alone: the desktop's Delete binding also holds Ctrl+D on X11, Duplicate's key.
    menu.add("&Delete", "delete:", {QKeySequence(Qt::Key_Delete)});
    menu.separator();
    menu.add("Select &All", "selectAll:", standard(QKeySequence::SelectAll));
    menu.add("Deselect All", "deselectAll:", {ctrl(Qt::CTRL | Qt::SHIFT | Qt::Key_A)});
    menu.separator();
    menu.add("New Layer", "addNewLayer:");
}

void buildImageMenu(MenuFiller menu) {
    menu.add("Convert to Image", "convertVectorToRaster:");
    menu.add("Convert to Vectors", "vectorize:");
    menu.separator();
    menu.add("Scale To Image Size", "scaleToImageSize:");
    // Needs exactly one selected element; the other items of this menu accept any selection that
    // is not empty.
    menu.add("Reset Image Controls", "resetImageControls:");
    menu.add("Reset Contents Transformation", "resetContentsTransformation:");
}

void buildPathMenu(MenuFiller menu) {
    // Judged by the first selected element alone, which must not be a group.
    menu.add("Edit Path", "editCurrentElementPath:");
    // Enabled for a single selected rounded rectangle, polygon or star.
    menu.add("Make Editable", "convertToBezierPath:");
    menu.add("Convert Stroke To Outline", "convertStrokeToFill:");
    // A single element must hold text on a path or fill text, but two or more selected enable the
    // item whatever they hold.
    menu.add("Convert Text To Path", "convertToOutline:");
    menu.separator();
    menu.add("Smooth Path", "smoothPath:");
    menu.add("Sharpen Path", "sharpenPath:");
    menu.add("Smooth More", "smoothMore:");
    menu.add("Smooth Less", "smoothLess:");
    menu.separator();
    menu.add("Flip Arrow", "flipArrowEnds:");
}

void buildTextMenu(MenuFiller menu) {
    menu.add("Show Fonts", "orderFrontFontPanel:");
    menu.add("Show Colors", "orderFrontColorPanel:");
    menu.separator();
    // The four alignment items have no selection rule in the validation table; the text-on-path
    // pair below needs a selection.
    menu.add("Align Left", "alignLeft:");
    menu.add("Center", "alignCenter:");
    menu.add("Justify", "alignJustified:");
    menu.add("Align Right", "alignRight:");
    menu.separator();
    menu.add("Add Text On Path", "addTextOnPath:");
    menu.add("Remove Text On Path", "removeTextOnPath:");
}

// Tags are the unit numbers of the length-unit table.
void buildRulerUnitMenu(MenuFiller menu) {
    // Validation ticks the item whose tag equals the document's current unit: with unit 3,
    // Millimeters is ticked and the other four are not. A changed tag would therefore move both
    // the tick and the unit chosen.
    menu.addTagged("Points", "changeUnitFromRulerMenu:", 0);
    menu.addTagged("Picas", "changeUnitFromRulerMenu:", 1);
    menu.addTagged("Inches", "changeUnitFromRulerMenu:", 2);
    menu.addTagged("Millimeters", "changeUnitFromRulerMenu:", 3);
    menu.addTagged("Centimeters", "changeUnitFromRulerMenu:", 4);
}

void buildAlignMenu(MenuFiller menu) {
    // These six line elements up with each other and need two selected; the page and margin items
    // below are enabled from one.
    menu.add("Left Edges", "shapeAlignLeft:");
    menu.add("Centers", "shapeAlignCenter:");
    menu.add("Right Edges", "shapeAlignRight:");
    menu.add("Top Edges", "shapeAlignTop:");
    menu.add("Middles", "shapeAlignMiddle:");
    menu.add("Bottom Edges", "shapeAlignBottom:");
    menu.separator();
    menu.add("Left of Page", "shapeAlignLeftPage:");
    menu.add("Right of Page", "shapeAlignRightPage:");
    menu.add("Top of Page", "shapeAlignTopPage:");
    menu.add("Bottom of Page", "shapeAlignBottomPage:");
    menu.separator();
    menu.add("Left Margin", "shapeAlignLeftMargin:");
    menu.add("Right Margin", "shapeAlignRightMargin:");
    menu.add("Top Margin", "shapeAlignTopMargin:");
    menu.add("Bottom Margin", "shapeAlignBottomMargin:");
}

void buildArrangeMenu(MenuFiller menu) {
    // For these four, Shift marks the move to the end of the stack and Alt the single step, with F
    // for forward and B for backward.
    menu.add("Bring To Front", "bringToFront:", {ctrl(Qt::CTRL | Qt::SHIFT | Qt::Key_F)});
    menu.add("Bring Forward", "bringForward:", {ctrl(Qt::CTRL | Qt::ALT | Qt::Key_F)});
    menu.add("Send Backward", "sendBackward:", {ctrl(Qt::CTRL | Qt::ALT | Qt::Key_B)});
    menu.add("Send To Back", "sendToBack:", {ctrl(Qt::CTRL | Qt::SHIFT | Qt::Key_B)});
    menu.separator();
    buildAlignMenu(menu.submenu("Align"));
    MenuFiller distribute = menu.submenu("Distribute");
    // Both directions need three selected elements, one more than aligning does.
    distribute.add("Horizontally", "distributeHorizontally:");
    distribute.add("Vertically", "distributeVertically:");
    menu.separator();
    menu.add("Flip Horizontally", "flipHorizontally:");
    menu.add("Flip Vertically", "flipVertically:");
    menu.add("Rotate Clockwise", "rotateClockwise:");
    menu.add("Rotate Counterclockwise", "rotateCounterclockwise:");
    menu.separator();
    menu.add("Group", "group:", {ctrl(Qt::CTRL | Qt::Key_G)});
    // Besides two selected elements this needs the last of them in stacking order to be a shape,
    // since that one becomes the mask. Group and Compound Group ask just for the two.
    menu.add("Mask Group", "maskGroup:");
    menu.add("Compound Group", "compoundGroup:");
    // One group among the selected elements is enough; the others may be of any kind.
    menu.add("Ungroup", "ungroup:", {ctrl(Qt::CTRL | Qt::SHIFT | Qt::Key_G)});
    menu.separator();
    MenuFiller booleans = menu.submenu("Booleans");
    // The four operations combine elements, so each needs at least two selected.
    booleans.add("Unite", "unite:");
    booleans.add("Subtract", "subtract:");
    booleans.add("Intersect", "intersect:");
    booleans.add("Xor", "xor:");
    menu.separator();
    menu.add("Next Object Above", "nextObjectAbove:");
    menu.add("Next Object Below", "nextObjectBelow:");
}

// The canvas's own menu: the object stepping at the point it opened, and the guide there.
void buildCanvasMenu(MenuFiller menu) {
    // Validation hides both guide items, instead of greying them, when no guide lies under the
    // point where the menu opened.
    menu.add("Edit Guide…", "editGuide:");
    menu.add("Remove Guide", "removeGuide:");
    menu.separator();
    menu.add("First Object Above", "firstObjectAbove:");
    menu.add("Last Object Below", "lastObjectBelow:");
}

// A ruler's own menu: a guide along it, and the unit.
void buildRulerMenu(MenuFiller menu, int rulerTag) {
    // The tag here names a ruler, not a state to tick, so the checkable flag that addTagged sets
    // is taken back.
    menu.addTagged("New Guide…", "newGuide:", rulerTag)->setCheckable(false);
    menu.separator();
    // Same items and tags as the View menu's submenu, so both places tick the same unit.
    buildRulerUnitMenu(menu);
}

void buildViewMenu(MenuFiller menu) {
    // Ctrl+= joins the standard keys so that zooming in needs no Shift on keyboards where plus is
    // the shifted equals key.
    menu.add("Zoom In", "zoomIn:",
             standard(QKeySequence::ZoomIn) << ctrl(Qt::CTRL | Qt::Key_Equal));
    menu.add("Zoom Out", "zoomOut:", standard(QKeySequence::ZoomOut));
    menu.add("Actual Size", "zoomActualSize:", {ctrl(Qt::CTRL | Qt::Key_0)});
    menu.add("Zoom to Fit", "zoomToFit:");
    menu.add("Zoom to Fit Page", "zoomToFitPage:");
    menu.separator();
    // Titles beginning with Show or Hide are starting values here: validation rewrites them from
    // the current state, so this one reads "Hide Rulers" while the rulers are visible.
    menu.add("Show &Rulers", "showHideRulers:", {ctrl(Qt::CTRL | Qt::ALT | Qt::Key_R)});
    menu.add("Hide &Toolbar", "showHideToolbar:", {ctrl(Qt::CTRL | Qt::ALT | Qt::Key_T)});
    // The three o's in the action are its spelling in the handler and the validation row too;
    // changing one place alone would break the match.
    menu.add("Customize Toolbar…", "customizeTooolbar:");
    menu.separator();
    menu.add("Hide &Guides", "showHideGuides:", {ctrl(Qt::CTRL | Qt::Key_Semicolon)});
    // Locking and grid snapping keep a fixed title and show their state as a tick, which is why
    // these two are made checkable.
    menu.add("Lock Guides", "lockUnlockGuides:")->setCheckable(true);
    // Added without a ruler's tag, unlike the same command in the ruler menus, which carries 1 or
    // 2.
    menu.add("New Guide…", "newGuide:");
    menu.add("Clear Guides", "clearAllGuides:");
    menu.add("Show Gr&id", "showGrid:", {ctrl(Qt::CTRL | Qt::Key_Apostrophe)});
    menu.add("Snap to Grid", "snapToGrid:")->setCheckable(true);
    menu.add("Show Page &Margin", "showPageMargin:");
    buildRulerUnitMenu(menu.submenu("Ruler Units"));
}

void buildToolsMenu(MenuFiller menu) {
    // Choosing a tool does not depend on the selection: the validation table enables every tool
    // item unconditionally.
    menu.add("Selection", "selectTool:");
    menu.separator();
    menu.add("Rectangle", "selectToolRect:");
    menu.add("Oval", "selectToolCircle:");
    menu.add("Rounded Rectangle", "selectToolRoundRect:");
    menu.add("Polygon", "selectToolPolygon:");
    menu.add("Star", "selectToolStar:");
    menu.separator();
    menu.add("Text", "selectToolText:");
    menu.add("Smooth Curve", "selectToolSmoothCurve:");
    menu.add("Sketch Polyline", "selectToolSketchPolyline:");
    menu.separator();
    menu.add("Zoom", "selectToolZoom:");
}

// The application's filter items, each naming its filter as represented object.
void buildFiltersMenu(pf::CommandRouter& router, QMenu* filters) {
    // Without a shared application controller no categories are loaded, and the menu gets just the
    // separator and the browser item.
    if (plApplicationController* application = plApplicationController::shared())
        application->loadFiltersMenu(*filters);
    for (QAction* category : filters->actions()) {
        QMenu* submenu = category->menu();
        // An entry that opens no submenu holds no filters and is left unrouted.
        if (!submenu)
            continue;
        for (QAction* item : submenu->actions()) {
            // These items were not made by MenuFiller, so their name and routing are set here.
            // They all share one action; the handler tells the filters apart by the represented
            // object, which it passes to addFilter as the name.
            item->setObjectName(QStringLiteral("addFilters:"));
            router.addMenuItem(submenu, item, "addFilters:");
        }
    }
    filters->addSeparator();
    MenuFiller(router, filters).add("Filter Browser…", "showFilterBrowser:");
}

void buildWindowMenu(MenuFiller menu) {
    // The first two items depend on the installed inspector windows, the next two on the installed
    // media panels; the last is enabled without any installation.
    menu.add("Inspector", "showHideInspector:");
    menu.add("Image Controls", "showImageControl:");
    menu.add("Effects", "showHideEffects:");
    menu.add("Show &Camera Window", "showHideiSight:");
    menu.add("Show &Flickr Browser", "showHideFlickr:");
}

} // namespace

// Needs the window, the view and both rulers to exist. The router comes first because every filler
// registers its items with it, and mnemonics come after the filling because they are shared out
// among the items present in a menu.
void MyDocument::buildMenus() {
    _commandRouter = new pf::CommandRouter(_window);
    _commandRouter->setResponder(pf::CommandRouter::Place::Canvas, _view);
    _commandRouter->setResponder(pf::CommandRouter::Place::Document, this);
    // An open in-place editor writes its text before any command reaches the drawing.
    _commandRouter->setCommitEditing([this] { commitEditing(); });
    // No command runs in the middle of a drag.
    connect(_view, &plView::gestureRunningChanged, _commandRouter,
            &pf::CommandRouter::setGestureRunning);
    // Undo and Redo follow every step recorded, undone or redone, whoever made it.
    connect(&undoManager(), &pf::UndoManager::changed, _commandRouter,
            &pf::CommandRouter::setNeedsValidation);

    // The keys' way into a shown panel (the inspector); Escape or F6 there comes back.
    auto* toPanel = new QAction(_window);
    toPanel->setShortcut(QKeySequence(Qt::Key_F6));
    // The key works wherever the focus is inside this window, but not from another window.
    toPanel->setShortcutContext(Qt::WindowShortcut);
    connect(toPanel, &QAction::triggered, this, [] { pf::PanelKeyboard::giveKeysToShownPanel(); });
    // This action sits in no menu, and Qt serves a shortcut only once its action belongs to a
    // widget.
    _window->addAction(toPanel);

    QMenuBar* bar = _window->menuBar();
    pf::CommandRouter& router = *_commandRouter;
    // addMenu appends, so the order of these calls is the order of the menus in the bar. The
    // braces build a temporary filler from the router and the new menu.
    buildFileMenu({router, bar->addMenu(pf::localizedString("File"))});
    buildEditMenu({router, bar->addMenu(pf::localizedString("Edit"))});
    buildImageMenu({router, bar->addMenu(pf::localizedString("Image"))});
    buildPathMenu({router, bar->addMenu(pf::localizedString("Path"))});
    buildTextMenu({router, bar->addMenu(pf::localizedString("Text"))});
    buildViewMenu({router, bar->addMenu(pf::localizedString("View"))});
    buildArrangeMenu({router, bar->addMenu(pf::localizedString("Arrange"))});
    buildToolsMenu({router, bar->addMenu(pf::localizedString("Tools"))});
    // Passed as a plain QMenu because the application controller fills it directly.
    buildFiltersMenu(router, bar->addMenu(pf::localizedString("Filters")));
    buildWindowMenu({router, bar->addMenu(pf::localizedString("Window"))});
    buildCanvasMenu({router, _view->contextMenu()});
    // Must follow the creation of the router, which it uses; it also assigns the ruler menus'
    // mnemonics itself.
    installRulerMenus();
    MenuFiller help(router, bar->addMenu(pf::localizedString("Help")));
    help.add("About Plotwright", "orderFrontStandardAboutPanel:");
    help.separator();
    // Each of these four links is disabled until the user defaults give it a usable target.
    help.add("Send Feedback", "sendFeedback:");
    help.add("Plotwright Home Page", "visitCorvane:");
    help.add("Video Tutorials", "videoTutorialPodcastED:");
    help.add("Video Tutorials for Portable Players", "videoTutorialPodcastiPod:");
    // Every menu and item is reached from the keyboard too; the marks written above are the
    // usual ones, the others take the first letter free in their menu.
    pf::assignMnemonicsThroughout(*bar);
    // The canvas menu hangs outside the bar, so the pass over the bar does not reach it.
    pf::assignMnemonicsThroughout(*_view->contextMenu());
    // F10 opens the first menu, as on the desktops.
    auto* openMenuBar = new QAction(_window);
    openMenuBar->setShortcut(QKeySequence(Qt::Key_F10));
    _window->addAction(openMenuBar);
    // With the bar as context object the connection ends when the bar is destroyed, so the
    // captured pointer cannot be used after that.
    connect(openMenuBar, &QAction::triggered, bar, [bar] {
        // Taking the first element of an empty list is undefined, hence the check.
        if (!bar->actions().isEmpty())
            bar->setActiveAction(bar->actions().constFirst());
    });
    // Asked for last, when every item is in place and routed.
    router.setNeedsValidation();
}

// Tags 1 and 2 tell the new-guide command which ruler its menu opened on.
void MyDocument::installRulerMenus() {
    const std::pair<kvRuler*, int> rulers[] = {{_horizontalRuler, 1}, {_verticalRuler, 2}};
    for (const auto& entry : rulers) {
        kvRuler* ruler = entry.first;
        const int tag = entry.second;
        // The ruler is the parent, so the menu is deleted with it.
        auto* menu = new QMenu(ruler);
        // Both menus get this same name; a search has to start from one ruler to find the right
        // one.
        menu->setObjectName(QStringLiteral("rulerMenu"));
        buildRulerMenu({*_commandRouter, menu}, tag);
        pf::assignMnemonicsThroughout(*menu);
        // Under the default policy the widget would not emit customContextMenuRequested, and the
        // menu would not open.
        ruler->setContextMenuPolicy(Qt::CustomContextMenu);
        // The signal gives a point in the ruler's coordinates, while popup expects a screen
        // position.
        connect(ruler, &QWidget::customContextMenuRequested, menu,
                [ruler, menu](const QPoint& at) { menu->popup(ruler->mapToGlobal(at)); });
    }
}
