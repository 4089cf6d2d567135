// MyDocument: one drawing: its elements, settings, edit layer, undo manager and window, and the
// inspector's objects kept in step with the selection.
#pragma once

#include "document/files/DrawingPackage.h"

#include "model/core/MutableArray.h"
#include "model/core/Observable.h"
#include "model/core/Value.h"
#include "model/settings/kvSnapManager.h"

#include "platform/document/Document.h"
#include "platform/graphics/Rect.h"
#include "platform/services/AttributedString.h"

#include <QColor>
#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class KVImage;
class KvFilter;
class QMimeData;
class kvFilterGenerator;
class GuideSheet;
class plAttribute;
class plDatabase;
class plDatabaseElement;
class QColorDialog;
class QFontDialog;
class plDatabaseManager;
class plDocumentProperty;
class plDocumentWindow;
class plElementExtra;
class plLayer;
class plTextView;
class plView;
class kvRuler;

namespace pw {
class CanvasDocument;
class FilterChainDocument;
class ShapeParameterEditing;
} // namespace pw
class kvRulerDocument;
class KVColorProfile;

namespace pf {
class CommandRouter;
class GraphicsContext;
class Image;
class UserInterfaceItem;
struct AffineTransform;
} // namespace pf

namespace pw {
class CurrentElementFields;
class DocumentToolLink;
class TextOnPathDocumentLink;
class TextOnPathEditor;
} // namespace pw

// The window holds the canvas with a ruler above it and one to its left. The canvas applies
// edits of the inspector's style to the selection; the document copies the selection's style
// into it with that observation suspended, so following the selection never edits the drawing.
//
// Refreshes are coalesced: any number of setNeedToUpdateEverything calls during one event make
// one changedCurrentElement when control returns to the event loop; none runs once the
// document is closed or gone.
//
// The observable keys "currentElementX", "currentElementY", "currentElementWidth",
// "currentElementHeight", "currentElementEnable" and "currentElementAngle" tell the inspector's
// fields. Main thread only.
//
// What the canvas, the edit layer, the model, the rulers and the panels ask of the document is
// answered by small link objects over it, each handed out (or handed over) as its interface.
class MyDocument : public pf::Document, public pw::Observable {
    Q_OBJECT

public:
    MyDocument();
    ~MyDocument() override;

    // The drawing's kind for the document controller: new documents come with their window.
    static pf::DocumentType documentType();

    // The window: the canvas, the rulers, the edit layer; then the observers (awakeFromNib).
    void makeWindowControllers();

    // --- Accessors ---
    plDatabase& database() { return *_database; }
    plDocumentProperty& documentProperty() { return *_documentProperty; }
    plAttribute& inspectorAttribute() const { return *_inspectorAttribute; }
    plElementExtra& elementExtra() const { return *_elementExtra; }
    const std::shared_ptr<plElementExtra>& sharedElementExtra() const { return _elementExtra; }
    // The shown chain: the first selected element's (a copy), else an empty one; never null.
    std::shared_ptr<kvFilterGenerator> filterGenerator() const { return _filterGenerator; }
    plDatabaseManager& serverDispatcher() const { return *_databaseManager; }
    plView& view() const { return *_view; }
    bool hasView() const { return _view != nullptr; }
    plDocumentWindow& documentWindow() const;
    // The window, then the inspector windows at their saved places (MyDocumentPanelCommands.cpp).
    void showWindows() override;
    // Routes the window's menu commands (the Window menu's photo browser among them).
    pf::CommandRouter& commandRouter() const { return *_commandRouter; }
    kvRuler* horizontalRulerView() const { return _horizontalRuler; }
    kvRuler* verticalRulerView() const { return _verticalRuler; }
    bool rulersVisible() const { return _rulersVisible; }
    // The canvas viewport's scale, 1 before the window is up: the viewport holds the one view
    // scale, and the database and the settings ask for it here.
    float viewScale() const;
    bool isTextEditorEnabled() const { return _textEditorEnabled; }
    void setTextEditorEnabled(bool enabled) { _textEditorEnabled = enabled; }
    // The open in-place text editor's view (nullptr: none), first in the command chain while
    // set (MyDocumentTextEditing.cpp).
    void setTextView(plTextView* view);
    plTextView* textView() const { return _textView; }
    // The text-on-path editor's and panel's link to this document; nullptr without a window.
    pw::TextOnPathDocumentLink* textOnPathLink() const { return _textOnPathLink.get(); }
    // An in-place text editor open on this document writes its text (one undo step) and closes.
    void commitEditing() override;
    QColor currentTextColor() const { return _currentTextColor; }

