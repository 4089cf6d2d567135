// The image controls panel: seven sliders over the inspector style's image controls.
#include "inspector/panels/plImageControlsPanelController.h"

#include "inspector/controls/NumberSlider.h"
#include "inspector/controls/SliderGesture.h"

#include "document/MyDocument.h"

#include "model/style/plAttribute.h"

#include "platform/services/Localization.h"
#include "platform/services/PanelKeyboard.h"

#include <QFormLayout>
#include <QWidget>

namespace {

// Shows seven sliders that edit the image controls in a document's inspector style. The
// constructor pairs Ranges with keys() by index and connects each slider so that a move writes its
// key into the style. setDocument moves the observation from the old document to the new one, and
// a change in the style runs reload, which reads the values back into the sliders. _loading is set
// during that read, so the slider moves it causes are not written back as edits.
struct ControlRange {
    const char* title;
    double minimum;
    double maximum;
};

// In the order of keys(); each range holds the control's neutral value.
constexpr ControlRange Ranges[] = {
    {"Exposure", -2.0, 2.0},  {"Gamma", 0.1, 3.0},      {"Saturation", 0.0, 2.0},
    {"Contrast", 0.25, 4.0},  {"Brightness", -1.0, 1.0}, {"Sharpness", 0.0, 2.0},
    {"Sepia", 0.0, 1.0},
};

} // namespace

const std::array<const char*, plImageControlsPanelController::ControlCount>&
plImageControlsPanelController::keys() {
    static const std::array<const char*, ControlCount> names{
        "exposure", "gamma", "saturation", "contrast", "brightness", "sharpness", "sepia"};
    return names;
}

plImageControlsPanelController::plImageControlsPanelController()
    : _panel(std::make_unique<QWidget>(nullptr, Qt::Tool)) {
    _panel->setAttribute(Qt::WA_ShowWithoutActivating);
    pf::PanelKeyboard::install(*_panel);
    _panel->setWindowTitle(pf::localizedString("Image Controls"));
    auto* form = new QFormLayout(_panel.get());
    for (std::size_t i = 0; i < ControlCount; ++i) {
        auto* slider = new pw::NumberSlider;
        slider->setNumberRange(Ranges[i].minimum, Ranges[i].maximum);
        // The handler keeps this pointer, not a copy of the text; it stays valid because keys()
        // holds string literals.
        const char* key = keys()[i];
        connect(slider, &pw::NumberSlider::numberMoved, this, [this, key](double value) {
            if (_document && !_loading)
                _document->inspectorAttribute().setValueForKey(QString::fromLatin1(key),
                                                               pw::Value(float(value)));
        });
        // The undo manager is fetched through a function because the bound document changes over
        // the panel's life and none is bound yet at this point.
        pw::groupSliderDrags(*slider,
                             [this] { return _document ? &_document->undoManager() : nullptr; });
        form->addRow(pf::localizedString(Ranges[i].title), slider);
        _sliders[i] = slider;
    }
    _panel->resize(260, 220);
    // Starts the panel disabled. With no document reload returns at once, so the sliders keep the
    // values they have.
    setDocument(nullptr);
}

plImageControlsPanelController::~plImageControlsPanelController() {
    detach();
}

void plImageControlsPanelController::showHide() {
    _panel->setVisible(!_panel->isVisible());
}

void plImageControlsPanelController::setDocument(MyDocument* document) {
    // Runs before _document is replaced, because the observer is removed through that pointer.
    // Passing the same document again also goes through here, so the observer is not registered
    // twice.
    detach();
    _document = document;
    if (_document) {
        _document->inspectorAttribute().addAttributeObserver(this, 0, nullptr);
        _observing = true;
        // Closing unbinds the panel while the document still exists. The QPointer alone would turn
        // null only on destruction, when the observer could no longer be removed through it.
        connect(_document, &pf::Document::closed, this, [this] { setDocument(nullptr); });
    }
    _panel->setEnabled(_document != nullptr);
    reload();
}

void plImageControlsPanelController::detach() {
    if (_document && _observing) {
        _document->inspectorAttribute().removeAttributeObserver(this);
        // Drops the closed handler together with any other connection from this document to the
        // panel, so that repeated binding does not pile up handlers.
        disconnect(_document, nullptr, this, nullptr);
    }
    _observing = false;
}

void plImageControlsPanelController::observeValueForKeyPath(QStringView, pw::Observable&,
                                                            const pw::Change&, void*) {
    reload();
}

void plImageControlsPanelController::reload() {
    if (!_document)
        return;
    _loading = true;
    const plAttribute& style = _document->inspectorAttribute();
    for (std::size_t i = 0; i < ControlCount; ++i)
        _sliders[i]->setNumberValue(style.valueForKey(QString::fromLatin1(keys()[i])).value<float>());
    _loading = false;
}
