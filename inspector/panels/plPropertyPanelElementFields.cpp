// The Graphic tab's place, size and turn of the current element, and the Document tab's colour
// space and profile: building them, showing the document's values, and what they send.
#include "inspector/panels/plPropertyPanel.h"

#include "inspector/controls/Stepper.h"
#include "inspector/controls/plAngleTextField.h"
#include "inspector/controls/plNumberTextField.h"
#include "inspector/panels/PanelRow.h"

#include "document/MyDocument.h"

#include "model/core/Value.h"
#include "model/settings/plDocumentProperty.h"
#include "model/units/DefaultLengthUnit.h"
#include "model/units/LengthUnit.h"

#include "platform/services/Localization.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>

#include <algorithm>

namespace {

// The keys the panel observes: the five field values and whether the controls are enabled.
// observeCurrentElement() uses this one list to add and to remove, so the registrations balance.
constexpr const char* CurrentElementKeys[] = {"currentElementX",      "currentElementY",
                                              "currentElementWidth",  "currentElementHeight",
                                              "currentElementEnable", "currentElementAngle"};

// The document's keys of the five fields, in the fields' order.
constexpr QStringView ElementFieldKeys[] = {u"currentElementX", u"currentElementY",
                                            u"currentElementWidth", u"currentElementHeight",
                                            u"currentElementAngle"};

constexpr double FarthestPosition = 1.0e6; // points either way: far beyond any page
// Bounds the rotate field and its stepper to one turn either way.
constexpr double FullTurn = 360.0;

// A stepper click moves a length by one of the shown unit, a tenth for the large ones.
double lengthIncrement() {
    const int unit = pw::DefaultLengthUnit::instance().unit();
    const double step = pw::LengthUnit::pointsPerUnit(unit);
    // The step is in points whatever unit is shown. At 72 points to the inch, a click moves by 7.2
    // points, a tenth of an inch; units other than inches and centimetres move by one whole unit.
    return unit == pw::LengthUnit::Inches || unit == pw::LengthUnit::Centimetres ? step / 10.0
                                                                                 : step;
}

// The value field `field` (in ElementFieldKeys' order) shows.
double elementFieldValue(const MyDocument& document, std::size_t field) {
    switch (field) {
    case 0:
        return document.currentElementX();
    case 1:
        return document.currentElementY();
    case 2:
        return document.currentElementWidth();
    case 3:
        return document.currentElementHeight();
    // The angle is index 4, and so the default; callers must keep the index below 5.
    default:
        return document.currentElementAngle();
    }
}

// The limits bound what clicking can reach; the text fields have their own formatters.
pw::Stepper* newStepper(double minimum, double maximum) {
    auto* stepper = new pw::Stepper;
    stepper->setFixedSize(15, 22);
    stepper->setRange(minimum, maximum);
    return stepper;
}

} // namespace

// Fields, steppers and titles are matched by index, in the order of ElementFieldKeys and of the
// cases in setElementField() and elementFieldValue(). A new field must be added at the same
// position in all of them.
void plPropertyPanel::addElementRows(QFormLayout& form) {
    _controls.elementX = new plNumberTextField;
    _controls.elementY = new plNumberTextField;
    _controls.elementWidth = new plNumberTextField;
    _controls.elementHeight = new plNumberTextField;
    // A relative turn either way: the field reads 0 again after each.
    _controls.elementAngle = new plAngleTextField;
    _controls.elementAngle->formatter().setMinimum(-FullTurn);
    // Positions may be negative, but width and height start at 1.0, so stepping can't shrink an
    // element to nothing or below.
    _controls.elementSteppers = {newStepper(-FarthestPosition, FarthestPosition),
                                 newStepper(-FarthestPosition, FarthestPosition),
                                 newStepper(1.0, FarthestPosition),
                                 newStepper(1.0, FarthestPosition), newStepper(-FullTurn, FullTurn)};
    _controls.constrainProportions = new QCheckBox(pf::localizedString("Constrain Proportions"));
    const std::array<pw::FormattedTextField*, 5> fields = {
        _controls.elementX, _controls.elementY, _controls.elementWidth, _controls.elementHeight,
        _controls.elementAngle};
    const char* titles[] = {"X", "Y", "Width", "Height", "Rotate"};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        form.addRow(pf::localizedString(titles[i]),
                    pw::panelRow({fields[i], _controls.elementSteppers[i]}));
        if (i == 3)
            form.addRow(_controls.constrainProportions); // across both columns: a long title
        // Typing and stepping take the same path. The index is captured by value because the loop
        // variable is gone by the time the signal arrives.
        connect(fields[i], &pw::FormattedTextField::valueEdited, this,
                [this, i](double value) { setElementField(int(i), value); });
        connect(_controls.elementSteppers[i], &pw::Stepper::valueStepped, this,
                [this, i](double value) { setElementField(int(i), value); });
    }
    // toggled also fires when loadElementEnabling() calls setChecked(), so the _loading test is
    // what keeps a load from being written back to the document.
    connect(_controls.constrainProportions, &QCheckBox::toggled, this, [this](bool flag) {
        if (_document && !_loading)
            _document->setCurrentElementConstrainProportions(flag);
    });
}

