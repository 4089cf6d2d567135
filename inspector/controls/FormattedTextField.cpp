// Fields that show and read numbers through a formatter.
#include "inspector/controls/FormattedTextField.h"

#include "platform/services/Localization.h"

#include <QApplication>
#include <QToolTip>

#include <algorithm>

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
    connect(this, &QLineEdit::textEdited, this, &FormattedTextField::hideRefusal);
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
        hideRefusal();
        Q_EMIT valueEdited(_value);
    } else {
        showRefusal(reason.isEmpty() ? pf::localizedString("Invalid number") : reason);
    }
    return read.has_value();
}

// A tooltip closes as soon as the keys leave the panel, before it is read: the reason is shown
// in a label of the window instead, in the tooltip's colours, as wide as its text.
void FormattedTextField::showRefusal(const QString& reason) {
    QWidget* panel = window();
    if (!_refusal) {
        _refusal = new QLabel(panel);
        _refusal->setAutoFillBackground(true);
        _refusal->setFrameShape(QFrame::Box);
        _refusal->setMargin(2);
        _refusal->setPalette(QToolTip::palette());
        _refusal->setFont(QToolTip::font());
    }
    _refusal->setText(reason);
    _refusal->adjustSize();
    QPoint at = mapTo(panel, rect().bottomLeft() + QPoint(0, 1));
    at.setX(std::clamp(at.x(), 0, std::max(0, panel->width() - _refusal->width())));
    _refusal->move(at);
    _refusal->raise();
    _refusal->show();
    qApp->installEventFilter(this);
    Q_EMIT textRefused(reason);
}

void FormattedTextField::hideRefusal() {
    qApp->removeEventFilter(this);
    if (_refusal)
        _refusal->hide();
}

// A click anywhere in the panel clears the message, which may lie over the control clicked.
bool FormattedTextField::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* widget = qobject_cast<const QWidget*>(watched);
        if (widget && widget->window() == window())
            hideRefusal();
    }
    return QLineEdit::eventFilter(watched, event);
}

void FormattedTextField::refresh() {
    if (!isModified())
        showText(_formatter->stringForObjectValue(_value));
}

} // namespace pw
