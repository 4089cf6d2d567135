// The text-on-path panel: four controls that send the document's text-on-path actions.
#include "text/plTextOnPathPropertyPanelController.h"

#include "text/TextOnPath.h"

#include "platform/services/Localization.h"
#include "platform/services/PanelPlacement.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QSignalBlocker>
#include <QSlider>

#include <cmath>

namespace {

// Builds a floating tool window of three sliders and a check box, and turns each change by the
// user into a call on the actions object, if one is set. In the other direction, followSelection()
// fills the controls from the selected text with their signals blocked, so that showing a value
// never sends it back as an edit. The sliders hold scaled integers, converted on the way in and on
// the way out.
QSlider* horizontalSlider(int minimum, int maximum) {
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(minimum, maximum);
    slider->setMinimumWidth(160);
    slider->setTracking(false);
    return slider;
}

void setQuietly(QSlider& slider, double value) {
    const QSignalBlocker blocker(slider);
    // Rounded, since a float times the step count can fall just short: 0.7f * 10 is 6.9999999,
    // which a plain cast would make 6. A value outside the slider's range is clamped by Qt, so the
    // control then shows the nearest end while the text keeps its own value.
    slider.setValue(int(std::lround(value)));
}

} // namespace

plTextOnPathPropertyPanelController::plTextOnPathPropertyPanelController() {
    windowDidLoad();
}

plTextOnPathPropertyPanelController::~plTextOnPathPropertyPanelController() {
    // The controls are children of the panel and go with it, and so do their connections, whose
    // handlers hold `this`.
    delete _textOnPathPropertyPanel;
}

plTextOnPathPropertyPanelController&
plTextOnPathPropertyPanelController::sharedTextOnPathPropertyPanel() {
    // Made with new and never deleted, so no widget is destroyed during static destruction, after
    // the QApplication has gone. The first call must come when the QApplication exists.
    static auto* const shared = new plTextOnPathPropertyPanelController();
    return *shared;
}

// A tool window that does not take the keys from the document window when a slider is used.
void plTextOnPathPropertyPanelController::windowDidLoad() {
    _textOnPathPropertyPanel = new QWidget(nullptr, Qt::Tool | Qt::WindowDoesNotAcceptFocus);
    _textOnPathPropertyPanel->setAttribute(Qt::WA_ShowWithoutActivating);
    _textOnPathPropertyPanel->setWindowTitle(pf::localizedString("Text On Path"));
    _textPosition = horizontalSlider(0, PositionSteps);
    _kerningSlider = horizontalSlider(-20 * PointSteps, 50 * PointSteps);
    _baselineSlider = horizontalSlider(-50 * PointSteps, 50 * PointSteps);
    _reverseButton = new QCheckBox(pf::localizedString("Reverse"));
    auto* layout = new QFormLayout(_textOnPathPropertyPanel);
    layout->addRow(pf::localizedString("Position"), _textPosition);
    layout->addRow(pf::localizedString("Kerning"), _kerningSlider);
    layout->addRow(pf::localizedString("Baseline"), _baselineSlider);
    layout->addRow(_reverseButton);
    _textOnPathPropertyPanel->adjustSize();

    QObject::connect(_textPosition, &QSlider::valueChanged, [this](int value) {
        if (_actions)
            _actions->moveTextPosition(float(value) / PositionSteps);
    });
    QObject::connect(_kerningSlider, &QSlider::valueChanged, [this](int) {
        // Converted before the test for actions, so that a small value snaps to 0 on the slider
        // even when nobody listens.
        const float kerning = pointsFromSlider(*_kerningSlider);
        if (_actions)
            _actions->changeKernigTextOnPath(kerning);
    });
    QObject::connect(_baselineSlider, &QSlider::valueChanged, [this](int) {
        const float offset = pointsFromSlider(*_baselineSlider);
        if (_actions)
            _actions->changeBaselineTextOnPath(offset);
    });
    QObject::connect(_reverseButton, &QCheckBox::toggled, [this](bool on) {
        if (_actions)
            _actions->reverseTextOnPath(on);
    });
}

float plTextOnPathPropertyPanelController::pointsFromSlider(QSlider& slider) {
    const float value = float(slider.value()) / PointSteps;
    // A slider at 7 stands for 0.7 and becomes 0; one at -10 stands for -1.0 and is kept.
    if (std::abs(value) >= 1.0f)
        return value;
    // This runs inside the slider's own valueChanged handler: an unblocked setValue() would enter
    // it again and send the 0 twice.
    setQuietly(slider, 0.0);
    return 0.0f;
}

void plTextOnPathPropertyPanelController::activateFromTextOnPath(
    const pw::TextOnPath& textOnPath) {
    setQuietly(*_kerningSlider, double(textOnPath.kerning()) * PointSteps);
    setQuietly(*_baselineSlider, double(textOnPath.baselineOffset()) * PointSteps);
    setQuietly(*_textPosition, double(textOnPath.position()) * PositionSteps);
    const QSignalBlocker blocker(_reverseButton);
    _reverseButton->setChecked(textOnPath.reverse());
}

void plTextOnPathPropertyPanelController::show() {
    _textOnPathPropertyPanel->show();
}

void plTextOnPathPropertyPanelController::hide() {
    _textOnPathPropertyPanel->hide();
}

bool plTextOnPathPropertyPanelController::isVisible() const {
    return _textOnPathPropertyPanel->isVisible();
}

void plTextOnPathPropertyPanelController::setPositionBelowRect(pf::Rect rect) {
    const QRect frame = _textOnPathPropertyPanel->frameGeometry();
    // The difference of the widths is split evenly: a rect at x 100, 200 wide, puts a panel 160
    // wide at x 120.
    const float x = rect.origin.x + (rect.size.width - float(frame.width())) / 2.0f;
    const float y = rect.origin.y + rect.size.height + 10.0f;
    pf::movePanel(*_textOnPathPropertyPanel, QPoint(int(std::lround(x)), int(std::lround(y))),
                  QPoint(int(std::lround(pf::midX(rect))), int(std::lround(pf::midY(rect)))));
}

float plTextOnPathPropertyPanelController::panelHeight() const {
    return float(_textOnPathPropertyPanel->frameGeometry().height());
}

pf::Rect plTextOnPathPropertyPanelController::followSelection(const pw::TextOnPath* textOnPath,
                                                              pf::Rect elementRect) {
    // This shift adds to the gap that setPositionBelowRect() leaves. For an element at y 100, 50
    // high, the rect moves to 110 and the panel's top lies at 110 + 50 + 10 = 170.
    elementRect.origin.y += 10.0f;
    if (!textOnPath) {
        hide();
        return elementRect;
    }
    activateFromTextOnPath(*textOnPath);
    show(); // first, so that the frame measured for placing is the shown one
    setPositionBelowRect(elementRect);
    // Moves the rect's bottom edge to the panel's: with the panel 120 high, y becomes 110 + 130 =
    // 240 and the bottom 290, which is 170 + 120. The next panel placed below this rect then
    // clears this one by 10.
    elementRect.origin.y += panelHeight() + 10.0f;
    return elementRect;
}
