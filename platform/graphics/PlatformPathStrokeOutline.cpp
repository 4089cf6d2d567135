// The platform path's stroke outline, made by Qt's stroker and made to cover what cairo strokes.
#include "platform/graphics/PlatformPath.h"

#include <QPainterPath>
#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>

namespace pf {

namespace {

// Qt's stroker leaves out whatever has no length, where cairo still draws its caps: a subpath
// that never leaves its start point is a round dot under round caps (and nothing under the
// other caps), and a dash of length 0 is a dot under round caps or a square across the path
// under square caps. Both are handed to Qt with this length, in line widths, so that Qt draws
// their caps; a thousandth of the width stays far below a pixel.
constexpr double CapOnlyLength = 1e-3;

// True when the subpath draws (a line, curve or close after its move) but never leaves its
// start point.
bool isDot(std::span<const PathElement> subpath) {
    if (subpath.size() < 2)
        return false;
    const PointD start = subpath.front().points[0];
    return std::all_of(subpath.begin() + 1, subpath.end(), [&](const PathElement& e) {
        switch (e.type) {
        case PathElementType::LineTo:
            return e.points[0] == start;
        case PathElementType::CurveTo:
            return e.points[0] == start && e.points[1] == start && e.points[2] == start;
        default:
            return true;
        }
    });
}

// The path as Qt is to stroke it: each dot a line of CapOnlyLength widths under round caps,
// left out under the others.
PlatformPath strokeSource(const std::vector<PathElement>& elements, LineCap cap, double width) {
    PlatformPath source;
    for (size_t begin = 0; begin < elements.size();) {
        size_t end = begin + 1;
        while (end < elements.size() && elements[end].type != PathElementType::MoveTo)
            ++end;
        const std::span<const PathElement> subpath(elements.data() + begin, end - begin);
        if (!isDot(subpath)) {
            for (const PathElement& e : subpath)
                source.appendElement(e);
        } else if (cap == LineCap::Round) {
            const PointD at = subpath.front().points[0];
            source.moveTo(at);
            source.lineTo({at.x + CapOnlyLength * width, at.y});
        }
        begin = end;
    }
    return source;
}

// The dash in Qt's terms: lengths in line widths and an even number of them (cairo repeats an
// odd pattern with its dashes and gaps swapped, which the pattern written twice says for Qt).
// Under round or square caps a dash of length 0 gets CapOnlyLength, taken from the gap after it.
QList<qreal> qtDashPattern(std::span<const double> dash, double width, LineCap cap) {
    std::vector<double> pattern(dash.begin(), dash.end());
    if (pattern.size() % 2 == 1)
        pattern.insert(pattern.end(), dash.begin(), dash.end());
    QList<qreal> result;
    for (double length : pattern)
        result.append(length / width);
    if (cap == LineCap::Butt)
        return result;
    for (qsizetype i = 0; i < result.size(); i += 2) {
        if (result[i] > 0.0)
            continue;
        result[i] = CapOnlyLength;
        result[i + 1] = std::max(0.0, result[i + 1] - CapOnlyLength);
    }
    return result;
}

} // namespace

PlatformPath PlatformPath::strokedOutline() const {
    if (!(_lineWidth > 0.0) || !std::isfinite(_lineWidth))
        return {};
    const PlatformPath source = strokeSource(_elements, _lineCap, _lineWidth);
    // (Qt's stroke of nothing would be a lone move to the origin.)
    if (source.isEmpty())
        return {};
    QPainterPathStroker stroker;
    stroker.setWidth(_lineWidth);
    stroker.setCapStyle(_lineCap == LineCap::Round    ? Qt::RoundCap
                        : _lineCap == LineCap::Square ? Qt::SquareCap
                                                      : Qt::FlatCap);
    // SvgMiterJoin bevels a join whose miter is too long, as the platform does; MiterJoin
    // would clip it instead.
    stroker.setJoinStyle(_lineJoin == LineJoin::Round   ? Qt::RoundJoin
                         : _lineJoin == LineJoin::Bevel ? Qt::BevelJoin
                                                        : Qt::SvgMiterJoin);
    // Qt's limit is the same ratio of miter length to line width as the platform's.
    stroker.setMiterLimit(StrokeOutlineMiterLimit);
    if (isValidDash(_dash)) {
        stroker.setDashPattern(qtDashPattern(_dash, _lineWidth, _lineCap));
        stroker.setDashOffset(_dashPhase / _lineWidth);
    }
    PlatformPath outline = fromQPainterPath(stroker.createStroke(source.toQPainterPath()));
    outline._windingRule = WindingRule::NonZero;
    return outline;
}

} // namespace pf
