// The graphics context over cairo: state, transform, paths, colours, blend modes, gradients,
// images and transparency layers. Shadows are in GraphicsContextShadow.cpp.
#include "platform/graphics/GraphicsContext.h"

#include "platform/graphics/CairoInterop.h"
#include "platform/graphics/DeferredImagePattern.h"
#include "platform/graphics/PdfPictureStandIns.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PlatformPath.h"

#include <algorithm>
#include <cmath>

namespace pf {

namespace {

bool finite(double v) {
    return std::isfinite(v);
}
bool finite(PointD p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

double clamp01(double v) {
    return v >= 0.0 ? (v <= 1.0 ? v : 1.0) : 0.0;
} // NaN gives 0

cairo_operator_t cairoOperator(BlendMode mode) {
    switch (mode) {
    case BlendMode::Normal:
        return CAIRO_OPERATOR_OVER;
    case BlendMode::Multiply:
        return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::Screen:
        return CAIRO_OPERATOR_SCREEN;
    case BlendMode::Overlay:
        return CAIRO_OPERATOR_OVERLAY;
    case BlendMode::Darken:
        return CAIRO_OPERATOR_DARKEN;
    case BlendMode::Lighten:
        return CAIRO_OPERATOR_LIGHTEN;
    case BlendMode::ColorDodge:
        return CAIRO_OPERATOR_COLOR_DODGE;
    case BlendMode::ColorBurn:
        return CAIRO_OPERATOR_COLOR_BURN;
    case BlendMode::SoftLight:
        return CAIRO_OPERATOR_SOFT_LIGHT;
    case BlendMode::HardLight:
        return CAIRO_OPERATOR_HARD_LIGHT;
    case BlendMode::Difference:
        return CAIRO_OPERATOR_DIFFERENCE;
    case BlendMode::Exclusion:
        return CAIRO_OPERATOR_EXCLUSION;
    case BlendMode::Hue:
        return CAIRO_OPERATOR_HSL_HUE;
    case BlendMode::Saturation:
        return CAIRO_OPERATOR_HSL_SATURATION;
    case BlendMode::Color:
        return CAIRO_OPERATOR_HSL_COLOR;
    case BlendMode::Luminosity:
        return CAIRO_OPERATOR_HSL_LUMINOSITY;
    }
    return CAIRO_OPERATOR_OVER;
}

cairo_fill_rule_t cairoFillRule(WindingRule rule) {
    return rule == WindingRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
}

cairo_line_cap_t cairoCap(LineCap cap) {
    switch (cap) {
    case LineCap::Round:
        return CAIRO_LINE_CAP_ROUND;
    case LineCap::Square:
        return CAIRO_LINE_CAP_SQUARE;
    case LineCap::Butt:
        break;
    }
    return CAIRO_LINE_CAP_BUTT;
}

cairo_line_join_t cairoJoin(LineJoin join) {
    switch (join) {
    case LineJoin::Round:
        return CAIRO_LINE_JOIN_ROUND;
    case LineJoin::Bevel:
        return CAIRO_LINE_JOIN_BEVEL;
    case LineJoin::Miter:
        break;
    }
    return CAIRO_LINE_JOIN_MITER;
}

// Transforms cairo computes with safely: each axis scaled by between a millionth and a
// million device pixels per unit (the singular values), translations within a billion pixels.
// Nothing drawn beyond these shows anyway, and cairo's pattern arithmetic fails past them.
bool isDrawableTransform(const AffineTransform& t) {
    constexpr double MinScale = 1e-6, MaxScale = 1e6, MaxTranslation = 1e9;
    if (!t.isFinite() || std::fabs(t.tX) > MaxTranslation || std::fabs(t.tY) > MaxTranslation)
        return false;
    const double a = t.m11 * t.m11 + t.m12 * t.m12;
    const double b = t.m11 * t.m21 + t.m12 * t.m22;
    const double c = t.m21 * t.m21 + t.m22 * t.m22;
    const double mean = (a + c) / 2.0;
    const double spread = std::hypot((a - c) / 2.0, b);
    const double largest = std::sqrt(mean + spread);
    const double smallest = std::fabs(t.determinant()) / largest;
    return largest <= MaxScale && smallest >= MinScale;
}

// cairo samples a surface through pixman, whose transform from device pixels to the surface's
// holds its entries in 16.16 fixed point: a surface shrunk past 32768 of its pixels a device pixel
// (a sliver under a near-singular transform) cannot be sampled, and the failure sticks to the
// context once anything paints it unclipped, as a shadow's mask does. Such a sliver shows nothing;
// the largest image cairo holds still draws down to a single pixel.
bool isSampleableSurfaceTransform(const AffineTransform& surfaceToDevice) {
    constexpr double Limit = 32768.0;
    const std::optional<AffineTransform> deviceToSurface = surfaceToDevice.inverted();
    return deviceToSurface && std::fabs(deviceToSurface->m11) < Limit &&
           std::fabs(deviceToSurface->m12) < Limit && std::fabs(deviceToSurface->m21) < Limit &&
           std::fabs(deviceToSurface->m22) < Limit;
}

} // namespace

thread_local GraphicsContext* GraphicsContext::_current = nullptr;

GraphicsContext* GraphicsContext::current() {
    return _current;
}

GraphicsContext::GraphicsContext(cairo_t* cr) : _cr(cairoReference(cr)) {
    _states.emplace_back();
}

GraphicsContext::~GraphicsContext() {
    unwind();
}

void GraphicsContext::unwind() {
    while (!_layers.empty())
        endTransparencyLayer();
    while (_states.size() > 1)
        restoreGState();
}

void GraphicsContext::continueOnSurface(cairo_surface_t* target) {
    unwind();
    _heldPathId = 0;
    CairoContextHandle next(cairo_create(target));
    cairo_matrix_t matrix;
    cairo_get_matrix(_cr.get(), &matrix);
    cairo_set_matrix(next.get(), &matrix);
    cairo_set_antialias(next.get(), cairo_get_antialias(_cr.get()));
    cairo_set_tolerance(next.get(), cairo_get_tolerance(_cr.get()));
    _cr = std::move(next);
}

bool GraphicsContext::isValid() const {
    return cairo_status(_cr.get()) == CAIRO_STATUS_SUCCESS &&
           cairo_surface_status(cairo_get_target(_cr.get())) == CAIRO_STATUS_SUCCESS;
}

// --- State ---

void GraphicsContext::saveGState() {
    _heldPathId = 0;
    _states.push_back(_states.back());
    _states.back().cairoSaved = false;
    _states.back().transformBefore.reset();
}

void GraphicsContext::restoreGState() {
    const size_t floor = _layers.empty() ? 1 : _layers.back().stateDepth;
    if (_states.size() <= floor)
        return;
    popState();
}

void GraphicsContext::popState() {
    _heldPathId = 0;
    const State& level = state();
    if (level.cairoSaved)
        cairo_restore(_cr.get());
    // After the restore: a save made after the change brings back the changed transform.
    if (level.transformBefore) {
        const cairo_matrix_t matrix = toCairoMatrix(*level.transformBefore);
        cairo_set_matrix(_cr.get(), &matrix);
    }
    _states.pop_back();
}

// Most levels only change colours and pens, which every drawing call hands cairo anyway; cairo
// copies its clip at each save, so its state is saved only by a level that changes it.
void GraphicsContext::saveCairoState() {
    if (_states.size() > 1 && !state().cairoSaved) {
        cairo_save(_cr.get());
        state().cairoSaved = true;
    }
}

// --- Transform ---

void GraphicsContext::concatCTM(const AffineTransform& transform) {
    // Most elements are drawn in place: nothing to save or set then.
    if (transform.isIdentity())
        return;
    // Compose here and check the product: cairo fails on a singular matrix for good, and
    // overflows computing with matrices near singular or vast.
    const AffineTransform product = concatenated(transform, getCTM());
    if (!transform.isInvertible() || !isDrawableTransform(product))
        return;
    setLevelTransform(product);
}

void GraphicsContext::setLevelTransform(const AffineTransform& transform) {
    const cairo_matrix_t matrix = toCairoMatrix(transform);
    // Most levels change only the transform (an element's own): setting it back costs less
    // than saving and restoring all of cairo's state for it.
    State& level = state();
    if (_states.size() > 1 && !level.cairoSaved && !level.transformBefore)
        level.transformBefore = getCTM();
    cairo_set_matrix(_cr.get(), &matrix);
    _heldPathId = 0;
}

void GraphicsContext::translateCTM(double tx, double ty) {
    concatCTM(AffineTransform::translation(tx, ty));
}

void GraphicsContext::scaleCTM(double sx, double sy) {
    concatCTM(AffineTransform::scaling(sx, sy));
}

void GraphicsContext::rotateCTM(double radians) {
    if (!finite(radians))
        return;
    concatCTM(AffineTransform::rotationByRadians(radians));
}

AffineTransform GraphicsContext::getCTM() const {
    cairo_matrix_t matrix;
    cairo_get_matrix(_cr.get(), &matrix);
    return affineTransformFromCairoMatrix(matrix);
}

// --- Path ---

void GraphicsContext::fillPath() {
    fillCurrentPath(WindingRule::NonZero);
}

void GraphicsContext::eoFillPath() {
    fillCurrentPath(WindingRule::EvenOdd);
}

void GraphicsContext::strokePath() {
    strokeCurrentPath();
}

void GraphicsContext::clip() {
    clipCurrentPath(WindingRule::NonZero);
}

void GraphicsContext::eoClip() {
    clipCurrentPath(WindingRule::EvenOdd);
}

void GraphicsContext::setSourceColor(const Color& color, double alpha) {
    cairo_set_source_rgba(_cr.get(), clamp01(color.red), clamp01(color.green), clamp01(color.blue),
                          clamp01(color.alpha) * alpha);
}

namespace {

// cairo's PDF writer takes a blend mode it set once for still in force after it restores the
// page state to change the clip ("Q q"), and leaves it out of the next drawing of the same mode,
// which then shows plain. Painting a clear pixel in the normal mode within the clip makes it
// write the mode again for the drawing that follows. The pixel is a device pixel whatever the
// transform: under a near-singular one it would be a sliver that cannot be sampled once a
// layer's shadow rasterises what the layer holds, and the page would fail.
void restatePdfBlendMode(cairo_t* cr) {
    if (!drawsIntoPdf(cr))
        return;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    if (!(x1 > x0 && y1 > y0))
        return;
    double x = (x0 + x1) / 2.0, y = (y0 + y1) / 2.0;
    cairo_user_to_device(cr, &x, &y);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_source_surface(cr, clearPixel(), x, y);
    cairo_paint(cr);
    cairo_restore(cr);
}

} // namespace

void GraphicsContext::applyOperator() {
    const cairo_operator_t op = cairoOperator(state().blendMode);
    if (op != CAIRO_OPERATOR_OVER)
        restatePdfBlendMode(_cr.get());
    cairo_set_operator(_cr.get(), op);
}

void GraphicsContext::applyPen(cairo_t* cr) const {
    const State& pen = state();
    if (pen.lineWidth > 0.0)
        cairo_set_line_width(cr, pen.lineWidth);
    cairo_set_line_cap(cr, cairoCap(pen.lineCap));
    cairo_set_line_join(cr, cairoJoin(pen.lineJoin));
    cairo_set_miter_limit(cr, pen.miterLimit);
    cairo_set_dash(cr, pen.dash.data(), static_cast<int>(pen.dash.size()), pen.dashPhase);
}

void GraphicsContext::fillCurrentPath(WindingRule windingRule) {
    emitPath(PathUse::Area);
    fillEmittedPath(windingRule);
}

void GraphicsContext::fillEmittedPath(WindingRule windingRule, bool keepPath) {
    const cairo_fill_rule_t rule = cairoFillRule(windingRule);
    cairo_set_fill_rule(_cr.get(), rule);
    const bool shadow = shadowActive();
    if (shadow || !_layers.empty()) {
        double x0, y0, x1, y1;
        cairo_fill_extents(_cr.get(), &x0, &y0, &x1, &y1);
        const DeviceBox box = userBoxToDevice(x0, y0, x1, y1);
        noteInk(box);
        if (shadow) {
            const CairoPathHandle path(cairo_copy_path(_cr.get()));
            const double coverage = clamp01(state().fillColor.alpha);
            drawShadow(box, [&](cairo_t* mask) {
                cairo_append_path(mask, path.get());
                cairo_set_fill_rule(mask, rule);
                cairo_set_antialias(mask, cairo_get_antialias(_cr.get()));
                cairo_set_source_rgba(mask, 0, 0, 0, coverage);
                cairo_fill(mask);
            });
        }
    }
    setSourceColor(state().fillColor, state().alpha);
    applyOperator();
    ++_drawCount;
    if (keepPath) {
        cairo_fill_preserve(_cr.get());
        return;
    }
    _heldPathId = 0;
    cairo_fill(_cr.get());
}

void GraphicsContext::strokeCurrentPath() {
    emitPath(PathUse::Outline);
    strokeEmittedPath();
}

void GraphicsContext::strokeEmittedPath() {
    _heldPathId = 0; // the stroke consumes it
    const bool hairline = state().lineWidth == 0.0;
    if (!hairline && !penFitsDevice()) {
        cairo_new_path(_cr.get());
        return;
    }
    applyPen(_cr.get());
    // Stroke a hairline in device space: the path is already stored in device coordinates,
    // so changing the matrix now changes only the pen.
    auto strokeWith = [hairline](cairo_t* cr) {
        if (!hairline) {
            cairo_stroke(cr);
            return;
        }
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
        cairo_restore(cr);
    };
    const bool shadow = shadowActive();
    if (shadow || !_layers.empty()) {
        double x0, y0, x1, y1;
        if (hairline)
            cairo_path_extents(_cr.get(), &x0, &y0, &x1, &y1);
        else
            cairo_stroke_extents(_cr.get(), &x0, &y0, &x1, &y1);
        DeviceBox box = userBoxToDevice(x0, y0, x1, y1);
        if (hairline)
            box = {box.x0 - 1.0, box.y0 - 1.0, box.x1 + 1.0, box.y1 + 1.0};
        noteInk(box);
        if (shadow) {
            const CairoPathHandle path(cairo_copy_path(_cr.get()));
            const double coverage = clamp01(state().strokeColor.alpha);
            drawShadow(box, [&](cairo_t* mask) {
                cairo_append_path(mask, path.get());
                applyPen(mask);
                cairo_set_antialias(mask, cairo_get_antialias(_cr.get()));
                cairo_set_source_rgba(mask, 0, 0, 0, coverage);
                strokeWith(mask);
            });
        }
    }
    setSourceColor(state().strokeColor, state().alpha);
    applyOperator();
    ++_drawCount;
    strokeWith(_cr.get());
}

void GraphicsContext::clipCurrentPath(WindingRule rule) {
    emitPath(PathUse::Area);
    clipEmittedPath(rule);
}

void GraphicsContext::clipEmittedPath(WindingRule rule) {
    _heldPathId = 0;
    cairo_set_fill_rule(_cr.get(), cairoFillRule(rule));
    saveCairoState();
    cairo_clip(_cr.get());
}

void GraphicsContext::fill(const PlatformPath& path) {
    beginPath();
    addPath(path);
    fillCurrentPath(path.windingRule());
}

void GraphicsContext::stroke(const PlatformPath& path) {
    saveGState();
    setLineWidth(path.lineWidth());
    setLineCap(path.lineCapStyle());
    setLineJoin(path.lineJoinStyle());
    setMiterLimit(path.miterLimit());
    setLineDash(path.lineDashPhase(), path.lineDash());
    beginPath();
    addPath(path);
    strokeCurrentPath();
    restoreGState();
}

void GraphicsContext::addClip(const PlatformPath& path) {
    beginPath();
    addPath(path);
    clipCurrentPath(path.windingRule());
}

void GraphicsContext::fillRect(const Rect& rect) {
    beginPath();
    addRect(rect);
    fillPath();
}

void GraphicsContext::strokeRect(const Rect& rect) {
    beginPath();
    addRect(rect);
    strokePath();
}

void GraphicsContext::clipToRect(const Rect& rect) {
    beginPath();
    addRect(rect);
    clip();
}

void GraphicsContext::strokePath(const PlatformPath& path) {
    beginPath();
    addPath(path);
    strokeCurrentPath();
}

void GraphicsContext::fillPath(const DrawablePath& path, WindingRule rule) {
    if (emitDrawablePath(path)) {
        fillEmittedPath(rule, true);
        _heldPathId = path.id();
        return;
    }
    beginPath();
    addPath(path.platformPath());
    fillCurrentPath(rule);
}

void GraphicsContext::strokePath(const DrawablePath& path) {
    if (_heldPathId == path.id() || emitDrawablePath(path)) {
        strokeEmittedPath();
        return;
    }
    strokePath(path.platformPath());
}

namespace {

// How much a transform that keeps a round pen round scales it (it scales all ways alike,
// perhaps turning or mirroring); nothing for one that stretches or shears.
std::optional<double> roundPenScale(const AffineTransform& t) {
    const double scale = std::sqrt(std::fabs(t.determinant()));
    const double slack = 1e-9 * scale;
    const bool turns = std::fabs(t.m11 - t.m22) <= slack && std::fabs(t.m12 + t.m21) <= slack;
    const bool mirrors = std::fabs(t.m11 + t.m22) <= slack && std::fabs(t.m12 - t.m21) <= slack;
    if (!(scale > 0.0) || !std::isfinite(scale) || !(turns || mirrors))
        return std::nullopt;
    return scale;
}

} // namespace

void GraphicsContext::drawPlainPath(const PlainPathDrawing& drawing) {
    if (_plainRun && drawMappedPlainPath(drawing))
        return;
    saveGState();
    if (_plainRun)
        setLevelTransform(*_plainRun);
    concatCTM(drawing.transform);
    setAlpha(drawing.alpha);
    if (drawing.fill) {
        setFillColor(*drawing.fill);
        fillPath(*drawing.path, drawing.rule);
    }
    if (const std::optional<SolidPen>& pen = drawing.stroke) {
        setLineWidth(pen->width);
        setLineDash(0.0, {});
        setLineCap(pen->cap);
        setLineJoin(pen->join);
        setStrokeColor(pen->color);
        strokePath(*drawing.path);
    }
    restoreGState();
}

bool GraphicsContext::drawMappedPlainPath(const PlainPathDrawing& drawing) {
    // As concatCTM would place it; a transform it would refuse is left to it.
    const AffineTransform placed = concatenated(drawing.transform, *_plainRun);
    if (!drawing.transform.isIdentity() &&
        (!drawing.transform.isInvertible() || !isDrawableTransform(placed)))
        return false;
    const std::optional<double> penScale = roundPenScale(placed);
    if (!penScale || !drawing.path->fitsWithin(placed, DeviceLimit))
        return false;
    saveGState();
    setAlpha(drawing.alpha);
    _path.removeAllPoints();
    cairo_new_path(_cr.get());
    drawing.path->appendMappedTo(_cr.get(), placed);
    if (drawing.fill) {
        setFillColor(*drawing.fill);
        fillEmittedPath(drawing.rule, true);
    }
    if (const std::optional<SolidPen>& pen = drawing.stroke) {
        setLineWidth(pen->width * *penScale);
        setLineDash(0.0, {});
        setLineCap(pen->cap);
        setLineJoin(pen->join);
        setStrokeColor(pen->color);
        strokeEmittedPath();
    }
    cairo_new_path(_cr.get());
    restoreGState();
    return true;
}

GraphicsContext::PlainPathRun::PlainPathRun(GraphicsContext& context) : _context(context) {
    _context.saveGState();
    _context._plainRun = _context.getCTM();
    _context.setLevelTransform(AffineTransform());
}

GraphicsContext::PlainPathRun::~PlainPathRun() {
    _context._plainRun.reset();
    _context.restoreGState();
}

void GraphicsContext::clip(const DrawablePath& path, WindingRule rule) {
    if (emitDrawablePath(path)) {
        clipEmittedPath(rule);
        return;
    }
    beginPath();
    addPath(path.platformPath());
    clipCurrentPath(rule);
}

bool GraphicsContext::pathContainsPoint(const PlatformPath& path, PointD point) const {
    return path.containsPoint(point);
}

bool GraphicsContext::pathContainsPoint(const PlatformPath& path, PointD point,
                                        PathDrawingMode mode) {
    const bool evenOdd = mode == PathDrawingMode::EOFill || mode == PathDrawingMode::EOFillStroke;
    const bool fills = mode != PathDrawingMode::Stroke;
    const bool strokes = mode == PathDrawingMode::Stroke || mode == PathDrawingMode::FillStroke ||
                         mode == PathDrawingMode::EOFillStroke;
    if (fills && path.containsPoint(point, evenOdd ? WindingRule::EvenOdd : WindingRule::NonZero))
        return true;
    if (!strokes || !std::isfinite(point.x) || !std::isfinite(point.y))
        return false;
    // cairo answers stroke containment for its current path: lend it this path, then take
    // the caller's back.
    PlatformPath saved = std::move(_path);
    _path = PlatformPath();
    addPath(path);
    emitPath(PathUse::Outline);
    _path = std::move(saved);
    applyPen(_cr.get());
    bool inside = false;
    if (state().lineWidth == 0.0) {
        cairo_save(_cr.get());
        cairo_user_to_device(_cr.get(), &point.x, &point.y);
        cairo_identity_matrix(_cr.get());
        cairo_set_line_width(_cr.get(), 1.0);
        inside = cairo_in_stroke(_cr.get(), point.x, point.y);
        cairo_restore(_cr.get());
    } else if (penFitsDevice()) {
        inside = cairo_in_stroke(_cr.get(), point.x, point.y);
    }
    cairo_new_path(_cr.get());
    return inside;
}

// --- Line settings ---

void GraphicsContext::setLineWidth(double width) {
    if (!finite(width) || width < 0.0)
        return;
    state().lineWidth = width;
}

double GraphicsContext::lineWidth() const {
    return state().lineWidth;
}

void GraphicsContext::setLineCap(LineCap cap) {
    state().lineCap = cap;
}

LineCap GraphicsContext::lineCap() const {
    return state().lineCap;
}

void GraphicsContext::setLineJoin(LineJoin join) {
    state().lineJoin = join;
}

LineJoin GraphicsContext::lineJoin() const {
    return state().lineJoin;
}

void GraphicsContext::setMiterLimit(double limit) {
    if (finite(limit) && limit >= 1.0)
        state().miterLimit = limit;
}

double GraphicsContext::miterLimit() const {
    return state().miterLimit;
}

void GraphicsContext::setLineDash(double phase, std::span<const double> lengths) {
    // cairo enters its error state for a bad dash: only a valid one is kept.
    State& pen = state();
    if (!PlatformPath::isValidDash(lengths)) {
        pen.dash.clear();
        pen.dashPhase = 0.0;
        return;
    }
    pen.dash.assign(lengths.begin(), lengths.end());
    pen.dashPhase = finite(phase) ? phase : 0.0;
}

std::vector<double> GraphicsContext::lineDash() const {
    return state().dash;
}

double GraphicsContext::lineDashPhase() const {
    return state().dashPhase;
}

// --- Colour and compositing ---

void GraphicsContext::setFillColor(const Color& color) {
    state().fillColor = color;
}

void GraphicsContext::setStrokeColor(const Color& color) {
    state().strokeColor = color;
}

const Color& GraphicsContext::fillColor() const {
    return state().fillColor;
}

const Color& GraphicsContext::strokeColor() const {
    return state().strokeColor;
}

void GraphicsContext::setAlpha(double alpha) {
    state().alpha = clamp01(alpha);
}

double GraphicsContext::alpha() const {
    return state().alpha;
}

void GraphicsContext::setBlendMode(BlendMode mode) {
    state().blendMode = mode;
}

BlendMode GraphicsContext::blendMode() const {
    return state().blendMode;
}

void GraphicsContext::setShouldAntialias(bool antialias) {
    saveCairoState();
    cairo_set_antialias(_cr.get(), antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

// --- Gradients ---

void GraphicsContext::drawLinearGradient(std::span<const GradientStop> stops, PointD start,
                                         PointD end, bool extendStart, bool extendEnd) {
    if (!finite(start) || !finite(end) || start == end || !withinDevice(start) ||
        !withinDevice(end))
        return;
    const double extent = std::max({std::fabs(start.x), std::fabs(start.y), std::fabs(end.x),
                                    std::fabs(end.y), std::fabs(start.x - end.x),
                                    std::fabs(start.y - end.y)});
    if (!gradientFitsRasteriser(extent))
        return;
    drawGradient(CairoPatternHandle(cairo_pattern_create_linear(start.x, start.y, end.x, end.y)),
                 stops, extendStart, extendEnd);
}

void GraphicsContext::drawRadialGradient(std::span<const GradientStop> stops, PointD startCenter,
                                         double startRadius, PointD endCenter, double endRadius,
                                         bool extendStart, bool extendEnd) {
    if (!finite(startCenter) || !finite(endCenter) || !finite(startRadius) || !finite(endRadius) ||
        startRadius < 0.0 || endRadius < 0.0 ||
        (startCenter == endCenter && startRadius == endRadius) || !withinDevice(startCenter) ||
        !withinDevice(endCenter) || !withinDevice({startRadius, 0}, false) ||
        !withinDevice({endRadius, 0}, false))
        return;
    const double extent = std::max(
        {std::fabs(startCenter.x), std::fabs(startCenter.y), std::fabs(endCenter.x),
         std::fabs(endCenter.y), std::fabs(startCenter.x - endCenter.x),
         std::fabs(startCenter.y - endCenter.y), startRadius, endRadius,
         std::fabs(startRadius - endRadius)});
    if (!gradientFitsRasteriser(extent))
        return;
    drawGradient(
        CairoPatternHandle(cairo_pattern_create_radial(startCenter.x, startCenter.y, startRadius,
                                                       endCenter.x, endCenter.y, endRadius)),
        stops, extendStart, extendEnd);
}

void GraphicsContext::drawGradient(CairoPatternHandle gradient, std::span<const GradientStop> stops,
                                   bool extendStart, bool extendEnd) {
    std::vector<GradientStop> sorted;
    for (const GradientStop& stop : stops) {
        if (finite(stop.location))
            sorted.push_back({std::clamp(stop.location, 0.0, 1.0), stop.color});
    }
    if (sorted.empty())
        return;
    cairo_pattern_t* pattern = gradient.get();
    std::stable_sort(
        sorted.begin(), sorted.end(),
        [](const GradientStop& a, const GradientStop& b) { return a.location < b.location; });
    auto addStop = [pattern](double location, const Color& c) {
        cairo_pattern_add_color_stop_rgba(pattern, location, clamp01(c.red), clamp01(c.green),
                                          clamp01(c.blue), clamp01(c.alpha));
    };
    // cairo extends both ends or neither; one extended end is padding with a transparent hard
    // stop at the other.
    const bool mixed = extendStart != extendEnd;
    if (mixed && !extendStart)
        addStop(0.0, Color::clear());
    for (const GradientStop& stop : sorted)
        addStop(stop.location, stop.color);
    if (mixed && !extendEnd)
        addStop(1.0, Color::clear());
    cairo_pattern_set_extend(pattern,
                             extendStart || extendEnd ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    paintSourceClipped(pattern, clipDeviceBox());
}

void GraphicsContext::paintSourceClipped(cairo_pattern_t* pattern, const DeviceBox& drawn) {
    // Nothing shows through an empty clip, and cairo may fail computing a pattern for it.
    const DeviceBox clip = clipDeviceBox();
    if (!(clip.x1 > clip.x0 && clip.y1 > clip.y0))
        return;
    noteInk(drawn);
    if (shadowActive()) {
        if (drawsShadowsAsPictures(_cr.get()) && state().alpha >= 1.0 &&
            state().blendMode == BlendMode::Normal)
            paintSource(pattern);
        drawShadow(drawn, [&](cairo_t* mask) {
            cairo_set_source(mask, pattern);
            cairo_paint(mask);
        });
    }
    paintSource(pattern);
}

void GraphicsContext::paintSource(cairo_pattern_t* pattern) {
    cairo_set_source(_cr.get(), pattern);
    applyOperator();
    ++_drawCount;
    cairo_paint_with_alpha(_cr.get(), state().alpha);
}

// cairo rasterises a gradient in 16.16 fixed point: it scales the gradient's coordinates down to
// 16383 at most (`extent` is the largest of them, differences and radii included), and the matrix
// from device pixels to them must stay below 32768 in its entries and over the drawn area. Past
// that the drawing fails and cairo's error sticks, dropping all later drawing on the context (a
// near-singular transform is enough); half the range is kept as margin. Vector targets keep the
// gradient as it is, and a recording has no bounds to check, unless a shadow is drawn: its mask
// is rasterised whatever the target, the mask of a layer's shadow from all the layer holds.
bool GraphicsContext::gradientFitsRasteriser(double extent) const {
    constexpr double FittedExtent = 16383.0, Limit = 16384.0;
    const auto layerCastsShadow = [this](const Layer& layer) {
        // The state the layer was begun in lies under the one saved just inside it.
        const State& outside = _states[layer.stateDepth - 2];
        return outside.hasShadow && outside.shadowColor.alpha > 0.0f && outside.alpha > 0.0;
    };
    if (cairo_surface_get_type(cairo_get_group_target(_cr.get())) != CAIRO_SURFACE_TYPE_IMAGE &&
        !shadowActive() && std::none_of(_layers.begin(), _layers.end(), layerCastsShadow))
        return true;
    const std::optional<AffineTransform> toUser = getCTM().inverted();
    if (!toUser || !toUser->isFinite())
        return false;
    const double fitted = extent > FittedExtent ? FittedExtent / extent : 1.0;
    const AffineTransform& m = *toUser;
    double reach = std::max({std::fabs(m.m11), std::fabs(m.m12), std::fabs(m.m21),
                             std::fabs(m.m22)});
    const DeviceBox box = clipDeviceBox();
    for (const PointD corner : {PointD{box.x0, box.y0}, PointD{box.x1, box.y0},
                                PointD{box.x0, box.y1}, PointD{box.x1, box.y1}}) {
        const PointD user = m.transformPoint(corner);
        reach = std::max({reach, std::fabs(user.x), std::fabs(user.y)});
    }
    return reach * fitted < Limit;
}

bool GraphicsContext::withinDevice(PointD user, bool asPoint) const {
    // Farther than this, cairo's gradient arithmetic overflows; nothing so far can show.
    constexpr double Limit = 1e9;
    const AffineTransform ctm = getCTM();
    const PointD d = asPoint ? ctm.transformPoint(user)
                             : PointD{std::hypot(ctm.m11, ctm.m12) * std::fabs(user.x), 0.0};
    return std::fabs(d.x) <= Limit && std::fabs(d.y) <= Limit;
}

// --- Transparency layers ---

void GraphicsContext::DeviceBox::unite(const DeviceBox& other) {
    x0 = std::min(x0, other.x0);
    y0 = std::min(y0, other.y0);
    x1 = std::max(x1, other.x1);
    y1 = std::max(y1, other.y1);
}

void GraphicsContext::noteInk(const DeviceBox& box) {
    if (!_layers.empty())
        _layers.back().inked.unite(box);
}

void GraphicsContext::beginTransparencyLayer() {
    beginLayer(std::nullopt);
}

void GraphicsContext::beginTransparencyLayer(const Rect& bounds) {
    beginTransparencyLayer(bounds, nullptr);
}

void GraphicsContext::beginTransparencyLayer(const Rect& bounds, KeptShadow* kept) {
    const bool finiteBounds = finite(bounds.origin.x) && finite(bounds.origin.y) &&
                              finite(bounds.size.width) && finite(bounds.size.height);
    if (!finiteBounds) {
        beginLayer(std::nullopt);
        return;
    }
    // A pixel more each way for the antialiased edges.
    const DeviceBox box = userBoxToDevice(minX(bounds), minY(bounds), maxX(bounds), maxY(bounds));
    beginLayer(DeviceBox{box.x0 - 1.0, box.y0 - 1.0, box.x1 + 1.0, box.y1 + 1.0}, kept);
}

void GraphicsContext::beginLayer(const std::optional<DeviceBox>& within, KeptShadow* kept) {
    saveGState();
    Layer layer;
    layer.stateDepth = _states.size() + 1;
    if (shadowActive()) {
        const bool keeps = kept && keepsShadowOf(within);
        layer.parent = redirectToShadowLayer(within, keeps);
        if (layer.parent && keeps)
            layer.kept = kept;
    }
    if (!layer.parent)
        cairo_push_group(_cr.get());
    _layers.push_back(std::move(layer));
    // The layer draws plainly; its alpha, blend mode and shadow apply when it ends.
    saveGState();
    state().alpha = 1.0;
    state().blendMode = BlendMode::Normal;
    state().hasShadow = false;
}

void GraphicsContext::endTransparencyLayer() {
    if (_layers.empty())
        return;
    Layer layer = std::move(_layers.back());
    _layers.pop_back();
    while (_states.size() >= layer.stateDepth)
        popState();
    CairoPatternHandle drawing;
    CairoSurfaceHandle surface;
    if (layer.parent) {
        // Shown where it was drawn, as cairo shows a group: through the transform at begin.
        surface = cairoReference(cairo_get_target(_cr.get()));
        drawing.reset(cairo_pattern_create_for_surface(surface.get()));
        cairo_matrix_t matrix;
        cairo_get_matrix(layer.parent.get(), &matrix);
        cairo_pattern_set_matrix(drawing.get(), &matrix);
        _cr = std::move(layer.parent);
    } else {
        drawing.reset(cairo_pop_group(_cr.get()));
    }
    if (layer.kept)
        paintLayerWithKeptShadow(surface.get(), drawing.get(), layer.inked, *layer.kept);
    else
        paintSourceClipped(drawing.get(), layer.inked);
    restoreGState();
}

// --- Images ---

void GraphicsContext::paintDevicePixels(const Image& image, bool replace) {
    const CairoSurfaceHandle surface = cairoSurfaceFromImage(image);
    if (!surface)
        return;
    cairo_t* cr = _cr.get();
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, surface.get(), 0.0, 0.0);
    cairo_set_operator(cr, replace ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
    cairo_paint(cr);
    cairo_restore(cr);
    ++_drawCount;
}

void GraphicsContext::clearDevicePixels() {
    cairo_t* cr = _cr.get();
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_restore(cr);
    ++_drawCount;
}

void GraphicsContext::drawImage(const Rect& rect, const Image& image) {
    const CairoSurfaceHandle surface = cairoSurfaceFromImage(image);
    if (!surface)
        return;
    drawSurface(rect, surface.get(), image.pixelsWide(), image.pixelsHigh());
}

void GraphicsContext::drawImageWhenWritten(const Rect& rect, int width, int height,
                                           const std::function<Image()>& make) {
    // A shadow is drawn from the pixels at once.
    if (!drawsIntoVectors() || shadowActive()) {
        drawImage(rect, make());
        return;
    }
    if (!drawableImageRect(rect, width, height))
        return;
    cairo_surface_t* target = cairo_get_target(_cr.get());
    PdfPictureStandIns* standIns = PdfPictureStandIns::of(target);
    const CairoPatternHandle source = standIns
                                          ? standIns->standIn(width, height, make)
                                          : deferredImagePattern(target, width, height, make);
    if (!source || !placePattern(source.get(), rect, width, height, true))
        return;
    if (standIns) {
        // The stand-in's one pixel covers what the picture's pixels would.
        cairo_matrix_t matrix;
        cairo_pattern_get_matrix(source.get(), &matrix);
        cairo_matrix_t toUnit;
        cairo_matrix_init_scale(&toUnit, 1.0 / width, 1.0 / height);
        cairo_matrix_multiply(&matrix, &matrix, &toUnit);
        cairo_pattern_set_matrix(source.get(), &matrix);
    }
    noteInk(userBoxToDevice(rect.origin.x, rect.origin.y, maxX(rect), maxY(rect)));
    saveGState();
    clipToRect(rect);
    paintSource(source.get());
    restoreGState();
}

bool GraphicsContext::drawsIntoVectors() const {
    return drawsIntoPdf(_cr.get()) ||
           cairo_surface_get_type(cairo_get_target(_cr.get())) == CAIRO_SURFACE_TYPE_PS;
}

bool GraphicsContext::drawableImageRect(const Rect& rect, double width, double height) const {
    if (isEmpty(rect) || !finite(rect.origin.x) || !finite(rect.origin.y) ||
        !finite(rect.size.width) || !finite(rect.size.height) || !finite(width) ||
        !finite(height) || width <= 0.0 || height <= 0.0)
        return false;
    // Nothing shows through an empty clip, and cairo may fail computing a pattern for it.
    const DeviceBox clip = clipDeviceBox();
    return clip.x1 > clip.x0 && clip.y1 > clip.y0;
}

void GraphicsContext::drawSurface(const Rect& rect, cairo_surface_t* surface, double width,
                                  double height) {
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        !drawableImageRect(rect, width, height))
        return;
    const CairoPatternHandle surfaceSource = surfacePattern(rect, surface, width, height);
    if (!surfaceSource)
        return;
    cairo_pattern_t* pattern = surfaceSource.get();
    const DeviceBox drawn = userBoxToDevice(rect.origin.x, rect.origin.y, maxX(rect), maxY(rect));
    noteInk(drawn);
    if (shadowActive()) {
        // The shadow falls outside the rect, so it cannot be cut to it: its mask takes the
        // surface without padding, which covers the rect alone.
        const cairo_extend_t extend = cairo_pattern_get_extend(pattern);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_NONE);
        drawShadow(drawn, [&](cairo_t* mask) {
            cairo_set_source(mask, pattern);
            cairo_paint(mask);
        });
        cairo_pattern_set_extend(pattern, extend);
    }
    saveGState();
    clipToRect(rect);
    paintSource(pattern);
    restoreGState();
    keepDrawnPixels(surface);
}

// A vector target records a drawn surface by reference and copies its pixels when the surface
// goes away before the page is written: held here, they are held once. cairo still copies them
// before the surface is drawn into again. Pixels an image shares with another surface are not
// held: drawing into that one would change what the page shows, unseen by cairo.
void GraphicsContext::keepDrawnPixels(cairo_surface_t* surface) {
    if (cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE &&
        cairo_surface_get_type(cairo_get_group_target(_cr.get())) != CAIRO_SURFACE_TYPE_IMAGE &&
        !isSharedSurfacePixels(cairo_image_surface_get_data(surface)))
        _drawnPixels.push_back(cairoReference(surface));
}

CairoPatternHandle GraphicsContext::surfacePattern(const Rect& rect, cairo_surface_t* surface,
                                                   double width, double height) const {
    CairoPatternHandle source(cairo_pattern_create_for_surface(surface));
    const bool pixels = cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE;
    return placePattern(source.get(), rect, width, height, pixels) ? std::move(source) : nullptr;
}

bool GraphicsContext::placePattern(cairo_pattern_t* pattern, const Rect& rect, double width,
                                   double height, bool pixels) const {
    // Surface space: rows from the top, mapped onto the rect with the top row at max y.
    AffineTransform surfaceToUser = AffineTransform::translation(rect.origin.x, maxY(rect));
    surfaceToUser.scale(rect.size.width / width, -rect.size.height / height);
    const auto userToSurface = surfaceToUser.inverted();
    const AffineTransform surfaceToDevice = concatenated(surfaceToUser, getCTM());
    if (!userToSurface || !isDrawableTransform(surfaceToDevice) ||
        !isSampleableSurfaceTransform(surfaceToDevice))
        return false;
    const cairo_matrix_t matrix = toCairoMatrix(*userToSurface);
    cairo_pattern_set_matrix(pattern, &matrix);
    // Vectors keep cairo's default, no extend, so that they are replayed rather than rasterised.
    if (!pixels)
        return true;
    // Padding keeps the edge pixels crisp up to the rect instead of fading to transparent. A
    // PDF or PostScript page places the image itself, edge to edge on the rect, where cairo
    // would write a padded copy of each image instead.
    if (!drawsIntoVectors())
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    // cairo's good filter averages every source pixel under a device pixel, with a kernel as
    // wide as the reduction: beyond a reduction of 64 (a picture shrunk to a few pixels) that
    // costs more than it shows, and absurd reductions exhaust memory.
    const double pixelScale = std::min(std::hypot(surfaceToDevice.m11, surfaceToDevice.m12),
                                       std::hypot(surfaceToDevice.m21, surfaceToDevice.m22));
    cairo_pattern_set_filter(pattern,
                             pixelScale >= 1.0 / 64.0 ? CAIRO_FILTER_GOOD : CAIRO_FILTER_BILINEAR);
    return true;
}

} // namespace pf
