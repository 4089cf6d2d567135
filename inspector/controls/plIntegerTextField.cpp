// Integer fields.
#include "inspector/controls/plIntegerTextField.h"

#include "model/units/plNumberFormatter.h"

namespace {

// Builds a whole-number formatter around the caller's limits and hands it to the base field, so
// that fields with different ranges share one setup.
std::unique_ptr<plNumberFormatter> integerFormatter(double minimum, double maximum) {
    auto formatter = std::make_unique<plNumberFormatter>();
    formatter->setNumberStyle(pf::NumberFormatter::DecimalStyle);
    formatter->setFormat(QStringLiteral("##0"));
    formatter->setSuffix(QString());
    formatter->setMinimum(minimum);
    formatter->setMaximum(maximum);
    return formatter;
}

} // namespace

// Delegates, so the default range goes through the same construction as a chosen one.
plIntegerTextField::plIntegerTextField(QWidget* parent) : plIntegerTextField(0.0, 100.0, parent) {}

plIntegerTextField::plIntegerTextField(double minimum, double maximum, QWidget* parent)
    : FormattedTextField(integerFormatter(minimum, maximum), parent) {
    setValue(0.0);
}
