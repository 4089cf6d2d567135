// One inspector window's tabs: building them, reloading them from the document, and the edits.
#include "inspector/panels/plPropertyPanel.h"

#include "inspector/controls/ColorWell.h"
#include "inspector/panels/InspectorTabImages.h"
#include "inspector/controls/NumberSlider.h"
#include "inspector/controls/SliderGesture.h"
#include "inspector/panels/StrokeMenuImages.h"
#include "inspector/controls/kvGradientControl.h"
#include "inspector/controls/kvImageView.h"
#include "inspector/controls/plAngleTextField.h"
#include "inspector/controls/plNumberTextField.h"
#include "inspector/panels/plPropertyPanelLayerProxy.h"

#include "canvas/KVInspectoToolbar.h"
#include "canvas/plView.h"
#include "document/MyDocument.h"
#include "document/files/ImportProgress.h"

#include "model/images/KVImage.h"
#include "model/style/dashPatternTable.h"
#include "model/style/plAttribute.h"
#include "model/settings/plDocumentProperty.h"

#include "platform/services/Localization.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QMessageBox>
#include <QFormLayout>
#include <QLabel>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <utility>

namespace {

// Width given to the pages built through newPage; buildGraphicTab keeps it when it later replaces
// its starting height with the height the form asks for.
constexpr int PageWidth = 236;

// The function-local static is made on first use and shared by all panels of the process. It
// starts empty, which alert() takes as "use the message box", and it is returned by reference so
// that setAlert can assign to it.
plPropertyPanel::Alert& installedAlert() {
    static plPropertyPanel::Alert shown;
    return shown;
}

// The fallback box is modal: it runs its own event loop and returns once dismissed, so a caller
// must not rely on the panel or document still being there afterwards. choseFillImage returns
// straight after calling this.
void alert(const QString& title, const QString& message) {
    if (installedAlert())
        installedAlert()(title, message);
    else
        QMessageBox::warning(nullptr, title, message);
}

// Builds a single name filter in the form QFileDialog parses, patterns in parentheses parted by
// spaces: formats png and jpg give "Images (*.png *.jpg *.pdf)". The PDF pattern is added by hand,
// whatever Qt's own image readers list.
QString imageFileFilter() {
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    patterns << QStringLiteral("*.pdf");
    return pf::localizedString("Images") + QStringLiteral(" (") + patterns.join(' ') + ')';
}

// The page has no parent yet; the constructor passes the four finished pages to the toolbar.
QWidget* newPage(int height) {
    auto* page = new QWidget;
    page->resize(PageWidth, height);
    return page;
}

// For popups tied to the style or the settings, an item's index is the stored number, written and
// read back unchanged. Reordering titles or inserting one in the middle would therefore change the
// meaning of existing values.
QComboBox* newPopup(const QStringList& titles) {
    auto* popup = new QComboBox;
    popup->addItems(titles);
    return popup;
}

// A braced list of literals picks this overload, so its titles are looked up for translation; a
// QStringList goes to the other one and is shown as it stands.
QComboBox* newPopup(std::initializer_list<const char*> titles) {
    QStringList localised;
    for (const char* title : titles)
        localised << pf::localizedString(title);
    return newPopup(localised);
}

// Item n is dash style n: none, then pictures of the solid line and the table's patterns.
QComboBox* newDashPopup() {
    // "None" goes in first to hold index 0; the pictures added after it take the indexes from 1
    // on.
    QComboBox* popup = newPopup({"None"});
    pw::fillDashStylePopup(*popup, dashPatternTable());
    return popup;
}

using Controls = plPropertyPanel::Controls;

// Each kind of control showing a value of the style.
void show(pw::ColorWell& well, const pf::Color& color) {
    well.setColor(color);
}
void show(pw::FormattedTextField& field, double value) {
    field.setValue(value);
}
void show(QComboBox& popup, int index) {
    // setCurrentIndex does not emit activated, the signal the popups here are connected to, so
    // showing a value is not mistaken for a user's choice. An index outside the list leaves the
    // popup with nothing selected.
    popup.setCurrentIndex(index);
}
void show(pw::NumberSlider& slider, double value) {
    slider.setNumberValue(value);
}
void show(QCheckBox& box, bool checked) {
    // setChecked emits toggled when the state changes, though not clicked, so a handler on toggled
    // also runs while values are being loaded; the _loading flag lets setStyleValue ignore such
    // calls.
    box.setChecked(checked);
}
void show(kvImageView& well, const std::shared_ptr<KVImage>& image) {
    well.setKVImage(image);
}

// The control `control` shows the style's value `value`.
template <auto control, auto value> void load(const Controls& c, const plAttribute& style) {
    // The control's type picks the show overload at compile time: load<&C::opacity, &A::opacity>
    // becomes show(*c.opacity, style.opacity()). Each instantiation is a plain function of one
    // signature, which lets the table below store it. The control must already be built, as its
    // pointer is dereferenced unchecked.
    show(*(c.*control), (style.*value)());
}

// An unknown blend mode shows as normal.
void loadBlendMode(const Controls& c, const plAttribute& style) {
    const int blend = style.blendMode();
    // With 5 items, 0 to 4 are shown as they are, while -1 or 5 shows item 0 instead of a blank
    // popup. Just the display falls back; the style keeps its number.
    show(*c.blendMode, blend >= 0 && blend < c.blendMode->count() ? blend : 0);
}

// Each key of the style the Graphic tab shows, and how its control shows it. The style's other
// keys have no control here.
struct StyleControl {
    // A view without a copy, which is sound because the keys are string literals that live as long
    // as the program.
    QStringView key;
    void (*load)(const Controls&, const plAttribute&);
};

using A = plAttribute;
using C = Controls;
// Both the full load and the reload of a single key go through this table, so a new style control
// needs a row here to show its value at all. The key must be spelled as the style announces it.
// The gradient control has no row because setDocument gives it the document directly.
const StyleControl StyleControls[] = {
    {u"fillColor", load<&C::fillColor, &A::fillColor>},
    {u"strokeColor", load<&C::strokeColor, &A::strokeColor>},
    {u"strokeWidth", load<&C::strokeWidth, &A::strokeWidth>},
    {u"fillMode", load<&C::fillMode, &A::fillMode>},
    {u"lineDashStyle", load<&C::dashStyle, &A::lineDashStyle>},
    {u"lineCapStyle", load<&C::lineCap, &A::lineCapStyle>},
    {u"lineJoinStyle", load<&C::lineJoin, &A::lineJoinStyle>},
    {u"opacity", load<&C::opacity, &A::opacity>},
    {u"gradientColor1", load<&C::gradientColor1, &A::gradientColor1>},
    {u"gradientColor2", load<&C::gradientColor2, &A::gradientColor2>},
    {u"gradientType", load<&C::gradientType, &A::gradientType>},
    {u"startArrow", load<&C::startArrow, &A::startArrow>},
    {u"endArrow", load<&C::endArrow, &A::endArrow>},
    {u"blendMode", loadBlendMode},
    {u"hasShadow", load<&C::hasShadow, &A::hasShadow>},
    {u"shadowColor", load<&C::shadowColor, &A::shadowColor>},
    {u"shadowAngle", load<&C::shadowAngle, &A::shadowAngle>},
    {u"shadowOffset", load<&C::shadowOffset, &A::shadowOffset>},
    {u"shadowBlur", load<&C::shadowBlur, &A::shadowBlur>},
    {u"shadowOpacity", load<&C::shadowOpacity, &A::shadowOpacity>},
    {u"fillImage", load<&C::fillImageWell, &A::fillImage>},
};

} // namespace

