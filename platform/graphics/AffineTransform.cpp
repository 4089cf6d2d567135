// The transform's modifiers, inversion and conversion to Qt.
#include "platform/graphics/AffineTransform.h"

#include <QTransform>
#include <cmath>
#include <numbers>

namespace pf {

// Builds rotations, changes a transform in place, inverts it and converts it to and from Qt.
// Rotating, append and prepend go through concatenated(), while translate and scale update the
// entries directly, to the same effect as prepending the step. Both invert() and isInvertible()
// rest on inverted(), which gives nothing rather than a non-finite result.
AffineTransform AffineTransform::rotationByRadians(double radians) {
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    return {c, s, -s, c, 0.0, 0.0};
}

AffineTransform AffineTransform::rotationByDegrees(double degrees) {
    return rotationByRadians(degrees * std::numbers::pi / 180.0);
}

void AffineTransform::translate(double x, double y) {
    // The step passes through the existing linear part: after a scaling by 2, translating by (3,
    // 0) adds 6 to tX.
    tX += m11 * x + m21 * y;
    tY += m12 * x + m22 * y;
}

void AffineTransform::rotateByRadians(double radians) {
    prepend(rotationByRadians(radians));
}

void AffineTransform::rotateByDegrees(double degrees) {
    prepend(rotationByDegrees(degrees));
}

void AffineTransform::scale(double sx, double sy) {
    // tX and tY stay, as the scaling acts before the translation.
    m11 *= sx;
    m12 *= sx;
    m21 *= sy;
    m22 *= sy;
}

void AffineTransform::append(const AffineTransform& other) {
    *this = concatenated(*this, other);
}

void AffineTransform::prepend(const AffineTransform& other) {
    *this = concatenated(other, *this);
}

bool AffineTransform::isFinite() const {
    return std::isfinite(m11) && std::isfinite(m12) && std::isfinite(m21) && std::isfinite(m22) &&
           std::isfinite(tX) && std::isfinite(tY);
}

bool AffineTransform::isInvertible() const {
    return inverted().has_value();
}

std::optional<AffineTransform> AffineTransform::inverted() const {
    if (!isFinite())
        return std::nullopt;
    const double det = determinant();
    // The determinant overflows or underflows long before the entries do; either way the
    // inverse would carry infinities or NaNs.
    if (det == 0.0 || !std::isfinite(det))
        return std::nullopt;
    const double inv = 1.0 / det;
    const double a = m22 * inv;
    const double b = -m12 * inv;
    const double c = -m21 * inv;
    const double d = m11 * inv;
    // For a scaling by 2 with translation (3, 4), det is 4, a and d are 0.5 and the translation
    // becomes (-1.5, -2).
    const AffineTransform inverse{a, b, c, d, -(tX * a + tY * c), -(tX * b + tY * d)};
    // A tiny determinant can pass the test above and still make 1 / det overflow.
    if (!inverse.isFinite())
        return std::nullopt;
    return inverse;
}

bool AffineTransform::invert() {
    const auto inverse = inverted();
    if (!inverse)
        return false;
    *this = *inverse;
    return true;
}

QTransform AffineTransform::toQTransform() const {
    return QTransform(m11, m12, m21, m22, tX, tY);
}

AffineTransform AffineTransform::fromQTransform(const QTransform& transform) {
    // Keeps the affine entries only; a perspective part is dropped.
    return {transform.m11(), transform.m12(), transform.m21(),
            transform.m22(), transform.dx(),  transform.dy()};
}

} // namespace pf
