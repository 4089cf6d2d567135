// Shape parameter values and their keys.
#include "model/plElementExtra.h"

// Gives five shape parameters a string key each and routes every change through changeValueForKey.
// A setter passes its key and the assignment as a callable, so the key there must match the
// table's spelling.
const kvPropertyTable& plElementExtra::properties() {
    using E = plElementExtra;
    // Built on the first call and shared by all instances, since it holds member pointers rather
    // than values.
    static const kvPropertyTable table{
        kvProperty<E>("roundRectRadius", &E::roundRectRadius, &E::setRoundRectRadius),
        kvProperty<E>("roundRectMaxRadius", &E::roundRectMaxRadius, &E::setRoundRectMaxRadius),
        kvProperty<E>("polygonSides", &E::polygonSides, &E::setPolygonSides),
        kvProperty<E>("starSides", &E::starSides, &E::setStarSides),
        kvProperty<E>("starInnerRadius", &E::starInnerRadius, &E::setStarInnerRadius),
    };
    return table;
}

// The radius is stored as given; it is not compared with _roundRectMaxRadius here.
void plElementExtra::setRoundRectRadius(float radius) {
    changeValueForKey(u"roundRectRadius", [&] { _roundRectRadius = radius; });
}

void plElementExtra::setRoundRectMaxRadius(float radius) {
    changeValueForKey(u"roundRectMaxRadius", [&] { _roundRectMaxRadius = radius; });
}

void plElementExtra::setPolygonSides(float sides) {
    changeValueForKey(u"polygonSides", [&] { _polygonSides = sides; });
}

void plElementExtra::setStarSides(float sides) {
    changeValueForKey(u"starSides", [&] { _starSides = sides; });
}

void plElementExtra::setStarInnerRadius(float radius) {
    changeValueForKey(u"starInnerRadius", [&] { _starInnerRadius = radius; });
}