// The order of the views must match that of the titles and of the Tab enum, since switchToView
// takes these positions. The four build calls come before setDocument because it uses the layer
// proxy, the gradient control and the pages they create.
plPropertyPanel::plPropertyPanel(QWidget& window)
    : _window(window), _inspectorToolBar(std::make_unique<KVInspectoToolbar>(&window)) {
    QWidget* layersView = buildLayersTab();
    QWidget* filterView = buildFilterTab();
    QWidget* views[] = {buildGraphicTab(), layersView, filterView, buildDocumentTab()};
    const char* titles[] = {"Graphic", "Layers", "Filter", "Document"};
    std::vector<KVInspectoToolbar::PageDescription> pages;
    for (int tab = 0; tab < 4; ++tab) {
        const QString title = pf::localizedString(titles[tab]);
        pages.push_back({views[tab], title, pw::inspectorTabImage(tab, false),
                         pw::inspectorTabImage(tab, true), title});
    }
    _inspectorToolBar->addButtonsAndViews(pages);
    // Starts the panel in its "no document" state by the same path a closing document takes, so
    // the pages are disabled from the outset.
    setDocument(nullptr);
}

// The document may outlive the panel, so its observations must be removed here or it would go on
// calling a destroyed observer.
plPropertyPanel::~plPropertyPanel() {
    detach();
}

