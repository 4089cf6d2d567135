// KVImageVectRep: tracing a layer's bitmap with potracelib and converting the result.
#include "import/tracing/KVImageVectRep.h"

#include <potracelib.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// The library allocates its parameters and states itself, so they must go back through its own
// free functions. Owning them this way releases them on each early return of a trace.
struct ParamDeleter {
    void operator()(potrace_param_t* param) const { potrace_param_free(param); }
};
struct StateDeleter {
    void operator()(potrace_state_t* state) const { potrace_state_free(state); }
};
using ParamPointer = std::unique_ptr<potrace_param_t, ParamDeleter>;
using StatePointer = std::unique_ptr<potrace_state_t, StateDeleter>;

// A side of the layer bitmap: the size truncated, or nothing when it cannot be one.
std::optional<int> bitmapSide(float side) {
    // The range is checked before the cast because converting a float that does not fit an int is
    // undefined. Zero passes, and a fraction is cut off: 12.7 gives 12.
    if (!std::isfinite(side) || side < 0.0f || side >= float(pw::TraceBitmap::MaxPixelCount))
        return std::nullopt;
    return int(side);
}

// The elements appendTracePath makes of the traced paths: for each with segments a move, one
// curve or two lines a segment, and a close.
int elementCount(const potrace_path_t* paths) {
    // Counted in 64 bits and capped at the largest int on return, so a huge trace cannot overflow.
    // A path of three corners and one curve counts 2 + 3 * 2 + 1 = 9.
    int64_t count = 0;
    for (const potrace_path_t* path = paths; path; path = path->next) {
        const potrace_curve_t& curve = path->curve;
        if (curve.n <= 0)
            continue;
        count += 2;
        for (int i = 0; i < curve.n; ++i)
            count += curve.tag[i] == POTRACE_CORNER ? 2 : 1;
    }
    return int(std::min<int64_t>(count, std::numeric_limits<int>::max()));
}

} // namespace

KVImageVectRep::TracingParameters KVImageVectRep::defaultParameters() {
    TracingParameters parameters;
    // If the library cannot allocate its defaults, the values in the struct's own initialisers
    // stand. The turd size is replaced afterwards in both cases.
    if (ParamPointer library{potrace_param_default()}) {
        parameters.turdSize = library->turdsize;
        parameters.turnPolicy = library->turnpolicy;
        parameters.alphaMax = library->alphamax;
        parameters.optimizeCurve = library->opticurve != 0;
        parameters.optimizeTolerance = library->opttolerance;
    }
    parameters.turdSize = 6;
    return parameters;
}

// Delegating first sets the value, levels and parameters even when no bitmap can be made. Both
// sides must be usable before anything is allocated.
KVImageVectRep::KVImageVectRep(pf::Size imageSize, unsigned pixelValue, unsigned levels)
    : KVImageVectRep(pixelValue, levels) {
    const std::optional<int> width = bitmapSide(imageSize.width);
    const std::optional<int> height = bitmapSide(imageSize.height);
    if (width && height)
        _bits = pw::TraceBitmap::allocate(*width, *height);
}

KVImageVectRep::KVImageVectRep(unsigned pixelValue, unsigned levels)
    : _levels(levels), _pixelValue(pixelValue), _mytrPrms(defaultParameters()) {}

KVImageVectRep::KVImageVectRep(KVImageVectRep&&) noexcept = default;
KVImageVectRep& KVImageVectRep::operator=(KVImageVectRep&&) noexcept = default;
KVImageVectRep::~KVImageVectRep() = default;

pf::Color KVImageVectRep::colour() const {
    if (_colour)
        return *_colour;
    const float white = _levels == 0 ? 0.0f : float(_pixelValue) / float(_levels);
    return pf::Color::gray(white);
}

// The transform is applied to each point while the outlines are built, so outlines already traced
// would stay in the old space if they were kept.
void KVImageVectRep::setOutlineTransform(const pf::AffineTransform& transform) {
    _outlineTransform = transform;
    _vectorData.reset();
}

void KVImageVectRep::setTurdSize(int turdSize) {
    _mytrPrms.turdSize = turdSize;
    _vectorData.reset();
}

void KVImageVectRep::setTurnPolicy(int turnPolicy) {
    _mytrPrms.turnPolicy = turnPolicy;
    _vectorData.reset();
}

void KVImageVectRep::setAlphaMax(double alphaMax) {
    _mytrPrms.alphaMax = alphaMax;
    _vectorData.reset();
}

void KVImageVectRep::setOptimizeCurve(bool optimizeCurve) {
    _mytrPrms.optimizeCurve = optimizeCurve;
    _vectorData.reset();
}

void KVImageVectRep::setOptimizeTolerance(double optimizeTolerance) {
    _mytrPrms.optimizeTolerance = optimizeTolerance;
    _vectorData.reset();
}

void KVImageVectRep::setTracingParameters(const QVariantMap* parameters) {
    if (!parameters) {
        _mytrPrms = defaultParameters();
        _vectorData.reset();
        return;
    }
    // Going through the setters drops the traced outlines for each key present; a dictionary with
    // none of the keys leaves them in place. A value that QVariant cannot convert arrives as 0 or
    // false, not as the default.
    if (parameters->contains(TurdSizeKey))
        setTurdSize(parameters->value(TurdSizeKey).toInt());
    if (parameters->contains(TurnPolicyKey))
        setTurnPolicy(parameters->value(TurnPolicyKey).toInt());
    if (parameters->contains(AlphaMaxKey))
        setAlphaMax(parameters->value(AlphaMaxKey).toDouble());
    if (parameters->contains(OptimizeCurveKey))
        setOptimizeCurve(parameters->value(OptimizeCurveKey).toBool());
    if (parameters->contains(OptimizeToleranceKey))
        setOptimizeTolerance(parameters->value(OptimizeToleranceKey).toDouble());
}

