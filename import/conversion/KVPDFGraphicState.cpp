// The PDF graphics state: matrices, line style, colours, parameters, text, clipping.
#include "import/conversion/KVPDFGraphicState.h"

#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

using pw::PdfParameterDictionary;

namespace {

// Lives until the program ends, so extGState() can hand out a reference even when the state holds
// no parameter set.
const PdfParameterDictionary& emptyParameters() {
    static const PdfParameterDictionary empty;
    return empty;
}

// The points an element uses; the others count as equal on both sides.
int usedPointCount(pf::PathElementType type) {
    switch (type) {
    case pf::PathElementType::MoveTo:
    case pf::PathElementType::LineTo:
        return 1;
    case pf::PathElementType::CurveTo:
        // Two control points and the end point.
        return 3;
    case pf::PathElementType::ClosePath:
        return 0;
    }
    // Reached only by a value outside the enumeration, which then compares by its type alone.
    return 0;
}

// The test is strict and a NaN distance fails it, so a path with a NaN coordinate does not even
// match itself.
bool isSamePoint(pf::PointD a, pf::PointD b) {
    const auto distance = static_cast<float>(std::hypot(a.x - b.x, a.y - b.y));
    return distance < KVPDFGraphicState::SamePointDistance;
}

// The type is compared first, so one point count serves both elements. Unused points are never
// read and may hold anything.
bool isSameElement(const pf::PathElement& a, const pf::PathElement& b) {
    if (a.type != b.type)
        return false;
    for (int i = 0; i < usedPointCount(a.type); ++i)
        if (!isSamePoint(a.points[static_cast<size_t>(i)], b.points[static_cast<size_t>(i)]))
            return false;
    return true;
}

QString colorDescription(const pw::PdfColor& color) {
    const auto& c = color.components();
    QString text = QStringLiteral("(");
    for (int i = 0; i < color.numberOfComponents(); ++i)
        text += QString::number(c[static_cast<size_t>(i)]) + QLatin1Char(' ');
    return text + QStringLiteral("alpha %1)").arg(color.alpha());
}

} // namespace

QString KVPDFGraphicState::description() const {
    return QStringLiteral("KVPDFGraphicState :") +
           QStringLiteral("\n Path: %1 elements").arg(_bp.elementCount()) +
           QStringLiteral("\n Color: ") + colorDescription(_color) +
           QStringLiteral("\n Stroke Color: ") + colorDescription(_strokeColor) +
           QStringLiteral("\n Attributed String: ");
}

// The side matters. With a CTM that scales by 2 and a transform that moves by (10, 0), appending
// takes the point (1, 0) to (2, 0) and then (12, 0); prepending takes it to (11, 0) and then (22,
// 0).
void KVPDFGraphicState::appendTransform(const pf::AffineTransform& transform) {
    _currentMatrix.append(transform);
}

void KVPDFGraphicState::prependTransform(const pf::AffineTransform& transform) {
    _currentMatrix.prepend(transform);
}

// A field is inherited only if it is listed here, so a new painting field needs its own line.
// Gradients, the soft mask and the fixed-colours flag stay this state's own.
void KVPDFGraphicState::inheritPaintingState(const KVPDFGraphicState& outer) {
    _colorSpace = outer._colorSpace;
    _color = outer._color;
    _strokeColorSpace = outer._strokeColorSpace;
    _strokeColor = outer._strokeColor;
    _lineWidth = outer._lineWidth;
    _lineCap = outer._lineCap;
    _lineJoin = outer._lineJoin;
    _mitterLimit = outer._mitterLimit;
    _dashArray = outer._dashArray;
    _dashPhase = outer._dashPhase;
    _textRenderMode = outer._textRenderMode;
    _textLeading = outer._textLeading;
    _fontName = outer._fontName;
    _fontSize = outer._fontSize;
}

// The text line matrix is left alone, so a caller that moves to a new line has to set that one
// itself.
void KVPDFGraphicState::translateTextMatrix(double tx, double ty) {
    if (_textMatrix)
        _textMatrix->translate(tx, ty);
}

const PdfParameterDictionary& KVPDFGraphicState::extGState() const {
    return _extGState ? *_extGState : emptyParameters();
}

// Builds a new dictionary instead of changing the old one, because copies of this state may still
// share it.
void KVPDFGraphicState::setExtGState(const PdfParameterDictionary& parameters) {
    if (parameters.empty())
        _extGState.reset();
    else
        _extGState = std::make_shared<const PdfParameterDictionary>(parameters);
}