void plPropertyPanel::setCurrentView(int index) {
    _inspectorToolBar->switchToView(index);
}

int plPropertyPanel::currentView() const {
    return _inspectorToolBar->currentView();
}

// --- Building ---

QWidget* plPropertyPanel::buildGraphicTab() {
    // The height is a starting value; it is replaced below once the rows exist.
    _shapePropertyView = newPage(450);
    auto* form = new QFormLayout(_shapePropertyView);
    // Rows appear in the order they are added, so this call puts the element's place and size at
    // the top of the tab.
    addElementRows(*form);
    _controls.fillMode = newPopup({"None", "Color", "Gradient", "Image", "Tinted Image"});
    _controls.fillColor = new pw::ColorWell;
    _controls.strokeColor = new pw::ColorWell;
    for (pw::ColorWell* well : {_controls.fillColor, _controls.strokeColor})
        well->setFixedSize(52, 22);
    _controls.strokeWidth = new plNumberTextField;
    _controls.dashStyle = newDashPopup();
    _controls.lineCap = newPopup({"Butt", "Round", "Square"});
    _controls.lineJoin = newPopup({"Mitter", "Round", "Bevel"});
    pw::setLineCapImages(*_controls.lineCap);
    pw::setLineJoinImages(*_controls.lineJoin);
    _controls.opacity = new pw::NumberSlider;
    _controls.opacity->setNumberRange(0.0, 1.0);
    // The undo manager is supplied by a function, not a pointer, because the panel changes
    // documents during its life: the lookup at call time finds the current one, or null when there
    // is none.
    pw::groupSliderDrags(*_controls.opacity,
                         [this] { return _document ? &_document->undoManager() : nullptr; });
    form->addRow(pf::localizedString("Fill"), _controls.fillMode);
    form->addRow(pf::localizedString("Fill Color"), _controls.fillColor);
    form->addRow(pf::localizedString("Stroke Color"), _controls.strokeColor);
    form->addRow(pf::localizedString("Stroke Width"), _controls.strokeWidth);
    form->addRow(pf::localizedString("Dash"), _controls.dashStyle);
    form->addRow(pf::localizedString("Cap"), _controls.lineCap);
    form->addRow(pf::localizedString("Join"), _controls.lineJoin);
    form->addRow(pf::localizedString("Opacity"), _controls.opacity);
    _controls.gradientColor1 = new pw::ColorWell;
    _controls.gradientColor2 = new pw::ColorWell;
    for (pw::ColorWell* well : {_controls.gradientColor1, _controls.gradientColor2})
        well->setFixedSize(52, 22);
    _controls.gradientType = newPopup({"Linear", "Radial", "Gaussian"});
    _controls.swapGradientColors = new QPushButton(pf::localizedString("Swap"));
    _controls.gradient = new kvGradientControl;
    _controls.gradient->setFixedSize(120, 80);
    form->addRow(pf::localizedString("Gradient"), _controls.gradientType);
    form->addRow(pf::localizedString("Colors"), _controls.gradientColor1);
    form->addRow(_controls.swapGradientColors, _controls.gradientColor2);
    form->addRow(QString(), _controls.gradient);
    _controls.fillImage = new QPushButton(pf::localizedString("Choose Image…"));
    form->addRow(pf::localizedString("Fill Image"), _controls.fillImage);
    connect(_controls.fillImage, &QPushButton::clicked, this, &plPropertyPanel::selectFillImage);
    addFillImageWell(*form);
    addEffectRows(*form);
    // Must follow the last row, or the size hint would leave out the rows added later and the page
    // would be too short for them.
    _shapePropertyView->resize(PageWidth, form->sizeHint().height());
    // A picked colour goes through setStyleValue to the document's style; the style announces the
    // key, and observeValueForKeyPath then reloads the control from it. The handler has no need to
    // touch the well itself.
    connect(_controls.gradientColor1, &pw::ColorWell::colorPicked, this,
            [this](const pf::Color& color) { setStyleValue("gradientColor1", pw::Value(color)); });
    connect(_controls.gradientColor2, &pw::ColorWell::colorPicked, this,
            [this](const pf::Color& color) { setStyleValue("gradientColor2", pw::Value(color)); });
    connect(_controls.swapGradientColors, &QPushButton::clicked, this,
            &plPropertyPanel::swapGradientColors);

    connect(_controls.fillColor, &pw::ColorWell::colorPicked, this,
            [this](const pf::Color& color) { setStyleValue("fillColor", pw::Value(color)); });
    connect(_controls.strokeColor, &pw::ColorWell::colorPicked, this,
            [this](const pf::Color& color) { setStyleValue("strokeColor", pw::Value(color)); });
    connect(_controls.strokeWidth, &pw::FormattedTextField::valueEdited, this,
            [this](double width) { setStyleValue("strokeWidth", pw::Value(float(width))); });
    connect(_controls.opacity, &pw::NumberSlider::numberMoved, this,
            [this](double opacity) { setStyleValue("opacity", pw::Value(float(opacity))); });
    // These popups share one handler because their index is the style's value. The key can be
    // captured as a bare pointer since it points to a literal, whereas the array itself is gone
    // when this method returns.
    const std::pair<QComboBox*, const char*> popups[] = {{_controls.fillMode, "fillMode"},
                                                         {_controls.dashStyle, "lineDashStyle"},
                                                         {_controls.gradientType, "gradientType"},
                                                         {_controls.lineCap, "lineCapStyle"},
                                                         {_controls.lineJoin, "lineJoinStyle"}};
    // Not a structured binding: clang 14 cannot capture one.
    for (const auto& popup : popups)
        connect(popup.first, &QComboBox::activated, this,
                [this, key = popup.second](int index) { setStyleValue(key, pw::Value(index)); });
    return _shapePropertyView;
}

