// Fields that show and read numbers through a formatter.
#include "inspector/controls/FormattedTextField.h"

#include "platform/services/Localization.h"

#include <QToolTip>

namespace pw {

FormattedTextField::FormattedTextField(std::unique_ptr<pf::NumberFormatter> formatter,
                                       QWidget* parent)
    : QLineEdit(parent), _formatter(std::move(formatter)) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Only typed text is read back: reading the shown, rounded text would change the value.
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (isModified())
            commitText();
    });
}

void FormattedTextField::setValue(double value) {
    _value = value;
    showText(_formatter->stringForObjectValue(_value));
}

// Setting a line edit's text lays it out again and repaints it, and loses the cursor and the
// selection: text already shown and not being edited is left alone.
void FormattedTextField::showText(const QString& shown) {
    if (isModified() || text() != shown)
        setText(shown);
}

bool FormattedTextField::commitText() {
    QString reason;
    const std::optional<double> read = _formatter->getObjectValue(text(), &reason);
    if (read)
        _value = *read;
    setText(_formatter->stringForObjectValue(_value));
    if (read) {
        Q_EMIT valueEdited(_value);
    } else {
        showRefusal(reason.isEmpty() ? pf::localizedString("Invalid number") : reason);
    }
    return read.has_value();
}

void FormattedTextField::showRefusal(const QString& reason) {
    QToolTip::showText(mapToGlobal(rect().bottomLeft()), reason, this);
    Q_EMIT textRefused(reason);
}

void FormattedTextField::refresh() {
    if (!isModified())
        showText(_formatter->stringForObjectValue(_value));
}

} // namespace pw
