// plIntegerTextField: a whole number within limits.
#pragma once

#include "inspector/controls/FormattedTextField.h"

// A plNumberFormatter with the pattern "##0", decimal style, no suffix, and the limits given
// (0 to 100 when none are).
class plIntegerTextField : public pw::FormattedTextField {
    Q_OBJECT

public:
    explicit plIntegerTextField(QWidget* parent = nullptr);
    plIntegerTextField(double minimum, double maximum, QWidget* parent = nullptr);
};