    // --- The document as its collaborators see it; each lives as long as the document ---
    pw::CanvasDocument& canvasDocument();
    pw::FilterChainDocument& filterChainDocument();
    pw::ShapeParameterEditing& shapeParameterEditing();
    kvRulerDocument& rulerDocument();

    float currentElementX() const { return _currentElementRect.origin.x; }
    float currentElementY() const { return _currentElementRect.origin.y; }
    float currentElementWidth() const { return _currentElementRect.size.width; }
    float currentElementHeight() const { return _currentElementRect.size.height; }
    bool currentElementEnable() const { return _currentElementEnable; }
    float currentElementAngle() const { return 0.0f; }

    // The size a placed image starts at: half the page's larger side on the image's longer side,
    // in the image's proportions, but never larger than the image itself. A degenerate image
    // size is returned as it is.
    pf::Size computePreferedImageSizeForDocument(pf::Size imageSize) const;
    // --- The package (MyDocumentPackage.cpp), named as DrawingPackage says ---
    // Its archive holds the settings under "DocumentProperty" and the database under
    // "Database".
    static constexpr const char* TypeName = pw::DrawingPackage::TypeName;
    static constexpr const char* PackageExtension = pw::DrawingPackage::Extension;
    static constexpr const char* ArchiveEntry = pw::DrawingPackage::ArchiveEntry;
    static constexpr const char* PreviewEntry = pw::DrawingPackage::PreviewEntry;
    static pf::PackageFormat packageFormat();
    // Decodes both root objects into new ones and checks them; only when both are sound do
    // they replace the document's, so a damaged package leaves the document as it was and
    // answers false with the reason in `error`.
    bool readFromFileWrapper(const pf::FileWrapper& wrapper, const QString& typeName,
                             QString* error) override;
    std::optional<pf::FileWrapper> fileWrapperOfType(const QString& typeName,
                                                     QString* error) override;
    // The archive the package's "Plotwright" entry holds, and the page preview.
    QByteArray archivedContents() const;
    pf::Result<QByteArray> previewPdf();
    // The page preview of the drawing `archive` encodes: the one last drawn, written or read
    // with that very archive, or else a new one (previewPdf), kept for the next save.
    pf::Result<QByteArray> previewPdfOfArchive(const QByteArray& archive);
    // Whether a save will probably keep the last preview: one is held and nothing was edited
    // since. Only the speed depends on it: a save compares the archives either way.
    bool previewMayBeKept() const;
    // The archive and the preview of a save that draws it, made at the same time.
    pf::Result<std::pair<QByteArray, QByteArray>> archiveAndPreviewTogether();

    // --- PDF, EPS, Illustrator and SVG files opened as new drawings (MyDocumentImport.cpp) ---
    static std::vector<pf::DocumentType> importDocumentTypes();
    static bool isImportTypeName(const QString& typeName);
    pf::Result<void> readFromImportedFile(const pf::FileWrapper& wrapper, const QString& typeName);

    // --- Templates (MyDocumentTemplates.cpp) ---
    // Shows a message: a title and its text. Tests replace the default message box.
    using Alert = std::function<void(const QString& title, const QString& message)>;
    static void setAlert(Alert alert);
    // With "UseTemplate" on, fills the new untitled document from the template "TemplateName"
    // names; whatever fails (no name, no such template, an unreadable or damaged package) is
    // shown and leaves the document empty. Never refuses the new document.
    bool initializeUntitled(QString* error) override;
    // Saves a copy of the drawing as the user template `name`: the document's file, name and
    // edited state stay as they were. A predefined or malformed name is refused with a message;
    // an existing user template is replaced only when `confirmReplace` agrees. Failures are shown.
    bool saveAsTemplate(const QString& name,
                        const std::function<bool(const QString& name)>& confirmReplace);

