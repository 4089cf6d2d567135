// The one table that enables the document's menu and toolbar items and writes their titles.
#include "document/MyDocument.h"
#include "document/panels/FilterBrowsing.h"
#include "document/window/HelpLinks.h"
#include "document/window/InspectorWindows.h"
#include "document/window/MediaPanels.h"

#include "canvas/plView.h"
#include "photobrowser/Snapgrove.h"

#include "model/style/StyleAccess.h"
#include "model/database/DrawingAccess.h"
#include "model/elements/plDatabaseGroup.h"
#include "model/elements/plDatabaseShape.h"
#include "model/settings/plDocumentProperty.h"
#include "model/elements/plDatabaseShapePolygon.h"
#include "model/elements/plDatabaseShapeRoundRect.h"
#include "model/elements/plDatabaseShapeStar.h"

#include "platform/commands/UserInterfaceItem.h"
#include "platform/document/DocumentController.h"
#include "platform/services/Localization.h"
#include "platform/services/UserDefaults.h"

#include <algorithm>
#include <iterator>

namespace {

// When a row enables its item.
enum class Enabled {
    Always,
    Never,     // the command's panel is not part of the program yet, or it is not offered
    Selection, // at least one element selected
    CanUndo,
    CanRedo,
    Platform,   // the platform document's validation
    Controller, // the document controller's validation; disabled without a controller
    Inspector,  // the program installed the inspector's windows
    FilterBrowser, // at least one element selected and the program installed the browser
    MediaPanels, // the program installed the camera window and the effects picker
    TwoSelected,
    ThreeSelected,
    GroupSelected,   // at least one selected element is a group of any kind
    MaskGroup,       // two or more selected and the one that becomes the mask is a shape
    GuideUnderMenu,  // menu items only; hidden when no guide is under the menu point
    PasteboardHasImage, // the clipboard offers elements or an image
    PasteboardImage,    // the clipboard offers an image
    OneSelected,      // exactly one element selected
    ParametricShape,  // one rounded rectangle, polygon or star selected
    PathEditable,     // the first selected element is not a group
    TextToOutline,    // two or more selected, or one holding text on a path or fill text
    TextOnPathSelected, // a selected element holds text on a path
    HelpLink,           // the user defaults give the help command its target
};

// The title a row writes into its menu item.
enum class Title {
    None,
    Rulers,
    Toolbar,
    FlickrBrowser,
    CameraWindow,
    Undo,
    Redo,
    Guides,
    Grid,
    PageMargin,
    GuidesLocked, // the tick of the lock item
    GridSnapping, // the tick of the grid-snapping item
    RulerUnit,    // the tick of the item whose tag is the current unit
};

struct ValidationRow {
    const char* action;
    Enabled enabled;
    Title title = Title::None;
};

// Items are validated by the first row of their action; an action without a row goes to the
// platform document.
constexpr ValidationRow ValidationRows[] = {
    // File
    {"newDocument:", Enabled::Controller},
    {"openDocument:", Enabled::Controller},
    {"newFromTemplateChooser:", Enabled::Always},
    {"performClose:", Enabled::Platform},
    {"saveDocument:", Enabled::Platform},
    {"saveDocumentAs:", Enabled::Platform},
    {"saveAsTemplate:", Enabled::Always},
    // A drawing does not go back to its file (revertToContentsOfFile refuses): not offered.
    {"revertDocumentToSaved:", Enabled::Never},
    {"importFile:", Enabled::Always},
    {"chooseImage:", Enabled::Always},
    {"exportImage:", Enabled::Always},
    {"printDocument:", Enabled::Always},
    {"terminate:", Enabled::Controller},
    // Edit
    {"undo:", Enabled::CanUndo, Title::Undo},
    {"redo:", Enabled::CanRedo, Title::Redo},
    {"cut:", Enabled::Selection},
    {"copy:", Enabled::Selection},
    {"paste:", Enabled::PasteboardHasImage},
    {"pasteAsImage:", Enabled::PasteboardImage},
    {"duplicate:", Enabled::Selection},
    {"delete:", Enabled::Always},
    {"selectAll:", Enabled::Always},
    {"deselectAll:", Enabled::Always},
    {"addNewLayer:", Enabled::Always},
    // Image
    {"convertVectorToRaster:", Enabled::Selection},
    {"vectorize:", Enabled::Selection},
    {"scaleToImageSize:", Enabled::Selection},
    {"resetImageControls:", Enabled::OneSelected},
    {"resetContentsTransformation:", Enabled::Selection},
    // Path
    {"editCurrentElementPath:", Enabled::PathEditable},
    {"convertToBezierPath:", Enabled::ParametricShape},
    {"convertStrokeToFill:", Enabled::Selection},
    {"convertToOutline:", Enabled::TextToOutline},
    {"smoothPath:", Enabled::Selection},
    {"sharpenPath:", Enabled::Selection},
    {"smoothMore:", Enabled::Selection},
    {"smoothLess:", Enabled::Selection},
    {"flipArrowEnds:", Enabled::Selection},
    // Text
    {"alignLeft:", Enabled::Always},
    {"alignCenter:", Enabled::Always},
    {"alignJustified:", Enabled::Always},
    {"alignRight:", Enabled::Always},
    {"addTextOnPath:", Enabled::Selection},
    {"removeTextOnPath:", Enabled::Selection},
    {"moveTextPosition:", Enabled::TextOnPathSelected},
    {"reverseTextOnPath:", Enabled::TextOnPathSelected},
    {"changeBaselineTextOnPath:", Enabled::TextOnPathSelected},
    {"changeKernigTextOnPath:", Enabled::TextOnPathSelected},
    // View
    {"zoomIn:", Enabled::Always},
    {"zoomOut:", Enabled::Always},
    {"zoomActualSize:", Enabled::Always},
    {"zoomToFit:", Enabled::Always},
    {"zoomToFitPage:", Enabled::Always},
    {"showHideRulers:", Enabled::Always, Title::Rulers},
    {"showHideToolbar:", Enabled::Always, Title::Toolbar},
    {"customizeTooolbar:", Enabled::Always},
    {"showHideGuides:", Enabled::Always, Title::Guides},
    {"lockUnlockGuides:", Enabled::Always, Title::GuidesLocked},
    {"newGuide:", Enabled::Always},
    {"clearAllGuides:", Enabled::Always},
    {"showGrid:", Enabled::Always, Title::Grid},
    {"snapToGrid:", Enabled::Always, Title::GridSnapping},
    {"showPageMargin:", Enabled::Always, Title::PageMargin},
    {"changeUnitFromRulerMenu:", Enabled::Always, Title::RulerUnit},
    {"editGuide:", Enabled::GuideUnderMenu},
    {"removeGuide:", Enabled::GuideUnderMenu},
    {"orderFrontFontPanel:", Enabled::Always},
    {"orderFrontColorPanel:", Enabled::Always},
    // Arrange
    {"shapeAlignLeftMargin:", Enabled::Selection},
    {"shapeAlignRightMargin:", Enabled::Selection},
    {"shapeAlignTopMargin:", Enabled::Selection},
    {"shapeAlignBottomMargin:", Enabled::Selection},
    {"shapeAlignLeftPage:", Enabled::Selection},
    {"shapeAlignRightPage:", Enabled::Selection},
    {"shapeAlignTopPage:", Enabled::Selection},
    {"shapeAlignBottomPage:", Enabled::Selection},
    {"distributeHorizontally:", Enabled::ThreeSelected},
    {"distributeVertically:", Enabled::ThreeSelected},
    {"shapeAlignLeft:", Enabled::TwoSelected},
    {"shapeAlignCenter:", Enabled::TwoSelected},
    {"shapeAlignRight:", Enabled::TwoSelected},
    {"shapeAlignTop:", Enabled::TwoSelected},
    {"shapeAlignMiddle:", Enabled::TwoSelected},
    {"shapeAlignBottom:", Enabled::TwoSelected},
    {"rotateCounterclockwise:", Enabled::Selection},
    {"rotateClockwise:", Enabled::Selection},
    {"flipVertically:", Enabled::Selection},
    {"flipHorizontally:", Enabled::Selection},
    {"bringToFront:", Enabled::Selection},
    {"sendToBack:", Enabled::Selection},
    {"bringForward:", Enabled::Selection},
    {"sendBackward:", Enabled::Selection},
    {"nextObjectAbove:", Enabled::Selection},
    {"nextObjectBelow:", Enabled::Selection},
    {"firstObjectAbove:", Enabled::Selection},
    {"lastObjectBelow:", Enabled::Selection},
    {"group:", Enabled::TwoSelected},
    {"maskGroup:", Enabled::MaskGroup},
    {"compoundGroup:", Enabled::TwoSelected},
    {"ungroup:", Enabled::GroupSelected},
    {"unite:", Enabled::TwoSelected},
    {"subtract:", Enabled::TwoSelected},
    {"intersect:", Enabled::TwoSelected},
    {"xor:", Enabled::TwoSelected},
    // Tools
    {"selectTool:", Enabled::Always},
    {"selectToolRect:", Enabled::Always},
    {"selectToolCircle:", Enabled::Always},
    {"selectToolRoundRect:", Enabled::Always},
    {"selectToolPolygon:", Enabled::Always},
    {"selectToolStar:", Enabled::Always},
    {"selectToolText:", Enabled::Always},
    {"selectToolSmoothCurve:", Enabled::Always},
    {"selectToolSketchPolyline:", Enabled::Always},
    {"selectToolZoom:", Enabled::Always},
    // Filters
    {"addFilters:", Enabled::Selection},
    {"showFilterBrowser:", Enabled::FilterBrowser},
    {"addFilter:", Enabled::Selection},
    {"kvListViewCloseView:", Enabled::Selection},
    {"kvListViewDragMove:before:", Enabled::Selection},
    // Window
    {"showHideInspector:", Enabled::Inspector},
    {"showImageControl:", Enabled::Inspector},
    {"showHideEffects:", Enabled::MediaPanels},
    {"showHideiSight:", Enabled::MediaPanels, Title::CameraWindow},
    {"showMediaBrowser:", Enabled::Never},
    {"showHideFlickr:", Enabled::Always, Title::FlickrBrowser},
    // Help
    {"orderFrontStandardAboutPanel:", Enabled::Always},
    {"sendFeedback:", Enabled::HelpLink},
    {"visitCorvane:", Enabled::HelpLink},
    {"videoTutorialPodcastED:", Enabled::HelpLink},
    {"videoTutorialPodcastiPod:", Enabled::HelpLink},
};

const ValidationRow* rowFor(const QByteArray& action) {
    const auto found =
        std::find_if(std::begin(ValidationRows), std::end(ValidationRows),
                     [&action](const ValidationRow& row) { return action == row.action; });
    return found == std::end(ValidationRows) ? nullptr : found;
}

// The rules of the path and text commands, which look at the selected elements' kinds and
// styles.
bool pathCommandEnabled(const plDatabase& database, Enabled rule) {
    const std::vector<int>& selected = pw::selectedIndexes(database);
    if (selected.empty())
        return false;
    const plDatabaseElement& first = *pw::elementAt(database, selected.front());
    switch (rule) {
    case Enabled::ParametricShape:
        return selected.size() == 1 && (dynamic_cast<const plDatabaseShapeRoundRect*>(&first) ||
                                        dynamic_cast<const plDatabaseShapePolygon*>(&first) ||
                                        dynamic_cast<const plDatabaseShapeStar*>(&first));
    case Enabled::PathEditable:
        return !dynamic_cast<const plDatabaseGroup*>(&first);
    case Enabled::TextToOutline:
        return selected.size() >= 2 ||
               (first.attribute() && (pw::styleTextOnPath(*first.attribute()) ||
                                      pw::styleHasFillText(*first.attribute())));
    case Enabled::TextOnPathSelected:
        return std::any_of(selected.begin(), selected.end(), [&database](int index) {
            const std::shared_ptr<plAttribute>& style = pw::elementAt(database, index)->attribute();
            return style && pw::styleTextOnPath(*style);
        });
    default:
        return false;
    }
}

QString showHide(bool shown, const char* hide, const char* show) {
    return pf::localizedString(shown ? hide : show);
}

} // namespace

