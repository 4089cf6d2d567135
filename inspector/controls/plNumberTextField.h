// plNumberTextField: a length field, in points, shown in the process-wide unit.
#pragma once

#include "inspector/controls/FormattedTextField.h"

class plUnitFormatter;

// A plUnitFormatter with the pattern "##0.00", decimal style and no limits. The shown unit
// follows every change of the default unit at once.
class plNumberTextField : public pw::FormattedTextField {
    Q_OBJECT

public:
    explicit plNumberTextField(QWidget* parent = nullptr);

    plUnitFormatter& unitFormatter();
};
