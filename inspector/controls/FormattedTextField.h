// A right-aligned text field that shows and reads one number through a number formatter.
#pragma once

#include "platform/services/NumberFormatter.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <memory>

namespace pw {

// The field keeps a number and shows it through its formatter. When the user ends an edit
// (Return or leaving the field) the text is read back: a reading becomes the value, is shown
// formatted and announced with valueEdited(); text the formatter refuses leaves the value as it
// was and shows it again, and the formatter's reason shows beside the field (textRefused()).
// The reason stays in a line of its own under the field, whichever window has the keys, until
// the field is typed into again or the panel is clicked.
class FormattedTextField : public QLineEdit {
    Q_OBJECT

public:
    double value() const { return _value; }
    // Shows `value`; announces nothing.
    void setValue(double value);

    pf::NumberFormatter& formatter() { return *_formatter; }
    const pf::NumberFormatter& formatter() const { return *_formatter; }

    // Reads the text as at the end of an edit; true when it became the value.
    bool commitText();
    // Tells the user beside the field why their text was not taken, and announces it.
    void showRefusal(const QString& reason);

Q_SIGNALS:
    // The user's text was read as `value` (which may equal the value before).
    void valueEdited(double value);
    // The user's text was refused for `reason`; the value stays.
    void textRefused(const QString& reason);

protected:
    FormattedTextField(std::unique_ptr<pf::NumberFormatter> formatter, QWidget* parent);
    // Shows the value again through the formatter, unless the user is in the middle of an edit.
    void refresh();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows `shown` unless it is shown already and the user is not editing.
    void showText(const QString& shown);
    void hideRefusal();

    std::unique_ptr<pf::NumberFormatter> _formatter;
    double _value = 0.0;
    QPointer<QLabel> _refusal; // in the field's window, over what lies under the field
};

} // namespace pw
