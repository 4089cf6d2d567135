// plPercentageTextField: a fraction shown and typed as a percentage.
#pragma once

#include "inspector/controls/FormattedTextField.h"

// A plPercentageFormatter with the pattern "0%;0%;-0%" and the limits given (0 to 1 when none
// are); the number style is left as it is. Typing 50 gives 0.5; text outside the limits is
// refused and the value kept.
class plPercentageTextField : public pw::FormattedTextField {
    Q_OBJECT

public:
    explicit plPercentageTextField(QWidget* parent = nullptr);
    plPercentageTextField(double minimum, double maximum, QWidget* parent = nullptr);
};
