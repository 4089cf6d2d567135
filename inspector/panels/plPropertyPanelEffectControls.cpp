// The Graphic tab's arrow heads, blend mode, shadow and text controls, and what they send.
#include "inspector/panels/plPropertyPanel.h"

#include "inspector/controls/ColorWell.h"
#include "inspector/controls/NumberSlider.h"
#include "inspector/controls/SliderGesture.h"
#include "inspector/panels/PanelRow.h"
#include "inspector/panels/StrokeMenuImages.h"
#include "inspector/controls/kvSegmentedControlUnified.h"
#include "inspector/controls/plAngleTextField.h"
#include "inspector/controls/plNumberTextField.h"

#include "document/MyDocument.h"


#include "platform/commands/CommandRouter.h"
#include "platform/commands/UserInterfaceItem.h"
#include "platform/services/Localization.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace {

// In the style's numbering: 0 normal, then the platform's fifteen blend modes.
constexpr const char* BlendModeTitles[] = {"Normal",     "Multiply",   "Screen",      "Overlay",
                                           "Darken",     "Lighten",    "Color Dodge", "Color Burn",
                                           "Soft Light", "Hard Light", "Difference",  "Exclusion",
                                           "Hue",        "Saturation", "Color",       "Luminosity"};

// Indexed by the segment number, so the order must match the tool tips in addTextRows() and the
// cases in alignmentImage().
constexpr const char* AlignmentActions[] = {
    "alignLeft:", "alignCenter:", "alignRight:", "alignJustified:"};

// Four lines of text set left, centred, right or justified.
QIcon alignmentImage(int segment) {
    // A new pixmap has undefined contents, so it is filled with transparent before anything is
    // drawn.
    QPixmap image(16, 12);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 1));
    const int lengths[] = {14, 9, 12, 7};
    for (int line = 0; line < 4; ++line) {
        // Justified text fills the full 14 pixels on the first three lines and keeps the short
        // last line of 7, as a paragraph's end would.
        const int length = segment == 3 && line < 3 ? 14 : lengths[line];
        int left = 1;
        // For the second line, 9 long, centring gives left = 1 + 5 / 2 = 3, and right alignment
        // gives 15 - 9 = 6, ending at pixel 14.
        if (segment == 1)
            left = 1 + (14 - length) / 2;
        else if (segment == 2)
            left = 15 - length;
        // Both end points are drawn, hence the - 1: a length of 14 from 1 runs to 14. The lines
        // lie at y = 1, 4, 7 and 10.
        painter.drawLine(left, 1 + 3 * line, left + length - 1, 1 + 3 * line);
    }
    return QIcon(image);
}

} // namespace

// Adds the arrow and blend rows, then the shadow and text rows below them. The popups send their
// item index as the style's value, so reordering the items would change what a choice means:
// picking "Screen" sends 2.
void plPropertyPanel::addEffectRows(QFormLayout& form) {
    _controls.startArrow = new QComboBox;
    _controls.endArrow = new QComboBox;
    pw::fillArrowPopup(*_controls.startArrow, true);
    pw::fillArrowPopup(*_controls.endArrow, false);
    form.addRow(pf::localizedString("Arrows"), pw::panelRow({_controls.startArrow, _controls.endArrow}));
    _controls.blendMode = new QComboBox;
    for (const char* title : BlendModeTitles)
        _controls.blendMode->addItem(pf::localizedString(title));
    form.addRow(pf::localizedString("Blend Mode"), _controls.blendMode);
    const std::pair<QComboBox*, const char*> popups[] = {{_controls.startArrow, "startArrow"},
                                                         {_controls.endArrow, "endArrow"},
                                                         {_controls.blendMode, "blendMode"}};
    // activated fires only when the user picks an item, not on setCurrentIndex(), so showing a
    // style's values sends nothing back. The key is captured by value under its own name because a
    // structured binding can't be captured directly in C++17.
    for (const auto& [popup, key] : popups)
        connect(popup, &QComboBox::activated, this,
                [this, key = key](int index) { setStyleValue(key, pw::Value(index)); });
    addShadowRows(form);
    addTextRows(form);
}

