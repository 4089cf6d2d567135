// The process-wide length unit and its change signal.
#include "model/units/DefaultLengthUnit.h"

namespace pw {

DefaultLengthUnit& DefaultLengthUnit::instance() {
    static DefaultLengthUnit unit;
    return unit;
}

void DefaultLengthUnit::setUnit(int unit) {
    if (unit == _unit)
        return;
    _unit = unit;
    Q_EMIT changed(unit);
}

} // namespace pw
