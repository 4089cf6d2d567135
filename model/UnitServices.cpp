// The model's record of the default unit, and the formatters' changer.
#include "model/UnitServices.h"

#include <utility>

namespace pw {

namespace {

struct DefaultUnit {
    int unit = UnitServices::Points;
    UnitServices::DefaultUnitChanger changer;
};

DefaultUnit& state() {
    static DefaultUnit instance;
    return instance;
}

} // namespace

void UnitServices::changeDefaultUnit(int unit) {
    state().unit = unit;
    if (state().changer)
        state().changer(unit);
}

int UnitServices::defaultUnit() {
    return state().unit;
}

void UnitServices::setDefaultUnitChanger(DefaultUnitChanger changer) {
    state().changer = std::move(changer);
}

} // namespace pw