    // The command: asks the name in a sheet, and before replacing a template of the user's.
    void askToSaveAsTemplate();

    // Reverting to the saved file is not offered: answers false and keeps the contents.
    bool revertToContentsOfFile(const QString& path, const pf::DocumentType& type,
                                QString* error) override;

    // --- Rulers ---
    // Shows or hides both rulers, giving their room to the canvas, and stores "RulersVisible".
    void showRulers(bool flag);
    void showHideRulers() { showRulers(!_rulersVisible); }

    // --- Selection and the inspector ---
    // Records the selection through the edit layer (no undo step of its own), then brings the
    // inspector's objects in step.
    void setSelectedElements(const std::vector<int>& selection);
    // Puts the element on the current layer, appends it undoably and, unless "KeepToolActive"
    // is on, selects it alone.
    void appendElement(const std::shared_ptr<plDatabaseElement>& element);
    // A new style for new elements, made from the inspector's (see the source for the rules).
    std::shared_ptr<plAttribute> defaultAttribute() const;
    // Keeps and observes a copy of `chain`, announced as a change of "filterGenerator".
    void setFilterGenerator(const kvFilterGenerator& chain);
    // Virtual for tests that record the refreshes.
    virtual void setNeedToUpdateEverything();
    void updateEverything();
    void changedCurrentElement();
    void updateCurrentElement();
    void setColorProfile(const std::shared_ptr<KVColorProfile>& profile);

    // --- Snapping (MyDocumentSnapping.cpp) ---
    // The candidates near `point`: none with smart snapping off; else the page's (none while
    // grid snapping is on), the nearest node, centre or outline point of an element on a live
    // layer, the alignments with element bounds, and the valid guides while guides are shown.
    kvSnapManager::Geometry snapGenerateGeometry(pf::Point point) const;
    // With grid snapping on the point goes to the grid; else to the best candidate, whose hints
    // join the canvas's highlight list.
    void snapFindBestSnapSolutionFromGeometry(kvSnapManager::Geometry& geometry,
                                              pf::Point& point);
    kvSnapManager::Geometry snapGuide(pf::Point point) const;
    kvSnapManager::Geometry snapElementBounds(pf::Point point) const;

    // --- The canvas's and the edit layer's requests ---
    pw::MutableArray<std::shared_ptr<plLayer>> layers();
    // The inspector's style changed at `keyPath`: `newValue` goes to the selected elements.
    void updatedCurrentAttributeForKeyPath(QStringView keyPath, const pw::Value& newValue);
    pf::Rect documentRect() const;
    // One undoable "Transform" step moving every selected element by `transform`.
    void transformSelection(const pf::AffineTransform& transform);
    // A copy of every selected element appended under "Duplicate"; the copies become the
    // selection. The pasteboard is not touched.
    void duplicate();
    void drawDatabase(pf::GraphicsContext& context, const pf::Rect& rect, bool printing,
                      const pf::AffineTransform& transform);

    // --- Current-element fields and transforms: forwards to pw::CurrentElementFields
    // (MyDocument.cpp) ---
    void setCurrentElementX(float x);
    void setCurrentElementY(float y);
    void setCurrentElementWidth(float width);
    void setCurrentElementHeight(float height);
    bool validateCurrentElementWidth(pw::Value& value, QString* error) const;
    bool validateCurrentElementHeight(pw::Value& value, QString* error) const;
    bool currentElementConstrainProportions() const;
    void setCurrentElementConstrainProportions(bool flag);
    void setCurrentElementAngle(float degrees);
    void updatedCurrentFilter(const kvFilterGenerator& chain);
    void setElement(int index, pf::Rect bound);