QWidget* plPropertyPanel::buildLayersTab() {
    QWidget* page = newPage(240);
    auto* layout = new QVBoxLayout(page);
    _layerProxy = new plPropertyPanelLayerProxy(this);
    QTableView* table = _controls.layersTable = new QTableView;
    // A view does not take ownership of its model; the proxy is a child of the panel instead. The
    // model has to be set before the column modes below, as a header has no sections without one.
    table->setModel(_layerProxy);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setDragDropMode(QAbstractItemView::DragDrop);
    // Drops land between rows and do not overwrite the row under the pointer.
    table->setDragDropOverwriteMode(false);
    table->setDropIndicatorShown(true);
    table->setDefaultDropAction(Qt::MoveAction);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Has to come after the call for all sections, which would otherwise set this column back to
    // fitting its contents. The name column takes up the width the others leave.
    table->horizontalHeader()->setSectionResizeMode(plPropertyPanelLayerProxy::NameColumn,
                                                    QHeaderView::Stretch);
    _controls.removeLayer = new QPushButton(QStringLiteral("\u2212"));
    _controls.removeLayer->setToolTip(pf::localizedString("Delete Layer"));
    _controls.removeLayer->setFixedWidth(30);
    connect(_controls.removeLayer, &QPushButton::clicked, this, [this] {
        // The selection is read at the moment of the click. Single selection means one row at
        // most, and with none selected the button does nothing.
        const QModelIndexList rows = _controls.layersTable->selectionModel()->selectedRows();
        if (!rows.isEmpty())
            _layerProxy->removeCurrentLayer(rows.first().row());
    });
    layout->addWidget(table);
    layout->addWidget(_controls.removeLayer);
    return page;
}

