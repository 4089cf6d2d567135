// The graphics context's path: built in device space, then handed to cairo within the range
// its fixed-point coordinates can hold. Geometry beyond that range is clipped away first: an
// area by Sutherland-Hodgman against the range's box (which keeps every winding number
// inside it), an outline by cutting each segment to the box.
#include "platform/graphics/GraphicsContext.h"

#include "platform/graphics/CairoInterop.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pf {

namespace {

constexpr double DeviceLimit = GraphicsContext::DeviceLimit;
// Flatness in device pixels for subpaths that must be clipped.
constexpr double ClipFlatness = 0.25;

bool finitePoint(PointD p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

bool insideLimit(PointD p) {
    return std::fabs(p.x) <= DeviceLimit && std::fabs(p.y) <= DeviceLimit;
}

int pointCount(PathElementType type) {
    return type == PathElementType::CurveTo ? 3 : type == PathElementType::ClosePath ? 0 : 1;
}

// One side of the limit box: keeps points with sign * coordinate <= DeviceLimit.
struct BoxEdge {
    bool vertical; // clips x
    double sign;
    bool inside(PointD p) const { return sign * (vertical ? p.x : p.y) <= DeviceLimit; }
    PointD cross(PointD a, PointD b) const {
        const double limit = sign * DeviceLimit;
        const double t = vertical ? (limit - a.x) / (b.x - a.x) : (limit - a.y) / (b.y - a.y);
        return vertical ? PointD{limit, a.y + t * (b.y - a.y)}
                        : PointD{a.x + t * (b.x - a.x), limit};
    }
};
constexpr BoxEdge BoxEdges[] = {{true, 1.0}, {true, -1.0}, {false, 1.0}, {false, -1.0}};

std::vector<PointD> clipPolygon(std::vector<PointD> polygon) {
    for (const BoxEdge& edge : BoxEdges) {
        if (polygon.empty())
            break;
        std::vector<PointD> out;
        out.reserve(polygon.size() + 4);
        PointD previous = polygon.back();
        for (const PointD& current : polygon) {
            if (edge.inside(current)) {
                if (!edge.inside(previous))
                    out.push_back(edge.cross(previous, current));
                out.push_back(current);
            } else if (edge.inside(previous)) {
                out.push_back(edge.cross(previous, current));
            }
            previous = current;
        }
        polygon = std::move(out);
    }
    return polygon;
}

// Liang-Barsky: the part of segment a-b inside the box, as parameters t0 <= t1; false when none.
bool clipSegment(PointD a, PointD b, double& t0, double& t1) {
    t0 = 0.0;
    t1 = 1.0;
    const double d[2] = {b.x - a.x, b.y - a.y};
    const double start[2] = {a.x, a.y};
    for (int axis = 0; axis < 2; ++axis) {
        for (double sign : {1.0, -1.0}) {
            const double p = sign * d[axis];
            const double q = DeviceLimit - sign * start[axis];
            if (p == 0.0) {
                if (q < 0.0)
                    return false;
                continue;
            }
            const double t = q / p;
            if (p < 0.0)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
        }
    }
    return t0 <= t1;
}

void emitPolygon(PathSink& sink, const std::vector<PointD>& polygon) {
    if (polygon.size() < 2)
        return;
    sink.moveTo(polygon[0]);
    for (size_t i = 1; i < polygon.size(); ++i)
        sink.lineTo(polygon[i]);
    sink.closePath();
}

// Emits the visible runs of a polyline; a closed ring is first turned to start outside the
// box so that every visible run keeps its joins.
void emitPolyline(PathSink& sink, std::vector<PointD> points, bool closed) {
    if (closed) {
        for (size_t i = 0; i < points.size(); ++i) {
            if (!insideLimit(points[i])) {
                std::rotate(points.begin(), points.begin() + static_cast<ptrdiff_t>(i),
                            points.end());
                break;
            }
        }
        points.push_back(points.front());
    }
    bool penDown = false;
    for (size_t i = 1; i < points.size(); ++i) {
        const PointD a = points[i - 1], b = points[i];
        double t0, t1;
        if (!clipSegment(a, b, t0, t1)) {
            penDown = false;
            continue;
        }
        if (!penDown || t0 > 0.0)
            sink.moveTo({a.x + t0 * (b.x - a.x), a.y + t0 * (b.y - a.y)});
        sink.lineTo({a.x + t1 * (b.x - a.x), a.y + t1 * (b.y - a.y)});
        penDown = t1 >= 1.0;
    }
}

// Emits one subpath of device-space elements.
void emitSubpath(PathSink& sink, std::span<const PathElement> elements, bool forOutline) {
    bool fits = true;
    for (const PathElement& e : elements) {
        for (int k = 0; k < pointCount(e.type) && fits; ++k)
            fits = insideLimit(e.points[static_cast<size_t>(k)]);
    }
    if (fits) {
        PlatformPath::replayElements(elements, sink);
        return;
    }
    PlatformPath subpath;
    for (const PathElement& e : elements)
        subpath.appendElement(e);
    std::vector<PointD> points;
    bool closed = false;
    const PlatformPath flat = subpath.flattened(ClipFlatness);
    for (const PathElement& e : flat.elements()) {
        if (e.type == PathElementType::ClosePath)
            closed = true;
        else
            points.push_back(e.points[0]);
    }
    if (forOutline)
        emitPolyline(sink, std::move(points), closed);
    else
        emitPolygon(sink, clipPolygon(std::move(points)));
}

} // namespace

void GraphicsContext::beginPath() {
    _heldPathId = 0;
    _path.removeAllPoints();
    cairo_new_path(_cr.get());
}

void GraphicsContext::addPath(const PlatformPath& path) {
    const AffineTransform ctm = getCTM();
    const auto& elements = path.elements();
    size_t begin = 0;
    while (begin < elements.size()) {
        size_t end = begin + 1;
        while (end < elements.size() && elements[end].type != PathElementType::MoveTo)
            ++end;
        // A subpath with a coordinate that is, or maps to, no number is left out whole.
        std::vector<PathElement> mapped(elements.begin() + static_cast<ptrdiff_t>(begin),
                                        elements.begin() + static_cast<ptrdiff_t>(end));
        bool finite = mapped.front().type == PathElementType::MoveTo;
        for (PathElement& e : mapped) {
            for (int k = 0; k < pointCount(e.type); ++k) {
                PointD& p = e.points[static_cast<size_t>(k)];
                finite = finite && finitePoint(p);
                p = ctm.transformPoint(p);
                finite = finite && finitePoint(p);
            }
        }
        if (finite) {
            for (const PathElement& e : mapped)
                _path.appendElement(e);
        }
        begin = end;
    }
}

void GraphicsContext::addRect(const Rect& rect) {
    addPath(PlatformPath::rect(rect));
}

void GraphicsContext::emitPath(PathUse use) {
    _heldPathId = 0;
    cairo_new_path(_cr.get());
    // The points are in device space already. Only the transform is set aside: a save would
    // copy the clip for every path.
    cairo_matrix_t user;
    cairo_get_matrix(_cr.get(), &user);
    cairo_identity_matrix(_cr.get());
    CairoPathSink sink(_cr.get());
    const std::span<const PathElement> elements = _path.elements();
    size_t begin = 0;
    while (begin < elements.size()) {
        size_t end = begin + 1;
        while (end < elements.size() && elements[end].type != PathElementType::MoveTo)
            ++end;
        emitSubpath(sink, elements.subspan(begin, end - begin), use == PathUse::Outline);
        begin = end;
    }
    cairo_set_matrix(_cr.get(), &user);
    _path.removeAllPoints();
}

bool GraphicsContext::emitDrawablePath(const DrawablePath& path) {
    if (!path.fitsWithin(getCTM(), DeviceLimit))
        return false;
    _heldPathId = 0;
    _path.removeAllPoints();
    cairo_new_path(_cr.get());
    path.appendTo(_cr.get());
    return true;
}

bool GraphicsContext::penFitsDevice() const {
    const AffineTransform ctm = getCTM();
    // The longer axis of the pen's ellipse: the transform's largest singular value.
    const double scale = std::max(std::hypot(ctm.m11, ctm.m12), std::hypot(ctm.m21, ctm.m22));
    return state().lineWidth * scale <= DeviceLimit / 8.0;
}

} // namespace pf
