// Length fields.
#include "inspector/controls/plNumberTextField.h"

#include "model/units/DefaultLengthUnit.h"
#include "model/units/plUnitFormatter.h"

namespace {

// Pairs a unit-aware formatter with a field that redraws its text whenever the process-wide length
// unit changes.
std::unique_ptr<plUnitFormatter> lengthFormatter() {
    auto formatter = std::make_unique<plUnitFormatter>();
    formatter->setNumberStyle(pf::NumberFormatter::DecimalStyle);
    formatter->setFormat(QStringLiteral("##0.00"));
    formatter->setSuffix(QString());
    return formatter;
}

} // namespace

plNumberTextField::plNumberTextField(QWidget* parent)
    : FormattedTextField(lengthFormatter(), parent) {
    // With the field as context, Qt drops the connection when the field is destroyed.
    connect(&pw::DefaultLengthUnit::instance(), &pw::DefaultLengthUnit::changed, this,
            [this] { refresh(); });
    setValue(0.0);
}

plUnitFormatter& plNumberTextField::unitFormatter() {
    // The cast is unchecked and relies on the constructor having installed a plUnitFormatter.
    return static_cast<plUnitFormatter&>(formatter());
}
