// Filter views: the rows for each kind of input, the button row, and edits of the entry.
#include "inspector/filters/KvCIFilterUI.h"

#include "inspector/controls/ColorWell.h"
#include "inspector/controls/ControlFont.h"
#include "document/files/ImportProgress.h"
#include "document/panels/FilterChainDocument.h"
#include "inspector/controls/ImageWell.h"
#include "inspector/filters/KvUiColor.h"
#include "inspector/filters/KvUiImage.h"
#include "inspector/filters/KvUiVector.h"
#include "inspector/controls/NumberSlider.h"
#include "inspector/controls/Stepper.h"
#include "inspector/controls/kvAngleTransformer.h"
#include "inspector/controls/plAngleTextField.h"
#include "inspector/controls/plNumberTextField.h"
#include "inspector/controls/plScalarTextField.h"
#include "model/images/KVImage.h"
#include "model/images/KvFilter.h"

#include "platform/services/Localization.h"
#include "platform/services/QtEntryGuard.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include <numbers>

namespace {

namespace Type = pf::FilterAttributeType;
namespace Class = pf::FilterAttributeClass;

// Types the registry does not name, as filter descriptions may carry them.
const QString TimeType = QStringLiteral("CIAttributeTypeTime");
// Inputs of this type get a row of three component fields.
const QString Position3Type = QStringLiteral("CIAttributeTypePosition3");
const QString InputImageKey = QStringLiteral("inputImage");

constexpr int FieldWidth = 55;
constexpr int StepperWidth = 15;
// 55 for the field and a gap of 2. The slider row keeps the same distance: its field is at left +
// 10 and its stepper at left + 67.
constexpr int StepperOffset = 57; // from a field's left edge to its stepper's
// Range of the vector steppers, from -2000 to 2000. A typed component is handed to the vector
// directly, not by way of the stepper.
constexpr double VectorLimit = 2000.0;

QString localized(const QString& english) {
    return pf::localizedString(english.toUtf8().constData());
}

// Gives 0 when there is no entry or filter, and also when the input holds something other than a
// number.
double numberInput(const KvFilter* entry, const QString& key) {
    if (!entry || !entry->filter())
        return 0.0;
    const pf::FilterValue value = entry->filter()->value(key);
    const double* number = std::get_if<double>(&value);
    return number ? *number : 0.0;
}

// Radians shown as degrees, through the transformer the bindings use.
std::shared_ptr<const pw::ValueTransformer> angleTransformer() {
    // A registered transformer takes precedence; the fallback lets angle rows work when none is
    // registered under that name.
    if (auto registered = pw::ValueTransformer::valueTransformerForName(kvAngleTransformer::Name))
        return registered;
    return std::make_shared<kvAngleTransformer>();
}

QString imageFileFilter() {
    // PDF is added by hand ahead of the formats Qt's image readers report, giving a filter such as
    // "Images (*.pdf *.bmp *.png)".
    QStringList patterns{QStringLiteral("*.pdf")};
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return QStringLiteral("%1 (%2)").arg(pf::localizedString("Images"), patterns.join(' '));
}

} // namespace

// The default pair of callbacks: one asks for a file and returns an empty path on cancel, the
// other shows an error and blocks until it is dismissed. Callers test each for being set before
// using it.
KvCIFilterUI::Interaction KvCIFilterUI::dialogInteraction() {
    return {[](QWidget* parent) {
                return QFileDialog::getOpenFileName(parent, pf::localizedString("Choose Image"),
                                                    QString(), imageFileFilter());
            },
            [](QWidget* parent, const QString& message, const QString& reason) {
                QMessageBox box(QMessageBox::Warning, QString(), message, QMessageBox::Ok,
                                parent ? parent->window() : nullptr);
                box.setInformativeText(reason);
                box.exec();
            }};
}

// Fixes the size for the whole view: with mini controls, lineHeight() gives 16 and lineSpace()
// gives 6.
int KvCIFilterUI::controlSize() {
    return pw::MiniControlSize;
}

int KvCIFilterUI::lineHeight() {
    switch (controlSize()) {
    case pw::SmallControlSize:
        return 19;
    case pw::MiniControlSize:
        return 16;
    default:
        return 22;
    }
}

int KvCIFilterUI::lineSpace() {
    switch (controlSize()) {
    case pw::SmallControlSize:
        return 8;
    case pw::MiniControlSize:
        return 6;
    default:
        return 10;
    }
}