    // --- Layer commands: forwards to pw::LayerCommands (MyDocumentLayerCommands.cpp) ---
    // Makes the layer current, and visible, in one "Current Layer" step.
    void changeCurrentLayer(uint32_t identifier);
    void dragLayerPosition(unsigned position, int to);
    void changeLayer(unsigned position, const std::shared_ptr<plLayer>& layer);
    // Deletes the layer and its elements in one step; beeps instead for the last layer.
    void removeLayerId(uint32_t identifier);
    void addNewLayer();

    // --- Tool, zoom, selection and delete commands: forwards to pw::CanvasCommands
    // (MyDocumentCanvasCommands.cpp) ---
    void selectTool(int tool);
    void zoomToFitPage();
    void zoomToFit();
    void zoomActualSize();
    void zoomIn();
    void zoomOut();
    void selectAll();
    void deselectAll();
    void delete_();

    // --- Path commands: forwards to pw::PathCommands (MyDocumentPathCommands.cpp) ---
    void convertStrokeToFill();
    void convertToBezierPath();
    void smoothLess();
    void smoothMore();
    void sharpenPath();
    void smoothPath();
    void convertToOutline();
    void editCurrentElementPath();
    void flipArrowEnds();
    // An arrow key while the node editor is open moves its active node (or beeps); answers
    // whether the editor took the key.
    bool nudgeActivePathPoint(pf::Point offset);

    // --- Text commands (MyDocumentTextCommands.cpp); those of text on a path forward to
    // pw::TextOnPathCommands ---
    void addTextOnPath();
    void removeTextOnPath();
    void moveTextPosition(float position);
    void reverseTextOnPath(bool reverse);
    float changeBaselineTextOnPath(float offset);
    float changeKernigTextOnPath(float kerning);
    void setTextOnPathForElement(const pf::AttributedString& text, int index);
    // 0 left, 1 right, 2 centre, 3 justified: the fill text, else the text on path.
    void changeAlignment(int alignment);
    // The text-on-path editor while it edits in this document, else nullptr.
    pw::TextOnPathEditor* textOnPathEditor() const;
    // The open editor's selected range (all of it with only a caret; the text-on-path editor's
    // selected range), else the whole fill text (else text on path) of each selected element.
    void setCurrentTextColor(const QColor& color);
    // `convertFont` turns a run's attributes into the new font's, run by run: in the selected
    // range of the open text-on-path editor or in-place editor (all of it with only a caret),
    // else in the whole fill text (else text on path) of each selected element.
    void changeFont(const std::function<pf::TextAttributes(pf::TextAttributes)>& convertFont);
    // The shared font panel, while it is shown for this document, shows the selection's font.
    void showSelectionFontInFontPanel();

    // --- Image placement commands (MyDocumentImagePlacementCommands.cpp) ---
    void scaleToImageSize();
    void resetImageControls();
    void resetContentsTransformation();

    // --- Panel and filter-chain commands (MyDocumentPanelCommands.cpp) ---
    void showHideFlickr();
    // The metadata of the first selected element's fill image; none without one.
    std::optional<QVariantMap> imageProperties() const;
    void kvListViewCloseView(const KvFilter& filter);
    // The filter panel's edits (MyDocumentFilterPanel.cpp): each a "Filter Change" step given
    // to the selection, refused (as their menu items would be) without a selection.
    void kvListViewCloseView(unsigned index);
    void kvListViewDragMove(unsigned position, unsigned before);
    // Appends a new filter of that name to the chain; an unknown name changes nothing.
    void addFilter(const QString& name);
    // Shows the installed filter browser as a sheet on the window.
    void showFilterBrowser();

    // --- The shape parameter panel (MyDocumentShapePanel.cpp) ---
    // With one rounded rectangle, polygon or star selected: copies its parameters (the largest
    // radius half its smaller side) without an edit, and shows the installed panel below it;
    // any other selection hides the panel.
    void updateShapePanel();
    // The panels shown for this document's selection (shape parameters, text on path) stay
    // below it as the view scrolls, zooms or changes size; nothing else about them changes.
    void viewportChanged();

    // --- Camera and composition commands (MyDocumentMediaCommands.cpp) ---
    // A camera snapshot (pw::ImageCommands::capturedImage).
    void capturedImage(const pf::Image& image);
    // Gives the selection's styles the composition (an identifier, "" for none).
    void setComposition(const QString& identifier);

