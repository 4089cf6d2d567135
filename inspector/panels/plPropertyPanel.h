// plPropertyPanel: the content of one inspector window: its tabs and their controls.
#pragma once

#include "model/core/Observer.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>

class KVInspectoToolbar;
class KVViewListView;
class plFilterViewManager;
class QCheckBox;
class QComboBox;
class QFormLayout;
class kvSegmentedControlUnified;
class plAngleTextField;
class QPushButton;
class QTableView;
class plPropertyPanelLayerProxy;
class kvGradientControl;
class kvImageView;
class QWidget;
class plDocumentProperty;
class plNumberTextField;

namespace pw {
class ColorWell;
class FilterChainDocument;
class NumberSlider;
class Stepper;
} // namespace pw

class MyDocument;

// Tabs, in order: 0 "Graphic", 1 "Layers", 2 "Filter", 3 "Document". The Graphic tab edits the
// document's inspector style (the document hands each change to the selection as one step);
// the Document tab edits the document's settings. A change the style or the current element
// announces reloads the controls that show its key (selecting another element announces every
// key of both, and a drag the element's place on each move); a change of the settings reloads
// every control.
class plPropertyPanel : public QObject, public pw::Observer {
    Q_OBJECT

public:
    enum Tab { GraphicTab = 0, LayersTab = 1, FilterTab = 2, DocumentTab = 3 };

    // The controls, for whoever drives the panel as a user would.
    struct Controls {
        pw::ColorWell* fillColor = nullptr;
        pw::ColorWell* strokeColor = nullptr;
        plNumberTextField* strokeWidth = nullptr;
        QComboBox* fillMode = nullptr;
        QComboBox* dashStyle = nullptr;
        QComboBox* lineCap = nullptr;
        QComboBox* lineJoin = nullptr;
        pw::NumberSlider* opacity = nullptr;
        pw::ColorWell* gradientColor1 = nullptr;
        pw::ColorWell* gradientColor2 = nullptr;
        QComboBox* gradientType = nullptr;
        QPushButton* swapGradientColors = nullptr;
        QPushButton* fillImage = nullptr;
        kvGradientControl* gradient = nullptr;
        plNumberTextField* documentWidth = nullptr;
        plNumberTextField* documentHeight = nullptr;
        std::array<plNumberTextField*, 4> margins{}; // left, top, right, bottom
        plNumberTextField* gridSize = nullptr;
        QComboBox* unit = nullptr;
        QPushButton* gridOrigin = nullptr;
        QTableView* layersTable = nullptr;
        QPushButton* removeLayer = nullptr;
        // Arrow heads, blend mode, shadow and text (plPropertyPanelEffectControls.cpp).
        QComboBox* startArrow = nullptr;
        QComboBox* endArrow = nullptr;
        QComboBox* blendMode = nullptr;
        QCheckBox* hasShadow = nullptr;
        pw::ColorWell* shadowColor = nullptr;
        plAngleTextField* shadowAngle = nullptr;
        plNumberTextField* shadowOffset = nullptr;
        plNumberTextField* shadowBlur = nullptr;
        pw::NumberSlider* shadowOpacity = nullptr;
        kvSegmentedControlUnified* textAlignment = nullptr;
        kvSegmentedControlUnified* kerning = nullptr;
        // The fill image's well (plPropertyPanelFillImage.cpp).
        kvImageView* fillImageWell = nullptr;
        // The current element's place, size and turn, and the Document tab's colour space and
        // profile (plPropertyPanelElementFields.cpp).
        plNumberTextField* elementX = nullptr;
        plNumberTextField* elementY = nullptr;
        plNumberTextField* elementWidth = nullptr;
        plNumberTextField* elementHeight = nullptr;
        plAngleTextField* elementAngle = nullptr;
        std::array<pw::Stepper*, 5> elementSteppers{}; // x, y, width, height, angle
        QCheckBox* constrainProportions = nullptr;
        QComboBox* colorSpace = nullptr;
        QComboBox* colorProfile = nullptr;
    };

    // Builds the tabs in `window` (not owned).
    explicit plPropertyPanel(QWidget& window);
    ~plPropertyPanel() override;

