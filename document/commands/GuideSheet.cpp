/*
 * Shows a window-modal sheet in which a guide's type, angle and position are typed, and turns the
 * fields back into numbers. setContent fills the fields and remembers the exact position and the
 * caller's context; content reads the fields back, or gives the reason why it cannot. OK goes
 * through the same reading first, so the sheet closes as accepted only with numbers in all three
 * fields. The type buttons decide which field can be edited.
 */
#include "document/commands/GuideSheet.h"

#include "model/units/plUnitFormatter.h"

#include "platform/services/Localization.h"
#include "platform/services/TypedNumber.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace {

// Positions are lengths in the document's unit ("2cm" and "20 mm" name their own); the angle is
// a plain number of degrees. Either decimal separator is taken where it is unambiguous.
std::unique_ptr<plUnitFormatter> positionFormatter() {
    auto formatter = std::make_unique<plUnitFormatter>();
    formatter->setNumberStyle(pf::NumberFormatter::DecimalStyle);
    formatter->setFormat(QStringLiteral("##0.###"));
    return formatter;
}

// An empty value means the text was refused. The reason may be empty as well, in which case accept
// shows its general message.
struct Reading {
    std::optional<double> value;
    QString reason;
};

Reading readAngle(const QLineEdit& field) {
    const pf::TypedNumber typed = pf::readTypedNumber(field.text(), QLocale());
    if (!typed.value || !std::isfinite(*typed.value))
        return {std::nullopt, typed.ambiguity};
    return {typed.value, {}};
}

// A field the user left as it was keeps its exact value: its text is rounded.
Reading readPosition(const QLineEdit& field, const plUnitFormatter& formatter, double shown) {
    // setText clears the modified flag, so it tells typing from filling in. A position of 12.34567
    // is shown with three decimals as 12.346; if the user leaves it alone, 12.34567 comes back and
    // the guide does not shift by the rounding.
    if (!field.isModified())
        return {shown, {}};
    Reading reading;
    reading.value = formatter.getObjectValue(field.text(), &reading.reason);
    return reading;
}

// Written in the default locale, the same one readAngle reads with, so the decimal separator shown
// is one it understands.
QString angleText(const QVariant& value) {
    return QLocale().toString(value.toDouble(), 'g', 8);
}

} // namespace

GuideSheet::GuideSheet(QWidget* parent)
    : QDialog(parent), _type(new QButtonGroup(this)), _angle(new QLineEdit(this)),
      _xposition(new QLineEdit(this)), _yposition(new QLineEdit(this)), _message(new QLabel(this)),
      _positionFormatter(positionFormatter()) {
    setWindowTitle(pf::localizedString("Guide"));
    setWindowModality(Qt::WindowModal);
    auto* orientation = new QHBoxLayout;
    const char* titles[] = {"Horizontal", "Vertical", "Angled"};
    // The button ids are the guide type numbers that content returns, so the order of the titles
    // must stay in step with them.
    for (int type = 0; type < 3; ++type) {
        auto* button = new QRadioButton(pf::localizedString(titles[type]), this);
        _type->addButton(button, type);
        orientation->addWidget(button);
    }
    auto* form = new QFormLayout;
    form->addRow(pf::localizedString("Angle:"), _angle);
    form->addRow(pf::localizedString("X position:"), _xposition);
    form->addRow(pf::localizedString("Y position:"), _yposition);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &GuideSheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &GuideSheet::reject);
    // Fires for the button switched off as well as for the one switched on. The lambda ignores
    // which it was, since showTypeFields asks the group for the checked id.
    connect(_type, &QButtonGroup::idToggled, this, [this] { showTypeFields(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(orientation);
    layout->addLayout(form);
    layout->addWidget(_message);
    layout->addWidget(buttons);
}

GuideSheet::~GuideSheet() = default;

void GuideSheet::setContent(const QVariantMap& content, int context) {
    _context = context;
    // A type outside the three is brought to the nearest one, 5 to 2 for instance, so a button is
    // always found.
    if (QAbstractButton* button = _type->button(std::clamp(content.value("type").toInt(), 0, 2)))
        button->setChecked(true);
    _angle->setText(angleText(content.value("angle")));
    // Kept unrounded beside the texts made from it, and set together with them: readPosition
    // returns these numbers for fields that were not edited.
    _shownPosition = {content.value("xposition").toDouble(), content.value("yposition").toDouble()};
    _xposition->setText(_positionFormatter->stringForObjectValue(_shownPosition.x()));
    _yposition->setText(_positionFormatter->stringForObjectValue(_shownPosition.y()));
    _message->clear();
    showTypeFields();
}

std::optional<QVariantMap> GuideSheet::content(QString* reason) const {
    const Reading readings[] = {
        readAngle(*_angle),
        readPosition(*_xposition, *_positionFormatter, _shownPosition.x()),
        readPosition(*_yposition, *_positionFormatter, _shownPosition.y())};
    // Checked in the order angle, x, y, so the reason reported belongs to the first field that
    // fails.
    for (const Reading& reading : readings) {
        if (!reading.value) {
            if (reason)
                *reason = reading.reason;
            return std::nullopt;
        }
    }
    // checkedId is -1 while no button is checked; max turns that into 0, a horizontal guide.
    return QVariantMap{{"type", std::max(_type->checkedId(), 0)},
                       {"angle", float(*readings[0].value)},
                       {"xposition", float(*readings[1].value)},
                       {"yposition", float(*readings[2].value)}};
}

QString GuideSheet::message() const {
    return _message->text();
}

void GuideSheet::accept() {
    QString reason;
    // Without the call to QDialog::accept the sheet stays open, with the typed texts intact and
    // the message beneath them.
    if (!content(&reason)) {
        _message->setText(reason.isEmpty() ? pf::localizedString("Please enter a number.")
                                           : reason);
        return;
    }
    QDialog::accept();
}

// Each type reads only its own field.
void GuideSheet::showTypeFields() {
    // With no button checked the id is -1 and all three fields are disabled.
    const int type = _type->checkedId();
    _angle->setEnabled(type == 2);
    _xposition->setEnabled(type == 1);
    _yposition->setEnabled(type == 0);
}
