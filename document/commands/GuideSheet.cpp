#include "document/commands/GuideSheet.h"

#include "platform/services/Localization.h"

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

std::optional<double> finiteNumber(const QLineEdit& field) {
    bool ok = false;
    const double value = QLocale().toDouble(field.text().trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString numberText(const QVariant& value) {
    return QLocale().toString(value.toDouble(), 'g', 8);
}

} // namespace

GuideSheet::GuideSheet(QWidget* parent)
    : QDialog(parent), _type(new QButtonGroup(this)), _angle(new QLineEdit(this)),
      _xposition(new QLineEdit(this)), _yposition(new QLineEdit(this)), _message(new QLabel(this)) {
    setWindowTitle(pf::localizedString("Guide"));
    setWindowModality(Qt::WindowModal);
    auto* orientation = new QHBoxLayout;
    const char* titles[] = {"Horizontal", "Vertical", "Angled"};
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
    connect(_type, &QButtonGroup::idToggled, this, [this] { showTypeFields(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(orientation);
    layout->addLayout(form);
    layout->addWidget(_message);
    layout->addWidget(buttons);
}

void GuideSheet::setContent(const QVariantMap& content, int context) {
    _context = context;
    if (QAbstractButton* button = _type->button(std::clamp(content.value("type").toInt(), 0, 2)))
        button->setChecked(true);
    _angle->setText(numberText(content.value("angle")));
    _xposition->setText(numberText(content.value("xposition")));
    _yposition->setText(numberText(content.value("yposition")));
    _message->clear();
    showTypeFields();
}

std::optional<QVariantMap> GuideSheet::content() const {
    const std::optional<double> angle = finiteNumber(*_angle);
    const std::optional<double> x = finiteNumber(*_xposition);
    const std::optional<double> y = finiteNumber(*_yposition);
    if (!angle || !x || !y)
        return std::nullopt;
    return QVariantMap{{"type", std::max(_type->checkedId(), 0)},
                       {"angle", float(*angle)},
                       {"xposition", float(*x)},
                       {"yposition", float(*y)}};
}

QString GuideSheet::message() const {
    return _message->text();
}

void GuideSheet::accept() {
    if (!content()) {
        _message->setText(pf::localizedString("Please enter a number."));
        return;
    }
    QDialog::accept();
}

// Each type reads only its own field.
void GuideSheet::showTypeFields() {
    const int type = _type->checkedId();
    _angle->setEnabled(type == 2);
    _xposition->setEnabled(type == 1);
    _yposition->setEnabled(type == 0);
}
