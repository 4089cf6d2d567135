// Slider and field rows bound to the document's shape parameters.
#include "inspector/panels/ShapeParameterView.h"

#include "document/panels/ShapeParameterEditing.h"
#include "inspector/controls/plIntegerTextField.h"
#include "inspector/controls/plNumberTextField.h"
#include "inspector/controls/plPercentageTextField.h"
#include "model/elements/plElementExtra.h"
#include "platform/services/Localization.h"

#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pw {

// Keeps rows of slider and field in step with a document's shape parameters. The constructor
// builds the controls and connects them by key; setDocument registers the view as an observer of
// the rows' keys. An edit goes through setParameter, which clamps it and writes the parameter, and
// a change notification runs refreshAll, which reads the values back into both controls. beginDrag
// and endDrag bracket a slider drag in the document, and hiding the view or binding another
// document ends a drag still open.
ShapeParameterView::ShapeParameterView(std::vector<Row> rows, QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 10, 12, 10);
    grid->setColumnStretch(1, 1);
    int line = 0;
    for (const Row& row : rows) {
        auto* slider = new QSlider(Qt::Horizontal, this);
        slider->setFocusPolicy(Qt::NoFocus);
        slider->setMinimumWidth(140);
        FormattedTextField* field = makeField(row, this);
        field->setFocusPolicy(Qt::ClickFocus);
        field->setFixedWidth(64);
        grid->addWidget(new QLabel(pf::localizedString(row.title), this), line, 0);
        grid->addWidget(slider, line, 1);
        grid->addWidget(field, line, 2);
        ++line;
        _controls.push_back({row, slider, field});
    }
    // Each handler holds the row's key pointer and looks the control up when it runs, so the key
    // text must outlive the view. No address of a Control is kept, since those could move while
    // the vector was growing.
    for (const Control& c : _controls) {
        const char* key = c.row.key;
        connect(c.slider, &QSlider::valueChanged, this, [this, key](int position) {
            const Control& target = *control(key);
            setParameter(target, double(position) / sliderScale(target.row.kind));
        });
        connect(c.slider, &QSlider::sliderPressed, this, &ShapeParameterView::beginDrag);
        connect(c.slider, &QSlider::sliderReleased, this, &ShapeParameterView::endDrag);
        connect(c.field, &FormattedTextField::valueEdited, this,
                [this, key](double value) { setParameter(*control(key), value); });
    }
    refreshAll();
    setFixedSize(sizeHint());
}

ShapeParameterView::~ShapeParameterView() {
    // Unbinding ends an open drag and removes the observers, so the parameters are not left with a
    // pointer to a destroyed view. The refresh it causes still finds its sliders and fields,
    // because child widgets live until the QWidget destructor runs.
    setDocument(nullptr);
}

void ShapeParameterView::setDocument(ShapeParameterEditing* document) {
    if (document == _document)
        return;
    // The drag is ended and the observers are removed while _document is still the old one; both
    // calls work through that pointer, so assigning first would direct them at the new document.
    endDrag();
    observe(false);
    _document = document;
    observe(true);
    refreshAll();
}

QSlider* ShapeParameterView::slider(const char* key) const {
    const Control* c = control(key);
    return c ? c->slider : nullptr;
}

FormattedTextField* ShapeParameterView::field(const char* key) const {
    const Control* c = control(key);
    return c ? c->field : nullptr;
}

void ShapeParameterView::hideEvent(QHideEvent* event) {
    // A drag cut short by the panel going away still ends its undo step.
    endDrag();
    QWidget::hideEvent(event);
}

void ShapeParameterView::observeValueForKeyPath(QStringView, Observable&, const Change&, void*) {
    // All rows are refreshed whichever key changed, because one parameter can be another row's
    // upper limit.
    refreshAll();
}

FormattedTextField* ShapeParameterView::makeField(const Row& row, QWidget* parent) {
    switch (row.kind) {
    case Kind::Length: {
        auto* field = new plNumberTextField(parent);
        field->formatter().setMinimum(row.minimum);
        field->formatter().setMaximum(row.maximum);
        return field;
    }
    case Kind::Count:
        return new plIntegerTextField(row.minimum, row.maximum, parent);
    case Kind::Fraction:
        return new plPercentageTextField(row.minimum, row.maximum, parent);
    }
    return nullptr;
}

