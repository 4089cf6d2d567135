// Scopes that set the process-wide default unit or the default locale for one test and put
// the previous one back.
#pragma once

#include "model/units/plUnitFormatter.h"

#include <QLocale>

namespace pwtest {

class DefaultUnitScope {
public:
    explicit DefaultUnitScope(int unit) : _previous(plUnitFormatter::defaultUnit()) {
        plUnitFormatter::changeDefaultUnit(unit);
    }
    ~DefaultUnitScope() { plUnitFormatter::changeDefaultUnit(_previous); }

private:
    int _previous;
};

class LocaleScope {
public:
    explicit LocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(_previous); }

private:
    QLocale _previous;
};

} // namespace pwtest