QWidget* plPropertyPanel::buildDocumentTab() {
    _docPropertyView = newPage(280);
    auto* form = new QFormLayout(_docPropertyView);
    _controls.documentWidth = new plNumberTextField;
    _controls.documentHeight = new plNumberTextField;
    // The loop variable is a reference to the pointer, so the new field is stored in _controls and
    // not in a copy.
    for (plNumberTextField*& margin : _controls.margins)
        margin = new plNumberTextField;
    _controls.gridSize = new plNumberTextField;
    _controls.unit = newPopup({"Points", "Picas", "Inches", "Millimeters", "Centimeters"});
    _controls.gridOrigin = new QPushButton(pf::localizedString("Grid Origin"));
    form->addRow(pf::localizedString("Width"), _controls.documentWidth);
    form->addRow(pf::localizedString("Height"), _controls.documentHeight);
    // Left, top, right, bottom: the same order as Controls::margins, the cases of setMargin and
    // the array in loadDocumentTab. All four must change together.
    const char* sides[] = {"Left Margin", "Top Margin", "Right Margin", "Bottom Margin"};
    for (int side = 0; side < 4; ++side)
        form->addRow(pf::localizedString(sides[side]), _controls.margins[std::size_t(side)]);
    form->addRow(pf::localizedString("Grid Spacing"), _controls.gridSize);
    form->addRow(pf::localizedString("Units"), _controls.unit);
    addColorRows(*form);
    form->addRow(QString(), _controls.gridOrigin);

    // A width of zero or less is not applied, and as customPageSettings is not reached, the
    // custom-size flag stays as it was. The reload runs either way and puts the stored width back
    // in the field.
    connect(_controls.documentWidth, &pw::FormattedTextField::valueEdited, this, [this](double w) {
        if (_document && w > 0.0)
            customPageSettings().setDocumentWidth(float(w));
        reloadControls();
    });
    connect(_controls.documentHeight, &pw::FormattedTextField::valueEdited, this, [this](double h) {
        if (_document && h > 0.0)
            customPageSettings().setDocumentHeight(float(h));
        reloadControls();
    });
    for (int side = 0; side < 4; ++side)
        connect(_controls.margins[std::size_t(side)], &pw::FormattedTextField::valueEdited, this,
                [this, side](double points) { setMargin(side, points); });
    // The size is handed on as typed; the reload then shows what the settings hold.
    connect(_controls.gridSize, &pw::FormattedTextField::valueEdited, this, [this](double size) {
        if (_document)
            _document->documentProperty().setGridSize(float(size));
        reloadControls();
    });
    connect(_controls.unit, &QComboBox::activated, this, [this](int unit) {
        if (!_document)
            return;
        // The unit is stored before the signal goes out, so a receiver that reads the document's
        // settings finds the new one.
        _document->documentProperty().setCurrentUnit(unit);
        Q_EMIT unitChanged();
    });
    connect(_controls.gridOrigin, &QPushButton::clicked, this, &plPropertyPanel::pickGridOrigin);
    return _docPropertyView;
}

// --- The document ---

MyDocument* plPropertyPanel::document() const {
    return _document;
}

// The old document is let go first, while _document still points to it. Passing the same document
// again is fine: it is detached and attached anew, so observers and the closed connection are not
// doubled.
void plPropertyPanel::setDocument(MyDocument* document) {
    detach();
    _document = document;
    if (_document) {
        // No context is passed with these observations; observeValueForKeyPath tells the sources
        // apart by the address of the object.
        _document->inspectorAttribute().addAttributeObserver(this, 0, nullptr);
        _document->documentProperty().addAttributeObserver(this, 0, nullptr);
        observeCurrentElement(true);
        _observing = true;
        // Closing lets go while the document still stands; a document deleted without closing
        // takes its observations with it.
        connect(_document, &pf::Document::closed, this, [this] { setDocument(nullptr); });
    }
    // This and the bindings that follow run for a null document too, so that the layer list,
    // filter tab, gradient control and image well drop the previous one.
    _layerProxy->setDocument(document);
    // The document is the lifetime too: one deleted without closing is not called again.
    setFilterTabDocument(document ? &document->filterChainDocument() : nullptr, document);
    _controls.gradient->setDocument(document);
    bindFillImageWell();
    _shapePropertyView->setEnabled(_document != nullptr);
    _docPropertyView->setEnabled(_document != nullptr);
    // Without a document this returns at once, so the disabled controls keep the last values they
    // showed.
    reloadControls();
}

