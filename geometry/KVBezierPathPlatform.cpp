// KVBezierPath: the platform path and its cache, drawing, containment, bounds, transforms.
#include "geometry/KVBezierPath.h"

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/DrawablePath.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/PlatformPath.h"

namespace {

// Replays KVBezierPath building operations from platform path elements.
class BuildingSink final : public pf::PathSink {
public:
    // Holds a reference, so the target path must outlive the sink.
    explicit BuildingSink(KVBezierPath& path) : _path(path) {}
    void moveTo(pf::PointD point) override { _path.moveToPoint(point.toPoint()); }
    void lineTo(pf::PointD point) override { _path.lineToPoint(point.toPoint()); }
    // The end point comes first here and in curveToPoint, while a stored curve element keeps it
    // last, in points[2] after the two control points.
    void curveTo(pf::PointD end, pf::PointD controlPoint1, pf::PointD controlPoint2) override {
        _path.curveToPoint(end.toPoint(), controlPoint1.toPoint(), controlPoint2.toPoint());
    }
    void closePath() override { _path.closePath(); }

private:
    KVBezierPath& _path;
};

} // namespace

// Copies element by element, with no replay through the building operations, and takes over the
// platform path's winding rule. bezierPathWithCGPath is the route that replays instead.
KVBezierPath::KVBezierPath(const pf::PlatformPath& path) {
    const std::vector<pf::PathElement>& elements = path.elements();
    _pathElements.reserve(elements.size());
    for (const pf::PathElement& element : elements) {
        // The cast relies on both element enumerations giving the same kind the same number;
        // reordering either one would silently turn one kind into another. nsbezierPath depends on
        // this in the opposite direction.
        KVPathElement converted{static_cast<KVPathElementType>(element.type), {}};
        for (size_t i = 0; i < 3; ++i)
            converted.points[i] = element.points[i].toPoint();
        appendElement(converted);
    }
    _windingRule = path.windingRule() == pf::WindingRule::NonZero ? KVNonZeroWindingRule
                                                                  : KVEvenOddWindingRule;
}

KVBezierPath KVBezierPath::bezierPathFromNSBezierPath(const pf::PlatformPath& path) {
    return KVBezierPath(path);
}

// Only the elements are replayed: the winding rule of the argument is not carried over, so a
// caller that needs a particular rule sets it on the result, as bezierPathFromStrokePath does.
KVBezierPath KVBezierPath::bezierPathWithCGPath(const pf::PlatformPath& path) {
    KVBezierPath result;
    BuildingSink sink(result);
    path.replay(sink);
    return result;
}

pf::PlatformPath KVBezierPath::nsbezierPath() const {
    pf::PlatformPath path;
    for (const KVPathElement& element : _pathElements) {
        // The platform path refuses a line or curve without a current point, while this path
        // (read from a damaged file, say) may start with one: such a subpath starts at the
        // origin, as this path's own current point and walkers assume.
        const bool draws = element.type == KVLineToElement || element.type == KVCurveToElement;
        // A path holding only a line to (5, 5) comes out as a move to (0, 0) and that line, so the
        // platform path can have one element more than this one.
        if (draws && path.isEmpty())
            path.moveTo({0.0, 0.0});
        pf::PathElement converted{static_cast<pf::PathElementType>(element.type), {}};
        for (size_t i = 0; i < 3; ++i)
            converted.points[i] = element.points[i];
        path.appendElement(converted);
    }
    path.setWindingRule(pf::windingRuleFromCode(static_cast<int>(_windingRule)));
    return path;
}

namespace {

// Counts the scopes open on this thread, so nested scopes work and drawing on other threads is
// unaffected. A scope must end on the thread that began it.
thread_local int transientDrawingScopes = 0;

// Fixes the rule to non-zero so that the drawable path does not depend on _windingRule; fill and
// addClip pass the real rule with each call.
pf::PlatformPath drawnPath(const KVBezierPath& path) {
    pf::PlatformPath drawn = path.nsbezierPath();
    drawn.setWindingRule(pf::WindingRule::NonZero);
    return drawn;
}

} // namespace