// Sends one edited value to the document, then shows what the document holds afterwards. Width and
// height are validated first; position and angle are set directly.
void plPropertyPanel::setElementField(int field, double value) {
    if (!_document || _loading)
        return;
    switch (field) {
    case 0:
        _document->setCurrentElementX(float(value));
        break;
    case 1:
        _document->setCurrentElementY(float(value));
        break;
    case 2:
    case 3: {
        pw::Value size{value};
        QString error;
        // A refused size shows the validator's message at its field and leaves the document's size
        // as it was. The switch is then left with break, so the controls are still reloaded.
        const bool valid = field == 2 ? _document->validateCurrentElementWidth(size, &error)
                                      : _document->validateCurrentElementHeight(size, &error);
        if (!valid) {
            (field == 2 ? _controls.elementWidth : _controls.elementHeight)->showRefusal(error);
            break;
        }
        // The side is read back from the validated value, not from the argument, so the number set
        // is the one that passed validation.
        const float side = float(size.value<double>());
        if (field == 2)
            _document->setCurrentElementWidth(side);
        else
            _document->setCurrentElementHeight(side);
        break;
    }
    default:
        _document->setCurrentElementAngle(float(value));
        break;
    }
    // Reloads all the controls, since one edit may leave other values to be shown anew.
    reloadControls();
}

// The loaders read through _document without testing it, so they must only be called while there
// is one.
void plPropertyPanel::loadElementFields() {
    for (std::size_t field = 0; field < std::size(ElementFieldKeys); ++field)
        loadElementField(field);
    loadElementEnabling();
}

// Refreshes only what a changed key concerns: "currentElementWidth" is found at position 2 and
// reloads field 2 with its stepper. A key that is not known here reloads all the fields.
void plPropertyPanel::loadElementKey(QStringView key) {
    const auto found = std::find(std::begin(ElementFieldKeys), std::end(ElementFieldKeys), key);
    if (found != std::end(ElementFieldKeys))
        loadElementField(std::size_t(found - std::begin(ElementFieldKeys)));
    else if (key == u"currentElementEnable")
        loadElementEnabling();
    else
        loadElementFields();
}

void plPropertyPanel::loadElementField(std::size_t field) {
    const std::array<pw::FormattedTextField*, 5> fields = {
        _controls.elementX, _controls.elementY, _controls.elementWidth, _controls.elementHeight,
        _controls.elementAngle};
    const double value = elementFieldValue(*_document, field);
    fields[field]->setValue(value);
    pw::Stepper& stepper = *_controls.elementSteppers[field];
    // The stepper gets the value too, so that its next click starts from what the field shows.
    stepper.setValue(value);
    // The increment is worked out anew on each load, so a change of length unit takes effect with
    // the next reload. The angle steps by 1 whatever the unit.
    stepper.setIncrement(field < 4 ? lengthIncrement() : 1.0);
}

void plPropertyPanel::loadElementEnabling() {
    const bool enabled = _document->currentElementEnable();
    // The casts give the braced list a single element type, which the loop needs to deduce it. The
    // steppers already sit in an array and follow in their own loop.
    for (QWidget* control :
         {static_cast<QWidget*>(_controls.elementX), static_cast<QWidget*>(_controls.elementY),
          static_cast<QWidget*>(_controls.elementWidth),
          static_cast<QWidget*>(_controls.elementHeight),
          static_cast<QWidget*>(_controls.elementAngle),
          static_cast<QWidget*>(_controls.constrainProportions)})
        control->setEnabled(enabled);
    for (pw::Stepper* stepper : _controls.elementSteppers)
        stepper->setEnabled(enabled);
    _controls.constrainProportions->setChecked(_document->currentElementConstrainProportions());
}

// Calls with true and false must pair up on the same document: remove the observer before
// _document is pointed elsewhere, or the old document keeps notifying this panel.
void plPropertyPanel::observeCurrentElement(bool observe) {
    for (const char* key : CurrentElementKeys) {
        if (observe)
            _document->addObserver(this, QString::fromLatin1(key), 0, nullptr);
        else
            _document->removeObserver(this, QString::fromLatin1(key));
    }
}

// --- The Document tab's colours ---

void plPropertyPanel::addColorRows(QFormLayout& form) {
    // The item index is passed on as the colour space's number and loaded back the same way, so
    // the order of the three names matters.
    _controls.colorSpace = new QComboBox;
    for (const char* space : {"RGB", "CMYK", "Gray"})
        _controls.colorSpace->addItem(pf::localizedString(space));
    _controls.colorProfile = new QComboBox;
    // Sizes the popup for about 12 characters instead of its longest item, so a long profile name
    // can't widen the tab.
    _controls.colorProfile->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    _controls.colorProfile->setMinimumContentsLength(12);
    form.addRow(pf::localizedString("Color Space"), _controls.colorSpace);
    form.addRow(pf::localizedString("Color Profile"), _controls.colorProfile);
    connect(_controls.colorSpace, &QComboBox::activated, this, [this](int space) {
        if (_document && !_loading)
            _document->documentProperty().setColorSpace(space);
    });
    connect(_controls.colorProfile, &QComboBox::activated, this, [this](int profile) {
        if (_document && !_loading)
            _document->documentProperty().setColorProfile(profile);
    });
}

void plPropertyPanel::loadColorPopups() {
    const plDocumentProperty& settings = _document->documentProperty();
    _controls.colorSpace->setCurrentIndex(settings.colorSpace());
    const QStringList profiles = settings.availableColorSpaces();
    QStringList shown;
    for (int i = 0; i < _controls.colorProfile->count(); ++i)
        shown << _controls.colorProfile->itemText(i);
    // The items are replaced only when the list of names differs, so an ordinary reload leaves the
    // popup's contents alone.
    if (shown != profiles) {
        _controls.colorProfile->clear();
        _controls.colorProfile->addItems(profiles);
    }
    // With no profiles the index is -1, which leaves the popup without a selection.
    _controls.colorProfile->setCurrentIndex(profiles.isEmpty() ? -1 : settings.colorProfile());
}