// If the document has been deleted, the QPointer is null and there is nothing to remove; the flag
// is cleared regardless. The disconnect drops the closed connection, which would otherwise still
// reset the panel when a document it no longer edits closes. _document is left for the caller to
// replace.
void plPropertyPanel::detach() {
    if (_document && _observing) {
        _document->inspectorAttribute().removeAttributeObserver(this);
        _document->documentProperty().removeAttributeObserver(this);
        observeCurrentElement(false);
        disconnect(_document, nullptr, this, nullptr);
    }
    _observing = false;
}

// Following the selection announces every key of the style one by one, and each move of a
// drag the element's place: each key reloads only what shows it.
void plPropertyPanel::observeValueForKeyPath(QStringView keyPath, pw::Observable& object,
                                             const pw::Change&, void*) {
    if (!_document)
        return;
    // The earlier flag is kept and put back, not simply cleared, because loads can nest: an
    // announcement arriving during reloadControls finds true and leaves true, so the rest of the
    // outer load is still guarded.
    const bool wasLoading = std::exchange(_loading, true);
    // The sender is recognised by comparing addresses of the Observable base. The style and the
    // document each have keys of their own to reload; what remains is the settings object, whose
    // changes reload everything.
    if (&object == static_cast<pw::Observable*>(&_document->inspectorAttribute()))
        loadStyleControl(keyPath);
    else if (&object == static_cast<pw::Observable*>(_document.data()))
        loadElementKey(keyPath);
    else
        reloadControls();
    _loading = wasLoading;
}

// Covers the Graphic and Document tabs. The Layers and Filter tabs are not reloaded here; they
// work from the document that setDocument gave them.
void plPropertyPanel::reloadControls() {
    if (!_document)
        return;
    const bool wasLoading = std::exchange(_loading, true);
    loadGraphicTab();
    loadDocumentTab();
    _loading = wasLoading;
}

// Dereferences _document unchecked and does not set _loading itself, so it must be called from
// reloadControls, which does both. The same holds for loadDocumentTab.
void plPropertyPanel::loadGraphicTab() {
    const plAttribute& style = _document->inspectorAttribute();
    for (const StyleControl& control : StyleControls)
        control.load(_controls, style);
    loadElementFields();
}

// A key without a row in the table falls through the loop and changes nothing. The caller has
// checked the document and set _loading.
void plPropertyPanel::loadStyleControl(QStringView key) {
    for (const StyleControl& control : StyleControls)
        if (control.key == key) {
            control.load(_controls, _document->inspectorAttribute());
            return;
        }
}

void plPropertyPanel::loadDocumentTab() {
    const plDocumentProperty& settings = _document->documentProperty();
    _controls.documentWidth->setValue(settings.documentWidth());
    _controls.documentHeight->setValue(settings.documentHeight());
    const float margins[] = {settings.leftMargin(), settings.topMargin(), settings.rightMargin(),
                             settings.bottomMargin()};
    for (std::size_t side = 0; side < 4; ++side)
        _controls.margins[side]->setValue(margins[side]);
    _controls.gridSize->setValue(settings.gridSize());
    // The stored unit is the popup's index: 0 is points, 2 inches, 4 centimetres.
    _controls.unit->setCurrentIndex(settings.currentUnit());
    loadColorPopups();
}

// --- Edits ---

void plPropertyPanel::setStyleValue(const char* key, const pw::Value& value) {
    // While values are being loaded, a control that signals its change must not have it written
    // back: that would turn mere display into an edit of the selection.
    if (_document && !_loading)
        _document->inspectorAttribute().setValueForKey(QString::fromLatin1(key), value);
}