std::unique_ptr<KvCIFilterUI> KvCIFilterUI::filterUiWithFilter(std::shared_ptr<KvFilter> filter) {
    return std::make_unique<KvCIFilterUI>(std::move(filter));
}

// Builds no widgets; they come with createUserInterfaceViewWithWidth.
KvCIFilterUI::KvCIFilterUI(std::shared_ptr<KvFilter> filter) : _interaction(dialogInteraction()) {
    setFilter(std::move(filter));
}

KvCIFilterUI::~KvCIFilterUI() {
    // Open gestures are closed on the document before the controls go, since no slider release can
    // arrive afterwards.
    retire();
    // The pointer is null if the view's parent has already deleted it, and deleting null does
    // nothing.
    delete _view.data();
}

// An existing view keeps the rows made for the previous filter until it is built again, though its
// reloaders read the new one.
void KvCIFilterUI::setFilter(std::shared_ptr<KvFilter> filter) {
    _kvfilter = std::move(filter);
    _objectManagers.clear();
}

bool KvCIFilterUI::enabled() const {
    return _kvfilter && _kvfilter->enable();
}

void KvCIFilterUI::setDocument(pw::FilterChainDocument* document, unsigned index) {
    // A gesture must end on the document where it began, so open ones are closed before the
    // pointer changes.
    while (_openGestures > 0)
        endGesture();
    _document = document;
    _index = index;
}

void KvCIFilterUI::retire() {
    // Must come before _document is cleared: endGesture would still count down, but the document
    // would never hear that the gesture ended.
    while (_openGestures > 0)
        endGesture();
    _retired = true;
    _document = nullptr;
}

// --- Building ---

QWidget* KvCIFilterUI::createUserInterfaceViewWithWidth(float width) {
    // Deleted later rather than now, so that a rebuild may start from a signal of one of the
    // view's own controls.
    if (_view)
        _view->deleteLater();
    _width = width;
    // Sets aside 96 of the width for margins, field and stepper. At width 300 the slider is 204
    // wide from x 8, the field starts at 214 and the stepper at 271, ending at 286.
    _leftWidth = width - 24 - 72;
    _view = new QWidget;
    _view->resize(int(width), 10);
    _placements.clear();
    // The reloaders hold plain pointers to the old controls and must not run once those are going
    // away.
    _reloaders.clear();
    _imageWells.clear();
    _objectManagers.clear();
    _enableSwitch = nullptr;

    int y = lineSpace();
    if (_kvfilter && _kvfilter->filter()) {
        const std::vector<pf::FilterInputAttribute>& inputs =
            _kvfilter->filter()->attributes().inputs;
        // Rows are stacked from the bottom up, so the inputs are taken in reverse and the first
        // one ends nearest the top.
        for (auto input = inputs.rbegin(); input != inputs.rend(); ++input) {
            // This input gets no row, so the view offers no control for it.
            if (input->key == InputImageKey)
                continue;
            y += addInputRow(*input, y);
            y += lineSpace();
        }
    }
    // Placed last and so highest: the buttons end up above the input rows.
    addButtonRow(y);
    y += lineHeight() + lineSpace();

    // The rows were placed y up from the bottom edge; widgets are placed top down.
    _view->resize(int(width), y);
    for (const Placement& placement : _placements) {
        const QRect& f = placement.frame;
        // Turns a distance from the bottom into one from the top. With no input rows the height is
        // 6 + 16 + 6 = 28, and the button row at 6 gets top 28 - 6 - 16 = 6.
        placement.widget->setGeometry(f.x(), y - f.y() - f.height(), f.width(), f.height());
    }
    _placements.clear();
    reloadControls();
    // A view built for an entry that is off shows its controls off, as the switch left them.
    if (!enabled())
        enable(false);
    return _view;
}

