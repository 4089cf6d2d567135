// fontFamilyMatching: the installed family that stands in for a font family name.
#pragma once

#include <QString>

namespace pf {

// `family` itself when it is installed, else the family fontconfig matches it with (its aliases
// and substitutions, then the default sans-serif); an empty string only on a system without
// fonts. Main thread only.
QString fontFamilyMatching(const QString& family);

} // namespace pf