QVariantMap KVImageVectRep::tracingParameters() const {
    return {
        {TurdSizeKey, _mytrPrms.turdSize},
        {TurnPolicyKey, _mytrPrms.turnPolicy},
        {AlphaMaxKey, _mytrPrms.alphaMax},
        {OptimizeCurveKey, _mytrPrms.optimizeCurve},
        {OptimizeToleranceKey, _mytrPrms.optimizeTolerance},
    };
}

// Traces the bitmap once and answers later calls from _vectorData. That member is assigned only
// after a whole trace has been converted, so a failure on the way leaves it empty.
const KVBezierPath* KVImageVectRep::vectorPath() {
    if (_vectorData)
        return &*_vectorData;
    if (!_bits)
        return nullptr;

    ParamPointer param{potrace_param_default()};
    if (!param)
        return nullptr;
    // Starting from the library's own defaults matters: fields not assigned here, such as its
    // progress callback, keep valid values.
    param->turdsize = _mytrPrms.turdSize;
    param->turnpolicy = _mytrPrms.turnPolicy;
    param->alphamax = _mytrPrms.alphaMax;
    param->opticurve = _mytrPrms.optimizeCurve ? 1 : 0;
    param->opttolerance = _mytrPrms.optimizeTolerance;

    // The library's bitmap struct only borrows the layer's words, which stay owned by _bits and
    // must outlive the trace. The row stride is given in words, not bytes.
    potrace_bitmap_t bitmap{_bits->width(), _bits->height(), _bits->wordsPerRow(), _bits->words()};
    const StatePointer myTrcRes{potrace_trace(param.get(), &bitmap)};
    // A state can come back from an interrupted trace too, so its status has to be checked as well
    // as the pointer. An empty path list means that no outline was found.
    if (!myTrcRes || myTrcRes->status != POTRACE_STATUS_OK || !myTrcRes->plist)
        return nullptr;

    KVBezierPath traced;
    traced.setWindingRule(KVEvenOddWindingRule);
    // Reserving the exact element count up front avoids regrowing the path while a large trace is
    // appended.
    traced.reserveElements(elementCount(myTrcRes->plist));
    for (const potrace_path_t* path = myTrcRes->plist; path; path = path->next)
        appendTracePath(traced, *path);
    _vectorData = std::move(traced);
    return &*_vectorData;
}

std::optional<KVBezierPath> KVImageVectRep::takeVectorPath() {
    if (!vectorPath())
        return std::nullopt;
    // Moving from an optional leaves it holding a moved-from value. Without the reset below, the
    // next vectorPath() would take that for a finished trace and return it.
    std::optional<KVBezierPath> taken = std::move(_vectorData);
    _vectorData.reset();
    return taken;
}

// In potrace's curves c[2] is a segment's end point. A corner has its vertex in c[1] and leaves
// c[0] unused; a curve has its two control points in c[0] and c[1].
void KVImageVectRep::appendTracePath(KVBezierPath& traced, const potrace_path_s& path) const {
    const potrace_curve_t& curve = path.curve;
    if (curve.n <= 0)
        return;
    const auto point = [this](const potrace_dpoint_t& p) {
        // The mapping is done in double precision and the point is converted only afterwards, so
        // rounding happens once.
        return _outlineTransform.transformPoint(pf::PointD(p.x, p.y)).toPoint();
    };
    // Each segment starts where the one before it ends; the first where the last ends.
    const auto start = [&](int i) { return point(curve.c[i > 0 ? i - 1 : curve.n - 1][2]); };

    // The curve is closed, so this one point, the end of the last segment, begins both the forward
    // and the backward run.
    traced.moveToPoint(start(0));
    if (path.sign == '-') {
        // A hole runs backwards, built reversed in place rather than reversed after: each
        // segment from its end back to its start, a curve with its control points swapped.
        for (int i = curve.n - 1; i >= 0; --i) {
            // With two segments, A to B and B to A, the run starts at A; i = 1 leads back to B and
            // i = 0 back to A. A corner still passes through its vertex, between its end and its
            // start.
            const potrace_dpoint_t* c = curve.c[i];
            if (curve.tag[i] == POTRACE_CORNER) {
                traced.lineToPoint(point(c[1]));
                traced.lineToPoint(start(i));
            } else {
                traced.curveToPoint(start(i), point(c[1]), point(c[0]));
            }
        }
    } else {
        for (int i = 0; i < curve.n; ++i) {
            const potrace_dpoint_t* c = curve.c[i];
            if (curve.tag[i] == POTRACE_CORNER) {
                traced.lineToPoint(point(c[1]));
                traced.lineToPoint(point(c[2]));
            } else {
                // The path's curve call takes the end point first, then the two control points,
                // unlike the order in c.
                traced.curveToPoint(point(c[2]), point(c[0]), point(c[1]));
            }
        }
    }
    // The last segment has already returned to the starting point; closing marks the subpath as
    // closed.
    traced.closePath();
}