void plPropertyPanel::setMargin(int side, double points) {
    if (!_document)
        return;
    plDocumentProperty& settings = customPageSettings();
    // The number is wrapped so that it can be passed to the validator and read back from the same
    // object afterwards; if validation adjusts it, the adjusted margin is the one set. A refused
    // margin is skipped, and the reload at the end restores the stored one in the field.
    pw::Value value{float(points)};
    switch (side) {
    case 0:
        if (settings.validateLeftMargin(value))
            settings.setLeftMargin(value.value<float>());
        break;
    case 1:
        if (settings.validateTopMargin(value))
            settings.setTopMargin(value.value<float>());
        break;
    case 2:
        if (settings.validateRightMargin(value))
            settings.setRightMargin(value.value<float>());
        break;
    // Side 3, the bottom margin; the fields are connected with sides 0 to 3.
    default:
        if (settings.validateBottomMargin(value))
            settings.setBottomMargin(value.value<float>());
        break;
    }
    reloadControls();
}

// A page size or margin typed here is the user's own: with the custom-size flag on, reading
// the drawing back keeps it instead of taking the printer's paper.
plDocumentProperty& plPropertyPanel::customPageSettings() {
    // Callers must have checked _document. They set the size or margin on the returned settings,
    // so the flag is already on when that change is announced. It is set just once, while still
    // off.
    plDocumentProperty& settings = _document->documentProperty();
    if (!settings.customDocumentSize())
        settings.setCustomDocumentSize(true);
    return settings;
}

void plPropertyPanel::pickGridOrigin() {
    // view() hands back a reference, so hasView must be asked first.
    if (_document && _document->hasView())
        _document->view().selectGridOrigin();
}

void plPropertyPanel::swapGradientColors() {
    if (!_document)
        return;
    plAttribute& style = _document->inspectorAttribute();
    // Both colours are copied before either is set. With red and blue, the first write makes
    // colour 1 blue; reading it after that would give blue twice instead of blue and red.
    const pf::Color first = style.gradientColor1();
    const pf::Color second = style.gradientColor2();
    style.setValueForKey(u"gradientColor1", pw::Value(second));
    style.setValueForKey(u"gradientColor2", pw::Value(first));
}

// Applies to all panels at once. An empty function brings the message box back.
void plPropertyPanel::setAlert(Alert shown) {
    installedAlert() = std::move(shown);
}

void plPropertyPanel::selectFillImage() {
    if (!_document)
        return;
    // The dialog is shown without blocking: this method returns while it is still open, and the
    // choice arrives later through filesSelected.
    auto* dialog = new QFileDialog(_document->window(), pf::localizedString("Choose Image"),
                                   QDir::homePath(), imageFileFilter());
    dialog->setFileMode(QFileDialog::ExistingFiles);
    // Nothing keeps hold of the dialog after this method returns, so it deletes itself on closing.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Guards the deferred call below, since the panel may be destroyed between the choice and the
    // timer firing.
    QPointer<plPropertyPanel> panel(this);
    connect(dialog, &QFileDialog::filesSelected, this, [panel](const QStringList& files) {
        if (files.isEmpty())
            return;
        // Read after the dialog has closed and gone: a failure's alert must not run inside it.
        QTimer::singleShot(0, panel, [panel, file = files.first()] { // further files are ignored
            if (panel)
                panel->choseFillImage(file);
        });
    });
    dialog->open();
}

void plPropertyPanel::choseFillImage(const QString& path) {
    if (!_document)
        return;
    // Loading runs under a progress display, and the panel may be gone when it ends; this pointer
    // makes that detectable without touching members.
    const QPointer<plPropertyPanel> self(this);
    // The lambda is called on the spot to limit the life of the progress object: it is destroyed
    // as soon as the file is read, before any alert opens.
    const pf::Result<std::shared_ptr<KVImage>> image = [&] {
        const pw::ImportProgress progress(&_window);
        return KVImage::imageWithContentsOfFile(path);
    }();
    // self is tested first because _document is a member of the panel and cannot be read once the
    // panel is gone. The document may also have closed during the load.
    if (!self || !_document)
        return;
    if (!image) {
        // When the error carries no text, the alert shows the file's path, so the message is not
        // left empty.
        alert(pf::localizedString("The image could not be used."),
              image.error().isEmpty() ? path : image.error());
        return;
    }
    // The style announces fillImage, and its row in StyleControls then shows the new image in the
    // well.
    _document->inspectorAttribute().setValueForKey(u"fillImage", pw::Value(image.value()));
}