// Slider positions are whole numbers, so values are multiplied by this factor on the way in and
// divided by it on the way out: a length of 2.5 is position 25, a fraction of 0.37 is position 37.
int ShapeParameterView::sliderScale(Kind kind) {
    switch (kind) {
    case Kind::Length:
        return 10; // tenths of a point
    case Kind::Count:
        return 1;
    case Kind::Fraction:
        return 100; // whole percents
    }
    return 1;
}

const ShapeParameterView::Control* ShapeParameterView::control(const char* key) const {
    auto found = std::find_if(_controls.begin(), _controls.end(),
                              [key](const Control& c) { return std::strcmp(c.row.key, key) == 0; });
    return found == _controls.end() ? nullptr : &*found;
}

double ShapeParameterView::upperLimit(const Control& c) const {
    if (!c.row.maximumKey || !_document)
        return c.row.maximum;
    const double limit = _document->shapeParameters()
                             .valueForKey(QString::fromLatin1(c.row.maximumKey))
                             .value<double>();
    // The limit comes from the document, so it may be NaN or lie below the row's minimum. Either
    // way the result is the minimum, which keeps the bounds in order for std::clamp in
    // setParameter.
    return std::isfinite(limit) ? std::max(limit, c.row.minimum) : c.row.minimum;
}

double ShapeParameterView::sliderUpperLimit(const Control& c) const {
    // sliderMaximum counts only for rows with a fixed limit. With a maximum of 100 and a
    // sliderMaximum of 50 the slider ends at 50 while the field still takes 100.
    return c.row.maximumKey ? upperLimit(c) : std::min(c.row.sliderMaximum, upperLimit(c));
}

void ShapeParameterView::refresh(const Control& c) {
    const int scale = sliderScale(c.row.kind);
    const double maximum = upperLimit(c);
    const double value = _document ? _document->shapeParameters()
                                         .valueForKey(QString::fromLatin1(c.row.key))
                                         .value<double>()
                                   : c.row.minimum;
    c.field->formatter().setMaximum(maximum);
    c.field->setValue(value);
    // setRange and setValue can both emit valueChanged, which would send the rounded position back
    // as an edit: a length of 3.14 sits at position 31 and would be written as 3.1.
    const QSignalBlocker quiet(c.slider);
    c.slider->setRange(int(std::lround(c.row.minimum * scale)),
                       int(std::lround(sliderUpperLimit(c) * scale)));
    // NaN and infinity have no whole-number position, so such a value puts the slider at its
    // minimum.
    c.slider->setValue(std::isfinite(value) ? int(std::lround(value * scale))
                                            : c.slider->minimum());
    c.slider->setEnabled(_document != nullptr);
    c.field->setEnabled(_document != nullptr);
}

void ShapeParameterView::refreshAll() {
    for (const Control& c : _controls)
        refresh(c);
}

void ShapeParameterView::setParameter(const Control& c, double value) {
    if (!_document)
        return;
    const double clamped = std::clamp(value, c.row.minimum, upperLimit(c));
    plElementExtra& parameters = _document->shapeParameters();
    // The comparison is made in float, the type that is written. As doubles, 0.1 and a stored 0.1f
    // differ, and an unchanged value would be set again.
    if (parameters.valueForKey(QString::fromLatin1(c.row.key)).value<float>() == float(clamped)) {
        refresh(c); // the field may show a refused or clamped text
        return;
    }
    parameters.setValueForKey(QString::fromLatin1(c.row.key), Value(float(clamped)));
}

void ShapeParameterView::beginDrag() {
    if (_dragging || !_document)
        return;
    // The flag records that the document has an open bracket. Release, hiding and unbinding all
    // call endDrag, and the flag lets only the first of them close it.
    _dragging = true;
    _document->beginParameterDrag();
}

void ShapeParameterView::endDrag() {
    if (!_dragging)
        return;
    _dragging = false;
    if (_document)
        _document->endParameterDrag();
}

// Walks the same rows for adding and removing, so the two balance even when a key serves several
// rows: it is added once per mention and removed as often. It acts on the current _document, which
// must therefore be set before observing and still be set when stopping.
void ShapeParameterView::observe(bool on) {
    if (!_document)
        return;
    plElementExtra& parameters = _document->shapeParameters();
    for (const Control& c : _controls) {
        for (const char* key : {c.row.key, c.row.maximumKey}) {
            if (!key)
                continue;
            if (on)
                parameters.addObserver(this, QString::fromLatin1(key), 0, nullptr);
            else
                parameters.removeObserver(this, QString::fromLatin1(key));
        }
    }
}

} // namespace pw