// Chooses the row by the first test that matches, some on the type and some on the class, so their
// order matters for an input that satisfies two. One that matches none gets its name alone,
// without a control. Returns the height used, which the caller adds to y.
int KvCIFilterUI::addInputRow(const pf::FilterInputAttribute& a, int y) {
    if (a.type == Type::Distance || a.type == Type::Angle || a.type == Type::Scalar)
        return addSliderControl(a, a.key, y);
    if (a.type == Type::Position)
        return addAttributeVector2(a, a.key, y);
    if (a.className == Class::Color)
        return addAttributeColor(a, a.key, y);
    if (a.type == Type::Rectangle)
        return addAttributeVector4(a, a.key, y);
    if (a.className == Class::Image)
        return addAttributeImage(a, a.key, y);
    if (a.type == Type::Offset)
        return addAttributeVector2(a, a.key, y);
    if (a.type == Position3Type)
        return addAttributeVector3(a, a.key, y);
    if (a.type == TimeType)
        return addSliderControl(a, a.key, y);
    return addDescriptionText(localized(a.displayName), y);
}

// Adopts a control into the view and notes its frame, measured from the bottom edge. The real
// geometry has to wait until the total height is known, so a control has no useful position while
// rows are being added.
template <class Control> Control* KvCIFilterUI::place(Control* control, const QRect& frame) {
    control->setParent(_view);
    control->setFont(pw::systemFontForControlSize(controlSize()));
    control->setAttribute(Qt::WA_MacShowFocusRect, false);
    _placements.push_back({control, frame});
    return control;
}

// Returns the height of the text, not lineHeight(), so a row's total depends on the font.
int KvCIFilterUI::addDescriptionText(const QString& name, int y) {
    const int height = pw::textHeightForFont(pw::systemFontForControlSize(controlSize()));
    auto* label =
        place(new QLabel(QStringLiteral("%1:").arg(name)), QRect(4, y, int(_width), height));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return height;
}

int KvCIFilterUI::addSliderControl(const pf::FilterInputAttribute& a, const QString& key, int y) {
    const int h = lineHeight();
    const int left = int(_leftWidth);
    // The slider's own range wins over the input's limits, and 0 and minimum + 1 stand in for
    // missing ends. An input with just a minimum of 2 gets the range 2 to 3.
    const double minimum = a.sliderMinimum.value_or(a.minimum.value_or(0.0));
    const double maximum = a.sliderMaximum.value_or(a.maximum.value_or(minimum + 1.0));
    const bool isAngle = a.type == Type::Angle;

    auto* slider = place(new pw::NumberSlider, QRect(8, y, left, h));
    slider->setNumberRange(minimum, maximum);
    pw::FormattedTextField* field = nullptr;
    // The field decides how the number is written; inputs that are neither angles nor distances,
    // times included, get the two-decimal one.
    if (isAngle)
        field = new plAngleTextField;
    else if (a.type == Type::Distance)
        field = new plNumberTextField;
    else
        field = new plScalarTextField;
    place(field, QRect(left + 10, y, FieldWidth, h));
    auto* stepper = place(new pw::Stepper, QRect(left + 67, y, StepperWidth, h));
    stepper->setRange(minimum, maximum);
    // Angles are kept in radians, so a step of pi / 180 moves the shown value by one degree.
    stepper->setIncrement(isAngle ? std::numbers::pi / 180.0 : 1.0);

    const auto transformer = isAngle ? angleTransformer() : nullptr;
    // Just the field works in degrees; slider, stepper and filter use radians. A stored pi / 2 is
    // shown as 90, and stored() turns a typed 90 back into pi / 2.
    const auto shown = [transformer](double value) {
        return transformer ? transformer->transformedValue(pw::Value(value)).value<double>()
                           : value;
    };
    const auto stored = [transformer](double value) {
        return transformer ? transformer->reverseTransformedValue(pw::Value(value)).value<double>()
                           : value;
    };
    // Each control shows what another one set; only the one the user moved keeps its own.
    const auto show = [=](double value, const QObject* source) {
        if (source != slider)
            slider->setNumberValue(value);
        if (source != field)
            field->setValue(shown(value));
        if (source != stepper)
            stepper->setValue(value);
    };
    // The three handlers follow one path: bring the other two controls into line, then send the
    // stored value through applyInput to the entry.
    connect(slider, &pw::NumberSlider::numberMoved, this, [=, this](double value) {
        show(value, slider);
        applyInput(key, value);
    });
    connect(field, &pw::FormattedTextField::valueEdited, this, [=, this](double value) {
        show(stored(value), field);
        applyInput(key, stored(value));
    });
    connect(stepper, &pw::Stepper::valueStepped, this, [=, this](double value) {
        show(value, stepper);
        applyInput(key, value);
    });
    // Brackets a drag, so that the document receives the stream of numberMoved edits inside one
    // gesture. Typed and stepped values are sent without one.
    connect(slider, &QSlider::sliderPressed, this, &KvCIFilterUI::beginGesture);
    connect(slider, &QSlider::sliderReleased, this, &KvCIFilterUI::endGesture);
    // Looks up the entry when it runs, not when the row is built. The null source matches no
    // control, so all three are set.
    _reloaders.push_back([=, this] { show(numberInput(_kvfilter.get(), key), nullptr); });

    // As y counts upwards, y + h puts the label above the controls. The row's height is the
    // label's plus h.
    return addDescriptionText(localized(a.displayName), y + h) + h;
}