KVBezierPath::TransientDrawingScope::TransientDrawingScope() {
    ++transientDrawingScopes;
}

KVBezierPath::TransientDrawingScope::~TransientDrawingScope() {
    --transientDrawingScopes;
}

void KVBezierPath::buildCGPath() const {
    _pathRef = std::make_shared<const pf::DrawablePath>(drawnPath(*this));
}

// An existing cache is used even inside a transient scope. Without one, a scope makes the drawable
// path a temporary that dies when the call returns, so draw must not keep a reference to it.
template <class Draw> void KVBezierPath::drawWith(Draw&& draw) const {
    if (_pathRef || transientDrawingScopes == 0)
        draw(drawablePath());
    else
        draw(pf::DrawablePath(drawnPath(*this)));
}

// Builds the cache on first use, whether or not a transient scope is open. The reference is good
// only until the cache is replaced or dropped.
const pf::DrawablePath& KVBezierPath::drawablePath() const& {
    if (!_pathRef)
        buildCGPath();
    return *_pathRef;
}

// Shared ownership keeps the returned path alive after this object changes or rebuilds its cache.
std::shared_ptr<const pf::DrawablePath> KVBezierPath::sharedDrawablePath() const {
    if (!_pathRef)
        buildCGPath();
    return _pathRef;
}

const StrokeJoins& KVBezierPath::strokeJoins() const {
    // Computed once and then reused, so it must be dropped whenever the elements change. The
    // leading :: reaches the free function, which this member's name would otherwise hide.
    if (!_strokeJoins)
        _strokeJoins = ::strokeJoins(_pathElements);
    return *_strokeJoins;
}

const pf::PlatformPath& KVBezierPath::cachedPath() const& {
    return drawablePath().platformPath();
}

void KVBezierPath::fill(pf::GraphicsContext& context) const {
    const pf::WindingRule rule =
        _windingRule == KVNonZeroWindingRule ? pf::WindingRule::NonZero : pf::WindingRule::EvenOdd;
    drawWith([&](const pf::DrawablePath& path) { context.fillPath(path, rule); });
}

void KVBezierPath::addClip(pf::GraphicsContext& context) const {
    const pf::WindingRule rule =
        _windingRule == KVNonZeroWindingRule ? pf::WindingRule::NonZero : pf::WindingRule::EvenOdd;
    drawWith([&](const pf::DrawablePath& path) { context.clip(path, rule); });
}

void KVBezierPath::stroke(pf::GraphicsContext& context) const {
    drawWith([&](const pf::DrawablePath& path) { context.strokePath(path); });
}

bool KVBezierPath::containsPoint(pf::Point point) const {
    // Checked first, so that a path with NaN coordinates never gets as far as building the cache
    // here.
    if (isNan())
        return false;
    const pf::PlatformPath& path = cachedPath();
    if (path.isEmpty())
        return false;
    // The platform test treats every open subpath as closed, as a fill does.
    return path.containsPoint(point, pf::windingRuleFromCode(static_cast<int>(_windingRule)));
}

pf::Rect KVBezierPath::bounds() const {
    return cachedPath().bounds();
}

// The round trip goes through the copying constructor, so the result takes its winding rule from
// the reversed platform path.
KVBezierPath KVBezierPath::bezierPathByReversingPath() const {
    return KVBezierPath(nsbezierPath().reversed());
}

void KVBezierPath::transformUsingAffineTransform(const pf::AffineTransform& transform) {
    for (KVPathElement& element : _pathElements) {
        switch (element.type) {
        case KVMoveToElement:
        case KVLineToElement:
            element.points[0] = transform.transformPoint(element.points[0]);
            break;
        case KVCurveToElement:
            // An affine map of a cubic is the cubic through the mapped control points, so moving
            // all three points is exact and needs no subdivision.
            for (pf::Point& point : element.points)
                point = transform.transformPoint(point);
            break;
        case KVClosePathElement:
            break;
        }
    }
    // Whatever was cached came from the old coordinates; without this, drawing, bounds and hit
    // tests would go on using them.
    invalidateCache();
}
