// Angle fields.
#include "inspector/controls/plAngleTextField.h"

#include "model/units/plNumberFormatter.h"

namespace {

// Sets up the number formatter that the field hands to its base class, which does the editing; the
// limits are part of the formatter, not of the field.
std::unique_ptr<plNumberFormatter> angleFormatter() {
    auto formatter = std::make_unique<plNumberFormatter>();
    formatter->setNumberStyle(pf::NumberFormatter::DecimalStyle);
    formatter->setFormat(QStringLiteral("###"));
    formatter->setSuffix(QStringLiteral("\u00B0"));
    formatter->setMinimum(0.0);
    formatter->setMaximum(360.0);
    return formatter;
}

} // namespace

plAngleTextField::plAngleTextField(QWidget* parent) : FormattedTextField(angleFormatter(), parent) {
    // Gives a new field a value at the lower limit.
    setValue(0.0);
}