void KVPDFGraphicState::applyCurrentExtGState() {
    if (_extGState)
        applyExtGStateAlpha(*_extGState);
}

// The factor multiplies the alpha the colour already has: alpha 0.5 with "ca" 0.5 gives 0.25. A
// missing key leaves its colour unchanged.
void KVPDFGraphicState::applyExtGStateAlpha(const PdfParameterDictionary& parameters) {
    // A factor that is not a number would poison the colour: it is ignored.
    if (const auto fill = pw::floatValueForKey(parameters, QStringLiteral("ca"));
        fill && std::isfinite(*fill))
        _color = _color.withAlpha(_color.alpha() * *fill);
    if (const auto stroke = pw::floatValueForKey(parameters, QStringLiteral("CA"));
        stroke && std::isfinite(*stroke))
        _strokeColor = _strokeColor.withAlpha(_strokeColor.alpha() * *stroke);
}

// For example, an old set with "ca" 0.5 and "BM" Multiply and a new one with "ca" 0.8 combine to
// "ca" 0.8 and "BM" Multiply.
PdfParameterDictionary KVPDFGraphicState::combineExtGState(const PdfParameterDictionary& oldState,
                                                           const PdfParameterDictionary& newState) {
    PdfParameterDictionary combined = newState;
    combined.insert(oldState.begin(), oldState.end()); // keeps the keys newState has
    return combined;
}

// Read from the parameter set alone; the alpha held in color() plays no part.
float KVPDFGraphicState::imageTransparency() const {
    return pw::floatValueForKey(extGState(), QStringLiteral("ca")).value_or(1.0f);
}

pf::BlendMode KVPDFGraphicState::blendMode() const {
    struct Named {
        const char* name;
        pf::BlendMode mode;
    };
    // The platform's numbering, not the order of the PDF standard: SoftLight 8, HardLight 9.
    static constexpr Named modes[] = {
        {"Multiply", pf::BlendMode::Multiply},   {"Screen", pf::BlendMode::Screen},
        {"Overlay", pf::BlendMode::Overlay},     {"Darken", pf::BlendMode::Darken},
        {"Lighten", pf::BlendMode::Lighten},     {"ColorDodge", pf::BlendMode::ColorDodge},
        {"ColorBurn", pf::BlendMode::ColorBurn}, {"SoftLight", pf::BlendMode::SoftLight},
        {"HardLight", pf::BlendMode::HardLight}, {"Difference", pf::BlendMode::Difference},
        {"Exclusion", pf::BlendMode::Exclusion},
    };
    // The two extGState() calls may be compared by iterator because both return the same object,
    // the shared set or the static empty one.
    const auto found = extGState().find(QStringLiteral("BM"));
    if (found == extGState().end())
        return pf::BlendMode::Normal;
    // An entry that holds something other than a string counts as no blend mode.
    const QString* name = std::get_if<QString>(&found->second);
    if (!name)
        return pf::BlendMode::Normal;
    // The match is exact and case-sensitive; "Normal" is not in the table and falls through to the
    // final return.
    for (const Named& mode : modes)
        if (*name == QLatin1String(mode.name))
            return mode.mode;
    return pf::BlendMode::Normal;
}

void KVPDFGraphicState::setFontName(const QString& name) {
    _fontName = name;
    (void)font();
}

// The determinant is the area a unit square maps to, so dividing it by the baseline's length
// leaves the height. Size 12 under a matrix scaling by 2 across and 3 up gives 12 * 6 / 2 = 36,
// the same as without the stretch across.
double KVPDFGraphicState::fontScale() const {
    const pf::AffineTransform matrix = _textMatrix.value_or(pf::AffineTransform{});
    const double baseline = std::hypot(matrix.m11, matrix.m12);
    // Written as a negation so that NaN is caught too; a zero baseline would otherwise be divided
    // by.
    if (!(baseline > 0.0) || !std::isfinite(baseline))
        return 0.0;
    const double scale = std::abs(double(_fontSize)) * std::abs(matrix.determinant()) / baseline;
    // Finite inputs can still overflow in the product, which then gives 0 instead of infinity.
    return std::isfinite(scale) ? scale : 0.0;
}

// Looked up again at each call, since the size depends on the text matrix and font size of the
// moment.
pw::PdfFont KVPDFGraphicState::font() const {
    const double size = fontScale();
    if (!_fontName.isEmpty())
        if (std::optional<pw::PdfFont> named = pw::PdfFont::fontWithName(_fontName, size))
            return *named;
    return pw::PdfFont::systemFontOfSize(size);
}

