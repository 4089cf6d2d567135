// The one table of length units.
#include "model/units/LengthUnit.h"

#include "platform/services/Localization.h"

namespace pw {

// Two parallel switches turn a unit number into its size in points and its localised short name; a
// unit added to only one of them falls to the points default in the other.
double LengthUnit::pointsPerUnit(int unit) {
    switch (unit) {
    case Picas:
        return 12.0;
    case Inches:
        return 72.0;
    case Millimetres:
        // 72 points to the inch over 25.4 millimetres.
        return 2.83464567;
    case Centimetres:
        return 28.3464567;
    default:
        return 1.0;
    }
}

QString LengthUnit::abbreviation(int unit) {
    switch (unit) {
    case Picas:
        return pf::localizedString("p");
    case Inches:
        return pf::localizedString("in");
    case Millimetres:
        return pf::localizedString("mm");
    case Centimetres:
        return pf::localizedString("cm");
    default:
        return pf::localizedString("pt");
    }
}

} // namespace pw