// Adds the field and stepper for one component. Each sets the other and then stores the number in
// the shared vector, whose writer carries it to the filter. Call bindItem for the vector first:
// reloaders run in the order they were added, and this one shows what the vector has already read.
void KvCIFilterUI::addVectorComponent(const std::shared_ptr<KvUiVector>& vector, int component,
                                      int x, int y) {
    auto* field = place(new plNumberTextField, QRect(x, y, FieldWidth, lineHeight()));
    auto* stepper = place(new pw::Stepper, QRect(x + StepperOffset, y, StepperWidth, lineHeight()));
    stepper->setRange(-VectorLimit, VectorLimit);
    stepper->setIncrement(1.0);
    connect(field, &pw::FormattedTextField::valueEdited, this, [=](double value) {
        stepper->setValue(value);
        vector->setValue(component, value);
    });
    connect(stepper, &pw::Stepper::valueStepped, this, [=](double value) {
        field->setValue(value);
        vector->setValue(component, value);
    });
    _reloaders.push_back([=] {
        field->setValue(vector->value(component));
        stepper->setValue(vector->value(component));
    });
}

// Ties an item to one filter input in both directions: its writer sends changes through
// applyInput, and a reloader makes it read the input again. The item is kept alive by
// _objectManagers and by the closures that capture it.
void KvCIFilterUI::bindItem(const std::shared_ptr<KvUiItem>& item, const QString& key) {
    item->setWriter(
        [this](const QString& input, const pf::FilterValue& value) { applyInput(input, value); });
    _objectManagers.push_back(item);
    // Read the input first, so that the rows' reloaders that follow show it.
    _reloaders.push_back(
        [this, item, key] { item->setFilter(_kvfilter ? _kvfilter->filter() : nullptr, key); });
}

// The first pair of controls spans 8 to 80 and the second starts at 88, leaving a gap of 8.
int KvCIFilterUI::addAttributeVector2(const pf::FilterInputAttribute& a, const QString& key,
                                      int y) {
    auto item = std::make_shared<KvUiVector>();
    bindItem(item, key);
    addVectorComponent(item, 0, 8, y);
    addVectorComponent(item, 1, 88, y);
    return addDescriptionText(localized(a.displayName), y + lineHeight()) + lineHeight();
}

// Components are 74 apart here instead of 80, leaving gaps of 2, so the third stepper ends at 156
// + 57 + 15 = 228.
int KvCIFilterUI::addAttributeVector3(const pf::FilterInputAttribute& a, const QString& key,
                                      int y) {
    auto item = std::make_shared<KvUiVector>();
    bindItem(item, key);
    addVectorComponent(item, 0, 8, y);
    addVectorComponent(item, 1, 82, y);
    addVectorComponent(item, 2, 156, y);
    return addDescriptionText(localized(a.displayName), y + lineHeight()) + lineHeight();
}

int KvCIFilterUI::addAttributeVector4(const pf::FilterInputAttribute& a, const QString& key,
                                      int y) {
    const int h = lineHeight();
    const QString name = localized(a.displayName);
    // One vector serves all four components, so size and position are written as parts of a single
    // input value.
    auto item = std::make_shared<KvUiVector>();
    bindItem(item, key);
    // Size below, position above.
    addVectorComponent(item, 2, 8, y);
    addVectorComponent(item, 3, 88, y);
    const int label =
        addDescriptionText(QStringLiteral("%1 %2").arg(name, pf::localizedString("Size")), y + h);
    // Continues above the size label with a gap of 8. With lines of 16 the method returns 16 + 16
    // + 8 = 40 plus the heights of the two labels.
    const int upper = y + h + label + 8;
    addVectorComponent(item, 0, 8, upper);
    addVectorComponent(item, 1, 88, upper);
    const int upperLabel = addDescriptionText(
        QStringLiteral("%1 %2").arg(name, pf::localizedString("Position")), upper + h);
    return upper + h + upperLabel - y;
}

