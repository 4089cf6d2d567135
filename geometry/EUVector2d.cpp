// Vector length, normalisation, rotation and the angle between two vectors.
#include "geometry/EUVector2d.h"

#include "geometry/EUResultCodes.h"

#include <cmath>
#include <numbers>

// Measures, normalises and rotates vectors and finds the angle between two of them. Operations
// that need a direction test for an exactly zero length before dividing; the angle then answers 0,
// the others a code with the vector unchanged.
double EUVector2d::length() const {
    return std::sqrt(_x * _x + _y * _y);
}

int EUVector2d::normalize() {
    const double l = length();
    if (l == 0.0)
        return kEUZeroVector;
    _x /= l;
    _y /= l;
    return kEUSuccess;
}

int EUVector2d::setDirection(const EUPoint2d& a, const EUPoint2d& b) {
    EUVector2d direction(b, a);
    // Normalised in a local copy, so equal points leave this vector untouched.
    if (direction.normalize() != kEUSuccess)
        return kEUZeroVector;
    *this = direction;
    return kEUSuccess;
}

void EUVector2d::rotate(double angle, int direction) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double x = _x;
    const double y = _y;
    // Every direction value other than clockwise turns counter-clockwise; (1, 0) turned clockwise
    // by pi/2 becomes (0, -1).
    if (direction == kEURotateClockwise)
        set(x * c + y * s, y * c - x * s);
    else
        set(x * c - y * s, x * s + y * c);
}

void EUVector2d::rotateCCW(double angle) {
    rotate(angle, kEUAngleCounterClockwise);
}

double EUVector2d::angle(const EUVector2d& a, const EUVector2d& b, int mode) {
    const double n = a.length() * b.length();
    if (n == 0.0)
        return 0.0;
    const double k = dot(a, b) / n;
    const double s = cross(a, b);
    // acos loses precision near +-1 and asin near its own end: use whichever is better
    // conditioned for this cosine.
    double result;
    if (std::fabs(k) < 0.707) {
        result = std::acos(k);
    } else {
        result = std::asin(std::fabs(s) / n);
        // The arcsine of the absolute sine covers only 0 to pi/2, so an obtuse angle is mirrored
        // about pi/2.
        if (k < 0.0)
            result = std::numbers::pi - result;
    }
    // The sign of the cross product picks the side. From (1, 0) to (0, -1) it is -1, giving 3 pi/2
    // counter-clockwise and pi/2 clockwise; other modes keep the unsigned angle.
    if (mode == kEUAngleCounterClockwise && s < 0.0)
        result = 2.0 * std::numbers::pi - result;
    else if (mode == kEUAngleClockwise && s > 0.0)
        result = 2.0 * std::numbers::pi - result;
    return result;
}
