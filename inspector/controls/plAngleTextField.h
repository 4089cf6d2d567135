// plAngleTextField: an angle in whole degrees from 0 to 360.
#pragma once

#include "inspector/controls/FormattedTextField.h"

// A plNumberFormatter with the pattern "###", decimal style, the degree sign as suffix and the
// limits 0 and 360 (typing 400 gives 360, -5 gives 0).
class plAngleTextField : public pw::FormattedTextField {
    Q_OBJECT

public:
    explicit plAngleTextField(QWidget* parent = nullptr);
};