    // The point where the canvas's menu last opened (document units); the origin without a canvas.
    pf::Point contextMenuPoint() const;

    // --- Arrange commands: forwards to pw::ArrangeCommands (MyDocumentArrangeCommands.cpp) ---
    void shapeAlign(const QString& key);
    void distribute(int vertically);
    void sendBackward();
    void bringForward();
    void sendToBack();
    void bringToFront();
    void flip(bool vertically);
    void rotateQuarter(bool clockwise);
    void lastObjectBelow();
    void firstObjectAbove();
    void nextObjectBelow();
    void nextObjectAbove();

    // --- Structure commands: forwards to pw::StructureCommands
    // (MyDocumentStructureCommands.cpp) ---
    void makeGroup(int kind);
    void ungroup();
    void boolean(int operation);
    std::vector<int> selectionInStackingOrder() const;

    // --- Guide, grid, snap, margin and ruler-unit commands: forwards to pw::GuideCommands
    // (MyDocumentGuideCommands.cpp) ---
    int guideAtMouseLocation() const;
    QVariantMap newGuideContent(bool vertical) const;
    QVariantMap editGuideContent(int index) const;
    bool newGuidePanelDidEnd(int returnCode, const QVariantMap& content, int index);
    void newGuide(bool vertical);
    // The sheet, made on first use; it stays with the window.
    GuideSheet& guideSheet();
    void editGuide();
    void removeGuide();
    void clearAllGuides();
    void lockUnlockGuides();
    void showHideGuides();
    void showGrid();
    void snapToGrid();
    void setSnapToGrid(bool snaps);
    void showPageMargin();
    void changeUnitFromRulerMenu(int unit);
    // --- Pasteboard commands: forwards to pw::PasteboardCommands
    // (MyDocumentPasteboardCommands.cpp) ---
    bool selectedElementSuitableForPasteboard() const;
    bool pasteboardHasImage() const;
    bool clipboardOffersImage() const;
    QByteArray currentSelectionAsPDF();
    std::unique_ptr<QMimeData> selectionMimeData();
    void copy();
    void cut();
    void paste();
    void pasteAsImage();
    void pasteFromMimeData(const QMimeData& data);
    bool pasteElements(const QByteArray& archive);
    bool pastePdfAsElements(const QByteArray& pdf);
    bool pasteImageFromMimeData(const QMimeData& data);

    // --- Drag-and-drop destination: forwards to pw::DropDestination
    // (MyDocumentPasteboardCommands.cpp) ---
    Qt::DropAction draggingEntered(const QMimeData& data) const;
    Qt::DropAction draggingUpdated(const QMimeData& data, pf::Point point);
    bool performDragOperation(const QMimeData& data, pf::Point point);
    void appendElementImageOrSetImageToSelectedElement(const std::shared_ptr<KVImage>& image,
                                                       pf::Point point);
    bool eventFilter(QObject* watched, QEvent* event) override;

    // --- Menu validation (MyDocumentValidation.cpp) ---
    // The canvas may veto an item; then the validation table decides, writing titles and
    // states; actions the table does not know go to the platform document.
    bool validateUserInterfaceItem(pf::UserInterfaceItem& item) override;
    // Whether the table has a row for the action (every menu item's action has one).
    static bool hasValidationRow(const QByteArray& action);

protected:
    pw::Value observedValue(QStringView key) const override;

private:
    class CanvasDocumentLink;
    class EditLayerLink;
    class ModelLink;
    class RulerLink;
    class ShapeParameterLink;
    class FilterChainLink;
    class InspectorEditsObserver;

