// A vector of the plane in double precision, and the arithmetic between points and vectors.
#pragma once

#include "geometry/EUPoint2d.h"

// Modes of EUVector2d::angle.
constexpr int kEUAngleUnsigned = 0;
constexpr int kEUAngleCounterClockwise = 1;
constexpr int kEUAngleClockwise = 2;
// Direction code of EUVector2d::rotate that turns clockwise; any other code turns
// counter-clockwise.
constexpr int kEURotateClockwise = 2;

// A displacement in the caller's coordinates. Starts as the zero vector.
class EUVector2d {
public:
    double _x = 0.0;
    double _y = 0.0;

    constexpr EUVector2d() = default;
    constexpr EUVector2d(double x, double y) : _x(x), _y(y) {}
    // The vector to the point from the origin.
    constexpr explicit EUVector2d(const EUPoint2d& p) : _x(p._x), _y(p._y) {}
    // The vector a - b (from b to a).
    constexpr EUVector2d(const EUPoint2d& a, const EUPoint2d& b)
        : _x(a._x - b._x), _y(a._y - b._y) {}

    constexpr void set(double x, double y) {
        _x = x;
        _y = y;
    }
    constexpr void setX(double x) { _x = x; }
    constexpr void setY(double y) { _y = y; }
    constexpr double x() const { return _x; }
    constexpr double y() const { return _y; }
    constexpr double& x() { return _x; }
    constexpr double& y() { return _y; }

    // this += other, coordinate by coordinate.
    constexpr EUVector2d& euAddXY(const EUVector2d& other) {
        _x += other._x;
        _y += other._y;
        return *this;
    }
    constexpr EUVector2d& euAddXY(const EUPoint2d& other) {
        _x += other._x;
        _y += other._y;
        return *this;
    }

    // sqrt(x^2 + y^2).
    double length() const;
    // Makes this a unit vector: kEUSuccess; kEUZeroVector and unchanged when the length is
    // exactly 0.
    int normalize();
    // The unit vector from a to b: kEUSuccess; kEUZeroVector and this unchanged when the points
    // are equal.
    int setDirection(const EUPoint2d& a, const EUPoint2d& b);
    constexpr void scale(double factor) {
        _x *= factor;
        _y *= factor;
    }
    constexpr void setXAxis() { set(1.0, 0.0); }
    constexpr void setYAxis() { set(0.0, 1.0); }
    // Turns by the angle (radians): clockwise for kEURotateClockwise, else counter-clockwise.
    void rotate(double angle, int direction);
    // Turns counter-clockwise by the angle (radians).
    void rotateCCW(double angle);

    static constexpr double dot(const EUVector2d& a, const EUVector2d& b) {
        return a._x * b._x + a._y * b._y;
    }
    // a.x b.y - a.y b.x: positive when b lies counter-clockwise of a.
    static constexpr double cross(const EUVector2d& a, const EUVector2d& b) {
        return a._x * b._y - a._y * b._x;
    }
    // The angle from a to b in radians. kEUAngleUnsigned: in [0, pi]; kEUAngleCounterClockwise:
    // counter-clockwise in [0, 2 pi); kEUAngleClockwise: clockwise in [0, 2 pi). 0 when either
    // vector has length 0.
    static double angle(const EUVector2d& a, const EUVector2d& b, int mode);

    friend constexpr bool operator==(const EUVector2d&, const EUVector2d&) = default;
};

constexpr EUPoint2d::EUPoint2d(const EUVector2d& v) : _x(v._x), _y(v._y) {}

constexpr EUPoint2d& EUPoint2d::addScaled(const EUVector2d& v, double s) {
    _x += s * v._x;
    _y += s * v._y;
    return *this;
}

constexpr EUPoint2d& EUPoint2d::euAddXY(const EUPoint2d& other) {
    _x += other._x;
    _y += other._y;
    return *this;
}

constexpr EUPoint2d& EUPoint2d::euAddXY(const EUVector2d& other) {
    _x += other._x;
    _y += other._y;
    return *this;
}

constexpr EUVector2d operator-(const EUPoint2d& a, const EUPoint2d& b) {
    return EUVector2d(a, b);
}
constexpr EUPoint2d operator+(const EUPoint2d& p, const EUVector2d& v) {
    return {p._x + v._x, p._y + v._y};
}
constexpr EUPoint2d operator-(const EUPoint2d& p, const EUVector2d& v) {
    return {p._x - v._x, p._y - v._y};
}
constexpr EUVector2d operator+(const EUVector2d& a, const EUVector2d& b) {
    return {a._x + b._x, a._y + b._y};
}
constexpr EUVector2d operator-(const EUVector2d& a, const EUVector2d& b) {
    return {a._x - b._x, a._y - b._y};
}
constexpr EUVector2d operator*(double s, const EUVector2d& v) {
    return {s * v._x, s * v._y};
}
constexpr EUVector2d operator*(const EUVector2d& v, double s) {
    return {s * v._x, s * v._y};
}
constexpr EUVector2d operator/(const EUVector2d& v, double s) {
    return {v._x / s, v._y / s};
}

// a + b.
constexpr EUPoint2d euSumPoint(const EUPoint2d& a, const EUVector2d& b) {
    return a + b;
}
// s * p, coordinate by coordinate.
constexpr EUPoint2d euScaledPoint(double s, const EUPoint2d& p) {
    return {s * p._x, s * p._y};
}
constexpr EUVector2d euScaledPoint(double s, const EUVector2d& p) {
    return s * p;
}
// output = p + t * v.
constexpr void euPointPlusScaledVector(const EUPoint2d& p, const EUVector2d& v, double t,
                                       EUPoint2d& output) {
    output.set(p._x + t * v._x, p._y + t * v._y);
}
