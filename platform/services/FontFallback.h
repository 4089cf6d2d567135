// fontFamilyMatching: the installed family that stands in for a font family name.
#pragma once

#include <QString>

#include <initializer_list>
#include <utility>

typedef struct _FcPattern FcPattern;

namespace pf {

// fontconfig's pattern of the font it would use for the given properties (object names such as
// FC_FAMILY with their values; empty values are left out), after its substitutions; null when
// it has none. The caller destroys it.
FcPattern* fontconfigBestMatch(std::initializer_list<std::pair<const char*, QString>> properties);

// `family` itself when it is installed, else the family fontconfig matches it with (its aliases
// and substitutions, then the default sans-serif); an empty string only on a system without
// fonts. Main thread only.
QString fontFamilyMatching(const QString& family);

} // namespace pf
