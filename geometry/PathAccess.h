// One element view and one set of building calls over both path classes, for shared templates.
#pragma once

#include "geometry/KVBezierPath.h"
#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/PlatformPath.h"

namespace pw {

template <class Path> struct PathAccess;

// KVBezierPath: single-precision points; moveTo merges a move directly after a move.
template <> struct PathAccess<KVBezierPath> {
    using Point = pf::Point;
    // Arithmetic on new points runs in the precision the path stores.
    using Scalar = float;

    static int count(const KVBezierPath& path) { return path.elementCount(); }
    // `index` must lie in 0..count-1; the element kinds share their integers with the platform's.
    static KVPathElementType type(const KVBezierPath& path, int index) {
        return path.elements()[static_cast<size_t>(index)].type;
    }
    // Move and line: point 0; curve: control point 1, control point 2, end point.
    static Point point(const KVBezierPath& path, int index, int which) {
        return path.elements()[static_cast<size_t>(index)].points[static_cast<size_t>(which)];
    }

    static void moveTo(KVBezierPath& path, Point point) { path.moveToPoint(point); }
    static void lineTo(KVBezierPath& path, Point point) { path.lineToPoint(point); }
    static void curveTo(KVBezierPath& path, Point end, Point controlPoint1, Point controlPoint2) {
        path.curveToPoint(end, controlPoint1, controlPoint2);
    }
    static void closePath(KVBezierPath& path) { path.closePath(); }

    static KVBezierPath reversed(const KVBezierPath& path) {
        return path.bezierPathByReversingPath();
    }
    static void transform(KVBezierPath& path, const pf::AffineTransform& transform) {
        path.transformUsingAffineTransform(transform);
    }
};

// The platform path: double-precision points; consecutive move-tos stay separate elements, and a
// line or curve on an empty path throws std::logic_error.
template <> struct PathAccess<pf::PlatformPath> {
    using Point = pf::PointD;
    using Scalar = double;

    static int count(const pf::PlatformPath& path) { return path.elementCount(); }
    static KVPathElementType type(const pf::PlatformPath& path, int index) {
        return static_cast<KVPathElementType>(path.elementAt(index).type);
    }
    static Point point(const pf::PlatformPath& path, int index, int which) {
        return path.elementAt(index).points[static_cast<size_t>(which)];
    }

    static void moveTo(pf::PlatformPath& path, Point point) { path.moveTo(point); }
    static void lineTo(pf::PlatformPath& path, Point point) { path.lineTo(point); }
    static void curveTo(pf::PlatformPath& path, Point end, Point controlPoint1,
                        Point controlPoint2) {
        path.curveTo(end, controlPoint1, controlPoint2);
    }
    static void closePath(pf::PlatformPath& path) { path.closePath(); }

    static pf::PlatformPath reversed(const pf::PlatformPath& path) { return path.reversed(); }
    static void transform(pf::PlatformPath& path, const pf::AffineTransform& transform) {
        path.transform(transform);
    }
};

// Appends element `index` of `from` to `to` as it is, through `to`'s own building calls. Element
// types outside move, line, curve and close are skipped.
template <class Path> void appendPathElement(Path& to, const Path& from, int index) {
    using Access = PathAccess<Path>;
    switch (Access::type(from, index)) {
    case KVMoveToElement:
        Access::moveTo(to, Access::point(from, index, 0));
        break;
    case KVLineToElement:
        Access::lineTo(to, Access::point(from, index, 0));
        break;
    case KVCurveToElement:
        Access::curveTo(to, Access::point(from, index, 2), Access::point(from, index, 0),
                        Access::point(from, index, 1));
        break;
    case KVClosePathElement:
        Access::closePath(to);
        break;
    }
}

} // namespace pw
