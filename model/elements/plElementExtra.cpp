// Shape parameter values and their keys.
#include "model/elements/plElementExtra.h"

#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"

#include <cmath>

// Holds five shape parameters as plain floats and moves them between property table, setters and
// archive. The setters hand any value to storeValue without a range check, and the shapes limit or
// replace unusable numbers when they build their outlines. Loading is stricter: each number passes
// decodeFiniteFloat before its setter, and the first bad one ends construction with an exception.
const pw::PropertyTable& plElementExtra::properties() {
    using E = plElementExtra;
    static const pw::PropertyTable table{
        pw::property<E>("roundRectRadius", &E::roundRectRadius, &E::setRoundRectRadius),
        pw::property<E>("roundRectMaxRadius", &E::roundRectMaxRadius, &E::setRoundRectMaxRadius),
        pw::property<E>("polygonSides", &E::polygonSides, &E::setPolygonSides),
        pw::property<E>("starSides", &E::starSides, &E::setStarSides),
        pw::property<E>("starInnerRadius", &E::starInnerRadius, &E::setStarInnerRadius),
    };
    return table;
}

void plElementExtra::setRoundRectRadius(float radius) {
    storeValue(u"roundRectRadius", _roundRectRadius, radius);
}

void plElementExtra::setRoundRectMaxRadius(float radius) {
    storeValue(u"roundRectMaxRadius", _roundRectMaxRadius, radius);
}

void plElementExtra::setPolygonSides(float sides) {
    storeValue(u"polygonSides", _polygonSides, sides);
}

void plElementExtra::setStarSides(float sides) {
    storeValue(u"starSides", _starSides, sides);
}

void plElementExtra::setStarInnerRadius(float radius) {
    storeValue(u"starInnerRadius", _starInnerRadius, radius);
}

namespace {

// Shapes build their outlines from these numbers: a damaged archive must not hand them infinity
// or NaN (a side count of NaN has no integer).
float decodeFiniteFloat(pf::KeyedUnarchiver& coder, const char* key) {
    const float value = coder.decodeFloatForKey(key);
    // Zero, negative and fractional values pass, as they are finite. A PolygonSides of -2
    // therefore loads, and the polygon later raises it to 3 sides.
    if (!std::isfinite(value))
        throw pf::ArchiveError(std::string("key \"") + key +
                               "\" of plElementExtra: not a finite number");
    return value;
}

} // namespace

plElementExtra::plElementExtra(pf::KeyedUnarchiver& coder) {
    setRoundRectRadius(decodeFiniteFloat(coder, "RoundRectRadius"));
    setRoundRectMaxRadius(decodeFiniteFloat(coder, "RoundRectMaxRadius"));
    setPolygonSides(decodeFiniteFloat(coder, "PolygonSides"));
    setStarSides(decodeFiniteFloat(coder, "StarSides"));
    setStarInnerRadius(decodeFiniteFloat(coder, "StarInnerRadius"));
}

// These keys must match the constructor's letter for letter: a misspelt one would not fail on
// loading but read as 0, turning a five-pointed star into one of 2 points.
void plElementExtra::encodeWithCoder(pf::KeyedArchiver& coder) const {
    coder.encodeFloat(_roundRectRadius, "RoundRectRadius");
    coder.encodeFloat(_roundRectMaxRadius, "RoundRectMaxRadius");
    coder.encodeFloat(_polygonSides, "PolygonSides");
    coder.encodeFloat(_starSides, "StarSides");
    coder.encodeFloat(_starInnerRadius, "StarInnerRadius");
}
