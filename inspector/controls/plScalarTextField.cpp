// Scalar fields.
#include "inspector/controls/plScalarTextField.h"

#include "model/units/plNumberFormatter.h"

namespace {

// Gives the base field a plain two-decimal formatter that sets no limits and, unlike the length
// field's, follows no unit.
std::unique_ptr<plNumberFormatter> scalarFormatter() {
    auto formatter = std::make_unique<plNumberFormatter>();
    formatter->setNumberStyle(pf::NumberFormatter::DecimalStyle);
    formatter->setFormat(QStringLiteral("##0.00"));
    formatter->setSuffix(QString());
    return formatter;
}

} // namespace

plScalarTextField::plScalarTextField(QWidget* parent)
    : FormattedTextField(scalarFormatter(), parent) {
    // A new field starts with a value of 0.
    setValue(0.0);
}