KVPDFGraphicState::ClippingOutcome KVPDFGraphicState::appendClipping(const pf::PlatformPath& path) {
    if (isPathSameAsHintRectangle(path))
        return ClippingOutcome::PageRectangle;
    pf::PlatformPath pagePath = path.transformed(_currentMatrix);
    // Only the last clip is compared, so the sequence A, B, A is stored as three paths. The
    // winding rule must match as well, because the same outline can enclose different areas under
    // another rule.
    if (!_clippingPath.empty()) {
        const pf::PlatformPath& last = *_clippingPath.back();
        if (last.windingRule() == pagePath.windingRule() && isBezierPath(pagePath, last))
            return ClippingOutcome::RepeatsLast;
    }
    // Tested after the repeat check, so a full state still answers RepeatsLast for a path it
    // already ends with.
    if (static_cast<int>(_clippingPath.size()) >= MaxClippingPaths)
        return ClippingOutcome::OverLimit;
    _clippingPath.push_back(std::make_shared<const pf::PlatformPath>(std::move(pagePath)));
    return ClippingOutcome::Added;
}

bool KVPDFGraphicState::setClippingPathArray(ClippingPaths paths) {
    // Taken before the resize, which would make every list appear to fit.
    const bool fits = static_cast<int>(paths.size()) <= MaxClippingPaths;
    if (!fits)
        paths.resize(MaxClippingPaths);
    _clippingPath = std::move(paths);
    return fits;
}

// Elements are compared in order, so the same rectangle begun at another corner or drawn the other
// way round does not match.
bool KVPDFGraphicState::isPathSameAsHintRectangle(const pf::PlatformPath& path) const {
    const pf::PlatformPath page =
        pf::PlatformPath::rect({0.0f, 0.0f, _sizeHint.width, _sizeHint.height});
    return isBezierPath(path, page);
}

// Winding rules are not compared; a caller that cares checks them itself, as appendClipping does.
// Two empty paths are the same.
bool KVPDFGraphicState::isBezierPath(const pf::PlatformPath& path, const pf::PlatformPath& sameAs) {
    if (path.elementCount() != sameAs.elementCount())
        return false;
    for (int i = 0; i < path.elementCount(); ++i)
        if (!isSameElement(path.elementAt(i), sameAs.elementAt(i)))
            return false;
    return true;
}

// The page's own miter limit is kept (the model's outlines keep theirs).
pf::PlatformPath KVPDFGraphicState::strokeOutline() const {
    const double width = _lineWidth;
    // The negated test also turns away NaN, and the dash lengths below can be divided by the
    // width.
    if (!(width > 0.0) || !std::isfinite(width))
        return {};
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    // Values outside 0 to 2 go to the nearest end: -1 becomes a flat cap, 7 a square one.
    const int cap = std::clamp(_lineCap, 0, 2);
    stroker.setCapStyle(cap == 1 ? Qt::RoundCap : cap == 2 ? Qt::SquareCap : Qt::FlatCap);
    const int join = std::clamp(_lineJoin, 0, 2);
    // SvgMiterJoin bevels a join whose miter is too long, as PDF does.
    stroker.setJoinStyle(join == 1 ? Qt::RoundJoin : join == 2 ? Qt::BevelJoin : Qt::SvgMiterJoin);
    // A limit below 1, or NaN, becomes 1.
    stroker.setMiterLimit(std::max(1.0f, _mitterLimit));
    const std::vector<double> dash(_dashArray.begin(), _dashArray.end());
    // A pattern that fails this check leaves the stroke solid.
    if (pf::PlatformPath::isValidDash(dash)) {
        // Qt measures dashes and their offset in pen widths, PDF in user space units: with width
        // 2, the dashes 6 and 4 become 3 and 2, and a phase of 2 becomes 1.
        QList<qreal> pattern; // in line widths
        for (const double length : dash)
            pattern.append(length / width);
        stroker.setDashPattern(pattern);
        stroker.setDashOffset(_dashPhase / width);
    }
    pf::PlatformPath outline =
        pf::PlatformPath::fromQPainterPath(stroker.createStroke(_bp.toQPainterPath()));
    // The outline can overlap itself where the path crosses or turns; an even-odd fill would leave
    // holes there.
    outline.setWindingRule(pf::WindingRule::NonZero);
    return outline;
}