    void setCurrentView(int index);
    int currentView() const;

    // The document edited from now on (nullptr: none; the controls are disabled).
    void setDocument(MyDocument* document);
    MyDocument* document() const;
    // Shows the document's values again.
    void reloadControls();

    // Makes the grid-origin tool the canvas's tool.
    void pickGridOrigin();
    // Gives the style each gradient colour of the other (both read first).
    void swapGradientColors();
    // Asks for an image file in a sheet on the document's window; see choseFillImage.
    void selectFillImage();
    // The image of the file at `path` becomes the style's fill image; a file that does not load
    // leaves the fill as it was and the alert says why.
    void choseFillImage(const QString& path);
    // How the panel tells the user of a failure: a title and its text. Tests replace the
    // default message box.
    using Alert = std::function<void(const QString& title, const QString& message)>;
    static void setAlert(Alert alert);
    // Sends the text alignment of `segment` (left, centre, right, justified) to the document's
    // window as its menu command would.
    void selectAlignment(int segment);
    // Segment 0 loosens, 1 tightens the kerning of the text being edited.
    void changeKerning(int segment);

    const Controls& controls() const { return _controls; }
    plPropertyPanelLayerProxy& layerProxy() const { return *_layerProxy; }
    // The Filter tab: the selection's filter chain, one section per entry.
    KVViewListView& filterList() const { return *_filterList; }
    plFilterViewManager& filterViewManager() const { return *_filterViewManager; }

    void observeValueForKeyPath(QStringView keyPath, pw::Observable& object,
                                const pw::Change& change, void* context) override;

Q_SIGNALS:
    // The user chose another unit.
    void unitChanged();

private:
    QWidget* buildGraphicTab();
    QWidget* buildDocumentTab();
    QWidget* buildLayersTab();
    QWidget* buildFilterTab(); // plPropertyPanelFilterTab.cpp
    // Calls on `document` end when `lifetime` is deleted.
    void setFilterTabDocument(pw::FilterChainDocument* document, QObject* lifetime);
    void loadGraphicTab();
    // The control showing the style's `key`, if any.
    void loadStyleControl(QStringView key);
    // Arrow heads, blend mode, shadow and text rows under the Graphic tab's other rows.
    void addEffectRows(QFormLayout& form);
    void addShadowRows(QFormLayout& form);
    void addTextRows(QFormLayout& form);
    void sendToDocumentWindow(const char* action);
    // The fill image's well: dropped images become the style's fill image.
    void addFillImageWell(QFormLayout& form);
    void bindFillImageWell();
    void loadDocumentTab();
    // X, Y, W, H and the turn of the first selected element, enabled only while exactly one is
    // selected; each edit is one "Transform" or "Rotate" step of the document.
    void addElementRows(QFormLayout& form);
    void setElementField(int field, double value); // 0 x, 1 y, 2 width, 3 height, 4 angle
    void loadElementFields();
    // The field (and its stepper) showing one of the document's current-element keys, or their
    // enabled state for "currentElementEnable".
    void loadElementKey(QStringView key);
    void loadElementField(std::size_t field); // 0 x, 1 y, 2 width, 3 height, 4 angle
    void loadElementEnabling();
    void observeCurrentElement(bool observe);
    void addColorRows(QFormLayout& form);
    void loadColorPopups();
    // Sets `key` of the inspector style, as a user's edit.
    void setStyleValue(const char* key, const pw::Value& value);
    void setMargin(int side, double points);
    // The document's settings, their page size marked as the user's own first.
    plDocumentProperty& customPageSettings();
    void detach();

    QWidget& _window;
    std::unique_ptr<KVInspectoToolbar> _inspectorToolBar;
    QWidget* _shapePropertyView = nullptr;
    QWidget* _docPropertyView = nullptr;
    plPropertyPanelLayerProxy* _layerProxy = nullptr; // owned as a child
    KVViewListView* _filterList = nullptr;             // in the Filter tab
    plFilterViewManager* _filterViewManager = nullptr; // owned as a child
    Controls _controls;
    QPointer<MyDocument> _document;
    bool _observing = false;
    bool _loading = false;
};