int KvCIFilterUI::addAttributeColor(const pf::FilterInputAttribute& a, const QString& key, int y) {
    constexpr int WellHeight = 24;
    auto item = std::make_shared<KvUiColor>();
    bindItem(item, key);
    auto* well = place(new pw::ColorWell, QRect(8, y, FieldWidth, WellHeight));
    // The well hands the colour to the item, not to the filter; the item's writer takes it from
    // there.
    connect(well, &pw::ColorWell::colorPicked, this,
            [item](const pf::Color& color) { item->setColor(color); });
    _reloaders.push_back([item, well] { well->setColor(item->color()); });
    return addDescriptionText(localized(a.displayName), y + WellHeight) + WellHeight;
}

int KvCIFilterUI::addAttributeImage(const pf::FilterInputAttribute& a, const QString& key, int y) {
    constexpr int WellSize = 60;
    auto item = std::make_shared<KvUiImage>();
    bindItem(item, key);
    auto* well = place(new pw::ImageWell, QRect(8, y, WellSize, WellSize));
    // Starts 8 to the right of the well, which spans 8 to 68.
    auto* choose = place(new QPushButton(pf::localizedString("choose...")), QRect(76, y, 70, 20));
    connect(choose, &QPushButton::clicked, this, [this, item] { setImage(item.get()); });
    connect(well, &pw::ImageWell::imageOffered, this,
            [this, item](const QMimeData* data) { imageOffered(*item, *data); });
    connect(well, &pw::ImageWell::imageCut, this, [this, item] {
        // An image input is never left empty: the filter gets the clear placeholder back.
        showImage(*item, pf::Image(1, 1));
    });
    // Lets showImage find the well from the item alone. The key is an address, so the map is
    // emptied on each build, before a new item could reuse an old one.
    _imageWells[item.get()] = well;
    _reloaders.push_back([item, well] { well->setImage(item->data()); });
    return addDescriptionText(localized(a.displayName), y + WellSize) + WellSize;
}

void KvCIFilterUI::addButtonRow(int y) {
    const int h = lineHeight();
    auto* defaults = place(new QPushButton(pf::localizedString("default")),
                           QRect(int(_leftWidth) + 10, y, 70, h));
    connect(defaults, &QPushButton::clicked, this, &KvCIFilterUI::setDefaults);
    auto* enableSwitch = place(new QCheckBox(pf::localizedString("enable")), QRect(8, y, 70, h));
    enableSwitch->setChecked(enabled());
    // Connected to clicked, which Qt does not emit for setChecked, so setting the box from code
    // makes no edit.
    connect(enableSwitch, &QCheckBox::clicked, this, &KvCIFilterUI::enable);
    _enableSwitch = enableSwitch;
}

void KvCIFilterUI::reloadControls() {
    if (!_view) // the controls went with it
        return;
    // Order matters: an item's reloader reads the filter, and those added after it copy the item
    // into the controls.
    for (const std::function<void()>& reload : _reloaders)
        reload();
}

// --- Edits ---

void KvCIFilterUI::edit(const std::function<void(KvFilter&)>& change) {
    if (_retired || !_kvfilter)
        return;
    // The entry at our index must still be the filter this view shows; a chain changed under a
    // drag is not edited through a view of another filter.
    const QString name = _kvfilter->filterName();
    const auto guarded = [&change, name](KvFilter& entry) {
        if (entry.filterName() == name)
            change(entry);
    };
    // With a document, the change is applied to the entry it passes for _index; without one,
    // straight to the filter held here. Both go through the name check.
    pf::guardQtEntry(pf::localizedString("Filter Change"), nullptr, [&] {
        if (_document)
            _document->changeFilter(_index, guarded);
        else
            guarded(*_kvfilter);
    });
}

void KvCIFilterUI::applyInput(const QString& key, const pf::FilterValue& value) {
    edit([&key, &value](KvFilter& entry) {
        // A key the filter does not have is ignored, which matters when the entry's filter is not
        // the one the rows were built from.
        if (entry.filter() && entry.filter()->hasInputKey(key))
            entry.filter()->setValue(key, value);
    });
}

void KvCIFilterUI::setDefaults() {
    edit([](KvFilter& entry) { entry.setDefaults(); });
    // Without a document the entry has just been changed in place, so the controls are read again
    // here.
    if (!_document)
        reloadControls();
}

