// plScalarTextField: a plain number with two decimals.
#pragma once

#include "inspector/controls/FormattedTextField.h"

// A plNumberFormatter with the pattern "##0.00", decimal style, no suffix and no limits.
class plScalarTextField : public pw::FormattedTextField {
    Q_OBJECT

public:
    explicit plScalarTextField(QWidget* parent = nullptr);
};