    // The coalesced refresh, with the canvas drawn again over `area` (document space) or,
    // without one, over everything.
    // `movingOnly`: what changed is one of the elements of the moving run.
    void scheduleUpdate(const std::optional<pf::Rect>& area, bool movingOnly = false);
    void awakeFromNib();
    // Closes an editor open on this document without writing.
    void abandonTextEditing();
    void startObserving();
    void replaceContents(std::shared_ptr<plDocumentProperty> settings,
                         std::shared_ptr<plDatabase> database);
    void buildMenus();
    // Each topic file registers its commands' handlers.
    void registerFileCommands();
    void registerLayerCommands();
    void registerCanvasCommands();
    void registerPanelCommands();
    void registerOutputCommands(); // export, print and images
    void registerToolbarCommands();
    void registerArrangeCommands();
    void registerStructureCommands();
    void registerGuideCommands();
    bool isLiveElement(int index) const;
    bool selectionHasGroup() const;
    void installRulerMenus();
    bool canMakeMaskGroup() const;
    void registerPasteboardCommands();
    void registerPathCommands();
    void registerTextCommands();
    void registerImagePlacementCommands();
    void registerMediaCommands();
    // The shared panel's choices go to this document, the last one to bring it up; the panel
    // shows the selection's font.
    void followFontPanel(QFontDialog& panel);
    void showSelectionFont(QFontDialog& panel);
    // The font at the open editor's selection, else at the start of the first selected text.
    std::optional<pf::TextAttributes> selectionFont() const;
    void followColorPanel(QColorDialog& panel);
    // Runs `change` on a copy of each selected element's style; a true answer applies it.
    void changeSelectedStyles(const QString& actionName,
                              const std::function<bool(plAttribute&)>& change);
    void installToolbar();
    bool toolbarVisible() const;
    void stopObserving();
    // Copies the shape's parameters into the document's without applying them as an edit.
    void loadShapeParameters(const plDatabaseElement& shape);
    void releaseShapePanel();
    // The table's answer for `action`, as a menu item of it would get.
    bool validatesAction(const char* action);
    // Copies the chain, changes the copy, shows it and gives it to the selection.
    void changeFilterChain(const std::function<void(kvFilterGenerator&)>& change);
    bool canvasIsUp() const { return _view != nullptr; }

    std::shared_ptr<plDatabase> _database;
    pf::CommandRouter* _commandRouter = nullptr; // owned by the window
    std::shared_ptr<plDocumentProperty> _documentProperty;
    std::shared_ptr<plAttribute> _inspectorAttribute;
    std::shared_ptr<plElementExtra> _elementExtra;
    std::shared_ptr<kvFilterGenerator> _filterGenerator;
    // The links: made with the document, gone after everything that holds them.
    std::unique_ptr<CanvasDocumentLink> _canvasDocumentLink;
    std::unique_ptr<EditLayerLink> _editLayerLink;
    std::unique_ptr<ModelLink> _modelLink;
    std::unique_ptr<RulerLink> _rulerLink;
    std::unique_ptr<ShapeParameterLink> _shapeParameterLink;
    std::unique_ptr<FilterChainLink> _filterChainLink;
    std::unique_ptr<InspectorEditsObserver> _inspectorEditsObserver;
    std::unique_ptr<pw::DocumentToolLink> _toolLink; // what the canvas's tools see
    std::unique_ptr<pw::TextOnPathDocumentLink> _textOnPathLink; // with the window
    std::unique_ptr<plDatabaseManager> _databaseManager;
    QPointer<plDocumentWindow> _window; // made with the window controllers, deleted with this
    plView* _view = nullptr;             // in the window
    kvRuler* _horizontalRuler = nullptr;
    kvRuler* _verticalRuler = nullptr;
    GuideSheet* _guideSheet = nullptr; // owned by the window

    bool _textEditorEnabled = false;
    plTextView* _textView = nullptr; // owned by the canvas
    QColor _currentTextColor = Qt::black;
    pf::Rect _currentElementRect;
    bool _currentElementEnable = false;
    std::unique_ptr<pw::CurrentElementFields> _currentElementFields; // made with the document
    bool _setNeedToUpdateEverything = false;
    bool _isObserving = false;
    bool _rulersVisible = false;
    // The preview that goes with the archive of this hash and size: the drawing is all the
    // preview shows and all the archive holds, so an equal archive draws the same page.
    struct ArchivePreview {
        size_t archiveHash = 0;
        qsizetype archiveSize = -1;
        QByteArray preview;
    };
    ArchivePreview _lastPreview;
};