void KvCIFilterUI::enable(bool on) {
    // An edit is made just when the state differs. Building the view for an entry that is already
    // off therefore dims its controls without changing the document.
    if (_kvfilter && _kvfilter->enable() != on)
        edit([on](KvFilter& entry) { entry.setEnable(on); });
    // Tested after the edit, since that may have led to the view being removed.
    if (!_view)
        return;
    for (QWidget* control : _view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (control != _enableSwitch)
            control->setEnabled(on);
}

void KvCIFilterUI::setImage(KvUiImage* item) {
    if (!item || _retired)
        return;
    if (!_interaction.chooseImageFile)
        return;
    // The view may be rebuilt while the dialog runs: the dialog belongs to the window, and
    // what comes back goes nowhere once this view is gone.
    QPointer<KvCIFilterUI> self(this);
    const QString path = _interaction.chooseImageFile(_view ? _view->window() : nullptr);
    if (!self || _retired || path.isEmpty())
        return;
    const pf::Result<std::shared_ptr<KVImage>> image = [&] {
        // Lives as long as the loading does: it is gone before an error is presented.
        const pw::ImportProgress progress(_view ? _view->window() : nullptr);
        return KVImage::imageWithContentsOfFile(path);
    }();
    // Asked again after loading, because the item may be used just while this object exists and is
    // in service.
    if (!self || _retired)
        return;
    if (!image) {
        if (_interaction.presentError)
            _interaction.presentError(
                _view,
                pf::localizedString("The file “%1” could not be used as an image.")
                    .arg(QFileInfo(path).fileName()),
                image.error());
        return;
    }
    showImage(*item, image.value()->NSImage());
}

// The picture a drop or paste offers, or why none can be used.
static pf::Result<std::shared_ptr<KVImage>> offeredImage(const QMimeData& data) {
    if (data.hasUrls()) {
        // Of several files the first one counts. A remote address is refused at once, without
        // trying any picture data that came with it.
        const QUrl url = data.urls().constFirst();
        if (!url.isLocalFile())
            return pf::Failure{pf::localizedString("Only files on this computer can be used.")};
        return KVImage::imageWithContentsOfFile(url.toLocalFile());
    }
    pf::Result<std::shared_ptr<KVImage>> image = KVImage::imageWithPasteboard(data);
    // An empty error carries no reason to show, so a general one takes its place; a specific one
    // is passed on.
    if (!image && image.error().isEmpty())
        return pf::Failure{pf::localizedString("The data is not an image that can be read.")};
    return image;
}

void KvCIFilterUI::imageOffered(KvUiImage& item, const QMimeData& data) {
    // The item goes with this object, which a rebuilt view retires.
    QPointer<KvCIFilterUI> self(this);
    // The data is read here and not kept, so it need not outlive the call.
    const pf::Result<std::shared_ptr<KVImage>> image = [&] {
        const pw::ImportProgress progress(_view ? _view->window() : nullptr);
        return offeredImage(data);
    }();
    if (!self || _retired)
        return;
    if (!image) {
        if (_interaction.presentError)
            _interaction.presentError(_view, pf::localizedString("The image could not be used."),
                                      image.error());
        return;
    }
    showImage(item, image.value()->NSImage());
}

void KvCIFilterUI::showImage(KvUiImage& item, const pf::Image& image) {
    // A null image leaves the input as it was.
    if (image.isNull() || _retired)
        return;
    item.setData(image);
    // The well is given what the item now holds, not the picture passed in, so the two agree.
    if (const auto well = _imageWells.find(&item); well != _imageWells.end() && well->second)
        well->second->setImage(item.data());
}

void KvCIFilterUI::beginGesture() {
    if (_retired || !_document)
        return;
    // Counted just when a document is told, so that each count stands for one endFilterGesture
    // still owed.
    ++_openGestures;
    _document->beginFilterGesture();
}

void KvCIFilterUI::endGesture() {
    // The release may come after the gesture was closed: if setDocument runs during a drag, the
    // count goes from 1 to 0 there, and the later sliderReleased finds nothing to end.
    if (_openGestures == 0)
        return;
    // Counted down before the document is called, so that a call leading back to retire() does not
    // end the same gesture twice.
    --_openGestures;
    if (_document)
        _document->endFilterGesture();
}
