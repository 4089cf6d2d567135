// MyDocument: one drawing: its elements, settings, edit layer, undo manager and window, and the
// inspector's objects kept in step with the selection.
#pragma once

#include "canvas/CanvasDocument.h"

#include "model/CanvasServices.h"
#include "model/DocumentServices.h"
#include "model/EditDocumentServices.h"
#include "model/Observable.h"
#include "model/Observer.h"

#include "platform/document/Document.h"
#include "platform/graphics/Rect.h"

#include <QColor>

#include <functional>
#include <memory>
#include <vector>

class kvFilterGenerator;
class plAttribute;
class plDatabase;
class plDatabaseElement;
class plDatabaseManager;
class plDocumentProperty;
class plDocumentWindow;
class plElementExtra;
class plView;
class kvRuler;

namespace pf {
class CommandRouter;
}

namespace pw {
class DocumentToolLink;
class PhotoBrowserCommands;
}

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
class MyDocument : public pf::Document,
                   public pw::CanvasDocument,
                   public pw::EditDocumentServices,
                   public pw::DocumentServices,
                   public pw::Observable,
                   public pw::Observer {
    Q_OBJECT

public:
    MyDocument();
    ~MyDocument() override;

    // The drawing's kind for the document controller: new documents come with their window.
    static pf::DocumentType documentType();

    // The window: the canvas, the rulers, the edit layer; then the observers (awakeFromNib).
    void makeWindowControllers();

    // --- Accessors ---
    plDatabase& database() override { return *_database; }
    plDocumentProperty& documentProperty() override { return *_documentProperty; }
    const pw::Observable* documentProperty() const override;
    plAttribute& inspectorAttribute() const { return *_inspectorAttribute; }
    plElementExtra& elementExtra() const { return *_elementExtra; }
    const std::shared_ptr<plElementExtra>& sharedElementExtra() const { return _elementExtra; }
    kvFilterGenerator& filterGenerator() const { return *_filterGenerator; }
    plDatabaseManager& serverDispatcher() const { return *_databaseManager; }
    plView& view() const { return *_view; }
    bool hasView() const { return _view != nullptr; }
    plDocumentWindow& documentWindow() const { return *_window; }
    // Routes the window's menu commands (the Window menu's photo browser among them).
    pf::CommandRouter& commandRouter() const { return *_commandRouter; }
    pw::CanvasRuler* horizontalRuler() override;
    pw::CanvasRuler* verticalRuler() override;
    kvRuler* horizontalRulerView() const { return _horizontalRuler; }
    kvRuler* verticalRulerView() const { return _verticalRuler; }
    bool rulersVisible() const override { return _rulersVisible; }
    float viewScale() const override { return _viewScale; }
    // The database measures its snapping gravity with the same scale.
    void setViewScale(float scale) override;
    // `point` (document coordinates) pulled to the page, grid, guides and elements; the hints that
    // explain it replace the canvas's highlights.
    pf::Point snapPoint(pf::Point point);
    bool isTextEditorEnabled() const override { return _textEditorEnabled; }
    void setTextEditorEnabled(bool enabled) { _textEditorEnabled = enabled; }
    QColor currentTextColor() const { return _currentTextColor; }
    pf::UndoManager& undoManager() override { return pf::Document::undoManager(); }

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
    // --- The package (MyDocumentPackage.cpp) ---
    // A folder with the extension "plotdoc": the regular file "Plotwright", a keyed archive of
    // the settings under "DocumentProperty" and the database under "Database", and the
    // drawing's page as a one-page PDF in "QuickLook/Preview.pdf".
    static constexpr const char* TypeName = "PlotwrightDocument";
    static constexpr const char* PackageExtension = "plotdoc";
    static constexpr const char* ArchiveEntry = "Plotwright";
    static constexpr const char* PreviewEntry = "QuickLook/Preview.pdf";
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
    QByteArray previewPdf(QString* error);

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
    // Keeps and observes a copy of `chain`.
    void setFilterGenerator(const kvFilterGenerator& chain);
    void setNeedToUpdateEverything() override;
    void updateEverything();
    void changedCurrentElement();
    void updateCurrentElement() override;
    void setColorProfile(const std::shared_ptr<KVColorProfile>& profile) override;

    // --- The canvas's and the edit layer's requests ---
    pw::MutableArray<std::shared_ptr<plLayer>> layers() override;
    void updatedCurrentAttributeForKeyPath(QStringView keyPath, const pw::Value& newValue) override;
    bool keepToolActive() const override;
    pf::Rect documentRect() const override;
    pf::Color gridColor() const override;
    pf::Rect documentMargin() const override;
    bool drawGrid() const override;
    bool drawOnTop() const override;
    bool drawMargin() const override;
    void drawGridInRect(pf::GraphicsContext& context, const pf::Rect& rect) override;
    void drawGuidesInRect(pf::GraphicsContext& context, const pf::Rect& rect) override;
    void transformSelection(const pf::AffineTransform& transform) override;
    void duplicate() override;
    pf::Rect databaseBounds() const override;
    void changeColorProfileFrom(const std::shared_ptr<KVColorProfile>& oldProfile,
                                const std::shared_ptr<KVColorProfile>& newProfile) override;
    void clearExcludeElementList() override;
    void drawDatabase(pf::GraphicsContext& context, const pf::Rect& rect, bool printing,
                      const pf::AffineTransform& transform) override;
    void changedUnit() override;

    void observeValueForKeyPath(QStringView keyPath, pw::Observable& object,
                                const pw::Change& change, void* context) override;

protected:
    pw::Value observedValue(QStringView key) const override;

private:
    // What the edit layer asks of the canvas, passed on to it.
    class CanvasLink : public pw::CanvasServices {
    public:
        explicit CanvasLink(MyDocument& document) : _document(document) {}
        void setNeedsDisplay(bool needsDisplay) override;
        void updateViewbounds() override;

    private:
        MyDocument& _document;
    };

    void awakeFromNib();
    void startObserving();
    void replaceContents(std::shared_ptr<plDocumentProperty> settings,
                         std::shared_ptr<plDatabase> database);
    void buildMenus();
    void stopObserving();
    bool canvasIsUp() const { return _view != nullptr; }

    std::shared_ptr<plDatabase> _database;
    std::unique_ptr<pw::PhotoBrowserCommands> _photoBrowserCommands;
    pf::CommandRouter* _commandRouter = nullptr; // owned by the window
    std::shared_ptr<plDocumentProperty> _documentProperty;
    std::shared_ptr<plAttribute> _inspectorAttribute;
    std::shared_ptr<plElementExtra> _elementExtra;
    std::shared_ptr<kvFilterGenerator> _filterGenerator;
    CanvasLink _canvasLink{*this};
    std::unique_ptr<pw::DocumentToolLink> _toolLink; // what the canvas's tools see
    std::unique_ptr<plDatabaseManager> _databaseManager;
    plDocumentWindow* _window = nullptr; // owned through pf::Document::setWindow
    plView* _view = nullptr;             // in the window
    kvRuler* _horizontalRuler = nullptr;
    kvRuler* _verticalRuler = nullptr;

    float _viewScale = 1.0f;
    bool _textEditorEnabled = false;
    QColor _currentTextColor = Qt::black;
    pf::Rect _currentElementRect;
    bool _currentElementEnable = false;
    bool _currentElementConstrainProportions = false;
    bool _setNeedToUpdateEverything = false;
    bool _isObserving = false;
    bool _rulersVisible = false;
};
