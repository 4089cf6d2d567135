// A 2-D affine transform in double precision with the platform's order of operations.
#pragma once

#include "platform/graphics/PointD.h"
#include "platform/graphics/Rect.h"
#include "platform/graphics/Size.h"

#include <optional>

class QTransform;

namespace pf {

// Maps (x, y) to (m11 x + m21 y + tX, m12 x + m22 y + tY). The modifiers act as the platform's
// do: `translate`, `rotate`, `scale` and `prepend` apply their step BEFORE the existing
// transform (in the transformed coordinate system), `append` applies its step AFTER it.
struct AffineTransform {
    double m11 = 1.0;
    double m12 = 0.0;
    double m21 = 0.0;
    double m22 = 1.0;
    double tX = 0.0;
    double tY = 0.0;

    constexpr AffineTransform() = default;
    constexpr AffineTransform(double m11_, double m12_, double m21_, double m22_, double tX_,
                              double tY_)
        : m11(m11_), m12(m12_), m21(m21_), m22(m22_), tX(tX_), tY(tY_) {}

    static constexpr AffineTransform identity() { return {}; }
    static constexpr AffineTransform translation(double x, double y) {
        return {1.0, 0.0, 0.0, 1.0, x, y};
    }
    static constexpr AffineTransform scaling(double sx, double sy) {
        return {sx, 0.0, 0.0, sy, 0.0, 0.0};
    }
    // Counter-clockwise in the y-up document space.
    static AffineTransform rotationByRadians(double radians);
    static AffineTransform rotationByDegrees(double degrees);

    void translate(double x, double y);
    void rotateByRadians(double radians);
    void rotateByDegrees(double degrees);
    void scale(double s) { scale(s, s); }
    void scale(double sx, double sy);
    // This becomes "first this, then `other`".
    void append(const AffineTransform& other);
    // This becomes "first `other`, then this".
    void prepend(const AffineTransform& other);

    // Inverts in place and returns true; a singular or non-finite transform is left unchanged
    // and gives false.
    bool invert();
    // The inverse, or nothing for a singular or non-finite transform.
    std::optional<AffineTransform> inverted() const;

    constexpr double determinant() const { return m11 * m22 - m12 * m21; }
    // True when the entries, the determinant and the inverse are all finite and the
    // determinant is not zero.
    bool isInvertible() const;
    // True when all six entries are finite.
    bool isFinite() const;
    constexpr bool isIdentity() const { return *this == AffineTransform{}; }

    constexpr PointD transformPoint(PointD p) const {
        return {m11 * p.x + m21 * p.y + tX, m12 * p.x + m22 * p.y + tY};
    }
    // Platform points: computed in double, rounded to float.
    constexpr Point transformPoint(Point p) const { return transformPoint(PointD(p)).toPoint(); }
    // A size is a vector: the translation does not apply.
    constexpr Size transformSize(Size s) const {
        const double w = m11 * s.width + m21 * s.height;
        const double h = m12 * s.width + m22 * s.height;
        return {static_cast<float>(w), static_cast<float>(h)};
    }
    // The origin mapped as a point and the size as a vector: not the bounding box of the mapped
    // corners, so under a rotation or a mirror the size may shrink or turn negative. Exact for
    // the axis-aligned scalings and translations that map between document and view.
    constexpr Rect transformRect(const Rect& r) const {
        return {transformPoint(r.origin), transformSize(r.size)};
    }

    QTransform toQTransform() const;
    static AffineTransform fromQTransform(const QTransform& transform);

    friend constexpr bool operator==(const AffineTransform&, const AffineTransform&) = default;
};

// The transform applying `first`, then `second`.
constexpr AffineTransform concatenated(const AffineTransform& first,
                                       const AffineTransform& second) {
    return {first.m11 * second.m11 + first.m12 * second.m21,
            first.m11 * second.m12 + first.m12 * second.m22,
            first.m21 * second.m11 + first.m22 * second.m21,
            first.m21 * second.m12 + first.m22 * second.m22,
            first.tX * second.m11 + first.tY * second.m21 + second.tX,
            first.tX * second.m12 + first.tY * second.m22 + second.tY};
}

} // namespace pf