// Builds the shadow's controls first, then lays them out, then connects them. Each control sends
// its own key through setStyleValue().
void plPropertyPanel::addShadowRows(QFormLayout& form) {
    _controls.hasShadow = new QCheckBox(pf::localizedString("Shadow"));
    _controls.shadowColor = new pw::ColorWell;
    _controls.shadowColor->setFixedSize(52, 22);
    _controls.shadowAngle = new plAngleTextField;
    _controls.shadowOffset = new plNumberTextField;
    _controls.shadowBlur = new plNumberTextField;
    _controls.shadowOpacity = new pw::NumberSlider;
    _controls.shadowOpacity->setNumberRange(0.0, 1.0);
    // The undo manager is looked up through the panel whenever the slider asks, so a change of
    // document needs no new connection; with no document the answer is null.
    pw::groupSliderDrags(*_controls.shadowOpacity,
                         [this] { return _document ? &_document->undoManager() : nullptr; });
    _controls.shadowAngle->setToolTip(pf::localizedString("Angle"));
    _controls.shadowOffset->setToolTip(pf::localizedString("Offset"));
    _controls.shadowBlur->setToolTip(pf::localizedString("Blur"));
    form.addRow(_controls.hasShadow, _controls.shadowColor);
    form.addRow(pf::localizedString("Angle, Offset"),
                pw::panelRow({_controls.shadowAngle, _controls.shadowOffset}));
    form.addRow(pf::localizedString("Blur"), _controls.shadowBlur);
    form.addRow(pf::localizedString("Shadow Opacity"), _controls.shadowOpacity);

    // clicked, unlike toggled, does not fire on setChecked(), so loading the box can't be taken
    // for an edit.
    connect(_controls.hasShadow, &QCheckBox::clicked, this,
            [this](bool on) { setStyleValue("hasShadow", pw::Value(on)); });
    connect(_controls.shadowColor, &pw::ColorWell::colorPicked, this,
            [this](const pf::Color& color) { setStyleValue("shadowColor", pw::Value(color)); });
    const std::pair<pw::FormattedTextField*, const char*> fields[] = {
        {_controls.shadowAngle, "shadowAngle"},
        {_controls.shadowOffset, "shadowOffset"},
        {_controls.shadowBlur, "shadowBlur"}};
    // The fields report doubles and the style is given floats, so the conversion is made here, as
    // it is for the opacity below.
    for (const auto& [field, key] : fields)
        connect(field, &pw::FormattedTextField::valueEdited, this,
                [this, key = key](double value) { setStyleValue(key, pw::Value(float(value))); });
    connect(_controls.shadowOpacity, &pw::NumberSlider::numberMoved, this,
            [this](double opacity) { setStyleValue("shadowOpacity", pw::Value(float(opacity))); });
}

void plPropertyPanel::addTextRows(QFormLayout& form) {
    // The empty titles only set the number of segments; the loop below gives each its image and
    // tool tip.
    _controls.textAlignment =
        new kvSegmentedControlUnified({QString(), QString(), QString(), QString()});
    const char* tips[] = {"Align Left", "Center", "Align Right", "Justify"};
    for (int segment = 0; segment < 4; ++segment) {
        QToolButton* button = _controls.textAlignment->segment(segment);
        button->setText(QString()); // images only
        button->setIcon(alignmentImage(segment));
        button->setToolTip(pf::localizedString(tips[segment]));
    }
    _controls.kerning = new kvSegmentedControlUnified(
        {pf::localizedString("Loosen"), pf::localizedString("Tighten")});
    form.addRow(pf::localizedString("Text"), _controls.textAlignment);
    form.addRow(pf::localizedString("Kerning"), _controls.kerning);
    connect(_controls.textAlignment, &kvSegmentedControlUnified::segmentSelected, this,
            &plPropertyPanel::selectAlignment);
    connect(_controls.kerning, &kvSegmentedControlUnified::segmentSelected, this,
            &plPropertyPanel::changeKerning);
}

// Alignment is sent as a command to the document and not as a style value: segment 2 sends
// "alignRight:". A number outside 0 to 3 is dropped before it can index past the table.
void plPropertyPanel::selectAlignment(int segment) {
    if (segment >= 0 && segment < 4)
        sendToDocumentWindow(AlignmentActions[segment]);
}

// The segment numbers follow the order of the titles in addTextRows(), Loosen then Tighten. Each
// click sends one command, and no kerning value is kept here.
void plPropertyPanel::changeKerning(int segment) {
    if (segment == 0)
        sendToDocumentWindow("loosenKerning:");
    else if (segment == 1)
        sendToDocumentWindow("tightenKerning:");
}

// Shared by the alignment and kerning controls. Without a document, or with one that has no
// window, the click does nothing.
void plPropertyPanel::sendToDocumentWindow(const char* action) {
    if (_document && _document->window())
        _document->commandRouter().sendAction(pf::UserInterfaceItem(QByteArray(action)));
}
