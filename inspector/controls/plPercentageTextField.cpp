// Percentage fields.
#include "inspector/controls/plPercentageTextField.h"

#include "model/units/plPercentageFormatter.h"

namespace {

// Builds a percentage formatter around limits given as fractions and hands it to the base field,
// whose value is a fraction too.
std::unique_ptr<plPercentageFormatter> percentageFormatter(double minimum, double maximum) {
    auto formatter = std::make_unique<plPercentageFormatter>();
    formatter->setPattern(QStringLiteral("0%;0%;-0%"));
    formatter->setMinimum(minimum);
    formatter->setMaximum(maximum);
    return formatter;
}

} // namespace

// The default limits are fractions: 1.0 stands for 100%, not 1%.
plPercentageTextField::plPercentageTextField(QWidget* parent)
    : plPercentageTextField(0.0, 1.0, parent) {}

plPercentageTextField::plPercentageTextField(double minimum, double maximum, QWidget* parent)
    : FormattedTextField(percentageFormatter(minimum, maximum), parent) {
    setValue(0.0);
}