bool MyDocument::selectionHasGroup() const {
    for (int index : pw::selectedIndexes(*_database))
        if (isLiveElement(index) &&
            dynamic_cast<const plDatabaseGroup*>(pw::elementAt(*_database, index).get()))
            return true;
    return false;
}

// The mask is the group's last member, so it is found in the order the group is made in.
bool MyDocument::canMakeMaskGroup() const {
    if (pw::selectedIndexes(*_database).size() < 2)
        return false;
    const std::vector<int> members = selectionInStackingOrder();
    return !members.empty() &&
           dynamic_cast<const plDatabaseShape*>(pw::elementAt(*_database, members.back()).get());
}

bool MyDocument::hasValidationRow(const QByteArray& action) {
    return rowFor(action) != nullptr;
}

bool MyDocument::validateUserInterfaceItem(pf::UserInterfaceItem& item) {
    if (_view && !_view->validateUserInterfaceItem(item))
        return false;
    const ValidationRow* row = rowFor(item.action());
    if (!row)
        return pf::Document::validateUserInterfaceItem(item);
    switch (row->title) {
    case Title::None:
        break;
    case Title::Rulers:
        item.setTitle(showHide(_rulersVisible, "Hide Rulers", "Show Rulers"));
        break;
    case Title::Toolbar:
        item.setTitle(showHide(toolbarVisible(), "Hide Toolbar", "Show Toolbar"));
        break;
    case Title::FlickrBrowser: {
        const Snapgrove* browser = Snapgrove::sharedSnapgrove();
        item.setTitle(showHide(browser && browser->isVisible(), "Hide Flickr Browser",
                               "Show Flickr Browser"));
        break;
    }
    case Title::CameraWindow: {
        const pw::MediaPanels* panels = pw::MediaPanels::installed();
        item.setTitle(showHide(panels && panels->isCameraVisible(), "Hide Camera Window",
                               "Show Camera Window"));
        break;
    }
    case Title::Undo:
        item.setTitle(undoManager().undoMenuItemTitle());
        break;
    case Title::Redo:
        item.setTitle(undoManager().redoMenuItemTitle());
        break;
    case Title::Guides:
        item.setTitle(showHide(_documentProperty->showGuide(), "Hide Guides", "Show Guides"));
        break;
    case Title::Grid:
        item.setTitle(showHide(_documentProperty->drawGrid(), "Hide Grid", "Show Grid"));
        break;
    case Title::PageMargin:
        item.setTitle(
            showHide(_documentProperty->drawMargin() != 0, "Hide Page Margin", "Show Page Margin"));
        break;
    case Title::GuidesLocked:
        item.setState(_documentProperty->lockGuide() ? 1 : 0);
        break;
    case Title::GridSnapping:
        item.setState(_documentProperty->snapToGrid() ? 1 : 0);
        break;
    case Title::RulerUnit:
        item.setState(item.tag() == _documentProperty->currentUnit() ? 1 : 0);
        break;
    }
    switch (row->enabled) {
    case Enabled::Always:
        return true;
    case Enabled::Never:
        return false;
    case Enabled::Selection:
        return !pw::selectedIndexes(*_database).empty();
    case Enabled::CanUndo:
        return undoManager().canUndo();
    case Enabled::CanRedo:
        return undoManager().canRedo();
    case Enabled::Platform:
        return pf::Document::validateUserInterfaceItem(item);
    case Enabled::Controller:
        return controller() && controller()->validateUserInterfaceItem(item);
    case Enabled::Inspector:
        return pw::InspectorWindows::installed() != nullptr;
    case Enabled::FilterBrowser:
        return pw::FilterBrowsing::installed() != nullptr &&
               !pw::selectedIndexes(*_database).empty();
    case Enabled::MediaPanels:
        return pw::MediaPanels::installed() != nullptr;
    case Enabled::TwoSelected:
        return pw::selectedIndexes(*_database).size() >= 2;
    case Enabled::ThreeSelected:
        return pw::selectedIndexes(*_database).size() >= 3;
    case Enabled::GroupSelected:
        return selectionHasGroup();
    case Enabled::MaskGroup:
        return canMakeMaskGroup();
    case Enabled::GuideUnderMenu:
        if (!item.isMenuItem())
            return false;
        item.setHidden(guideAtMouseLocation() == pw::NotFound);
        return true;
    case Enabled::PasteboardHasImage:
        return pasteboardHasImage();
    case Enabled::PasteboardImage:
        return clipboardOffersImage();
    case Enabled::OneSelected:
        return pw::selectedIndexes(*_database).size() == 1;
    case Enabled::ParametricShape:
    case Enabled::PathEditable:
    case Enabled::TextToOutline:
    case Enabled::TextOnPathSelected:
        return pathCommandEnabled(*_database, row->enabled);
    case Enabled::HelpLink:
        return !pw::helpLinkTarget(pf::UserDefaults::standardUserDefaults(), row->action).isEmpty();
    }
    return false;
}
