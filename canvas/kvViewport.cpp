// The viewport's transforms, setters, zooming, scrolling and its setting dictionary.
#include "canvas/kvViewport.h"

#include "canvas/CanvasRuler.h"
#include "canvas/CanvasScroller.h"
#include "canvas/kvViewportProtocol.h"

#include "platform/graphics/GraphicsContext.h"

#include <QRectF>
#include <QSizeF>

#include <algorithm>
#include <cmath>

namespace {

bool isFiniteRect(const pf::Rect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

// NaN fails both comparisons and is refused. The argument is a double, so a stored setting is
// tested before it is narrowed.
bool inScaleRange(double scale) {
    return scale >= kvViewport::MinimumScale && scale <= kvViewport::MaximumScale;
}

pf::Point centerOf(const pf::Rect& r) {
    return {static_cast<float>(double(r.origin.x) + double(r.size.width) / 2.0),
            static_cast<float>(double(r.origin.y) + double(r.size.height) / 2.0)};
}

} // namespace

// The ruler is not told the transform here; it gets it at the next rebuild. Clear the pointer
// before the ruler is destroyed.
void kvViewport::setRuler(pw::CanvasRuler* ruler, int orientation) {
    if (orientation)
        _verticalRuler = ruler;
    else
        _horizontalRuler = ruler;
}

void kvViewport::concat(pf::GraphicsContext& context) const {
    context.concatCTM(_viewportTransform);
}

void kvViewport::updateTransformations() {
    pf::AffineTransform forward;
    if (_scale != 1.0f)
        forward.scale(_scale, _scale);
    // Computed in double, handed on as floats, as the platform's transform takes them.
    const float tx = static_cast<float>(double(_viewportSize.width) / 2.0 / double(_scale) -
                                        double(_centerPoint.x));
    const float ty = static_cast<float>(double(_viewportSize.height) / 2.0 / double(_scale) -
                                        double(_centerPoint.y));
    // Called after the scale, the translation acts on points first, so it is in document units and
    // the half view size is divided by the scale. With width 400, scale 2 and centre 50, tx is 50,
    // and document x 50 lands on 2 · (50 + 50) = 200, the middle.
    forward.translate(tx, ty);
    _viewportTransform = forward;
    // The scale is never 0 and the other terms come from finite floats.
    _inverseViewportTransform = forward.inverted().value_or(pf::AffineTransform{});

    if (_horizontalRuler)
        _horizontalRuler->setViewportTransformation(_viewportTransform);
    if (_verticalRuler)
        _verticalRuler->setViewportTransformation(_viewportTransform);
    if (_verticalRuler)
        _verticalRuler->setNeedsDisplay(true);
    if (_horizontalRuler)
        _horizontalRuler->setNeedsDisplay(true);
    // The delegate comes last, when both transforms and the rulers are up to date. A setter called
    // from these callbacks would enter this method again.
    if (_delegate) {
        _delegate->setViewScale(_scale);
        _delegate->viewportUpdated();
    }
}

void kvViewport::setScale(float scale) {
    if (!inScaleRange(scale))
        return;
    // The centre point stays, so the zoom is about the middle of the view. The stored visible area
    // is not resized.
    _scale = scale;
    updateTransformations();
}

void kvViewport::setFrameSize(pf::Size size) {
    _viewportSize = size;
    updateTransformations();
}

void kvViewport::setBounds(const pf::Rect& bounds) {
    // The transforms do not depend on the bounds; the rebuild serves to notify the rulers and the
    // delegate.
    _bounds = bounds;
    updateTransformations();
}

void kvViewport::setVisibileArea(const pf::Rect& area) {
    if (!isFiniteRect(area))
        return;
    _visibleArea = area;
    _centerPoint = centerOf(area);
    updateTransformations();
}

// The centre is computed anew from the moved area, and an offset that is not finite is dropped by
// setVisibileArea. At scale 2, an offset of 10 to the right shifts the drawing 20 view units left.
void kvViewport::pan(pf::Point offset) {
    pf::Rect moved = _visibleArea;
    moved.origin.x += offset.x;
    moved.origin.y += offset.y;
    setVisibileArea(moved);
}

void kvViewport::zoomArea(const pf::Rect& area) {
    if (!isFiniteRect(area))
        return;
    _visibleArea = area;
    _centerPoint = centerOf(area);
    const double viewWidth = _viewportSize.width;
    const double viewHeight = _viewportSize.height;
    double w = area.size.width;
    double h = area.size.height;
    // One zero side is allowed, since the other still gives a scale; two would leave nothing to
    // divide by.
    const bool areaFits = w >= 0.0 && h >= 0.0 && (w > 0.0 || h > 0.0);
    const bool viewFits = std::isfinite(viewWidth) && std::isfinite(viewHeight) &&
                          viewWidth > 0.0 && viewHeight > 0.0;
    if (areaFits && viewFits) {
        const double viewRatio = viewWidth / viewHeight;
        // A zero height makes the area infinitely wide: it is fitted by its width.
        const double areaRatio = h > 0.0 ? w / h : INFINITY;
        // Widens the shorter direction to the view's proportions, so the whole area fits. In a 400
        // by 200 view, a 100 by 100 area becomes 200 wide and gives scale 2; a 100 by 20 area
        // keeps its width and gives scale 4.
        if (viewRatio > areaRatio)
            w = h * viewRatio;
        else
            h = w / viewRatio;
        const double fitted = viewWidth / w;
        _scale = static_cast<float>(std::clamp(fitted, double(MinimumScale), double(MaximumScale)));
    }
    updateTransformations();
}

// The fraction places the view's centre, not its edge: bounds from -100 with width 1000 and a
// fraction of 0.5 give x = 400. The visible area keeps its size and moves along, so a later pan
// starts from here.
void kvViewport::setScrollPosition(float vertical, float horizontal) {
    // From the bounds' own origin, so that elements left of and above the page are reachable.
    const double x = double(_bounds.origin.x) + double(_bounds.size.width) * double(horizontal);
    const double y = double(_bounds.origin.y) + double(_bounds.size.height) * double(vertical);
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    _centerPoint = {static_cast<float>(x), static_cast<float>(y)};
    _visibleArea.origin = {static_cast<float>(x - double(_visibleArea.size.width) / 2.0),
                           static_cast<float>(y - double(_visibleArea.size.height) / 2.0)};
    updateTransformations();
}

kvViewport::ScrollerState kvViewport::scrollerState(float viewLength, float boundsOrigin,
                                                    float boundsLength, float center) const {
    ScrollerState state;
    if (!(boundsLength > 0.0f) || !std::isfinite(boundsLength))
        return state; // nothing to scroll along, and nothing to divide by
    // Compares the view with the bounds as drawn at the present scale: a view of 400 over bounds
    // of 1000 at scale 2 gives 400 / 2000 / 2 = 0.1. The value below reverses setScrollPosition
    // and is not clamped, so a centre outside the bounds falls outside 0 to 1.
    const double proportion = double(viewLength) / (double(boundsLength) * double(_scale)) / 2.0;
    state.value = (double(center) - double(boundsOrigin)) / double(boundsLength);
    state.knobProportion = static_cast<float>(std::min(proportion, 1.0));
    state.enabled = proportion < 1.0;
    return state;
}

kvViewport::ScrollerState kvViewport::verticalScrollerState() const {
    return scrollerState(_viewportSize.height, _bounds.origin.y, _bounds.size.height,
                         _centerPoint.y);
}

kvViewport::ScrollerState kvViewport::horizontalScrollerState() const {
    return scrollerState(_viewportSize.width, _bounds.origin.x, _bounds.size.width, _centerPoint.x);
}

void kvViewport::updateScrollerVertical(pw::CanvasScroller* vertical,
                                        pw::CanvasScroller* horizontal) const {
    if (vertical)
        vertical->setState(verticalScrollerState());
    if (horizontal)
        horizontal->setState(horizontalScrollerState());
}

// The centre is left out because setViewportFromSetting derives it from the visible area. The keys
// must match the ones read there.
QVariantMap kvViewport::viewportSetting() const {
    return {
        {QStringLiteral("visibleArea"), QRectF(_visibleArea.origin.x, _visibleArea.origin.y,
                                               _visibleArea.size.width, _visibleArea.size.height)},
        {QStringLiteral("scale"), double(_scale)},
        {QStringLiteral("viewportSize"), QSizeF(_viewportSize.width, _viewportSize.height)},
    };
}

// Each value is checked on its own, so one bad entry does not stop the others. The members are set
// directly, not through the setters, so the rulers and the delegate are notified once, with the
// complete state.
void kvViewport::setViewportFromSetting(const QVariantMap& setting) {
    const QVariant area = setting.value(QStringLiteral("visibleArea"));
    if (area.canConvert<QRectF>()) {
        const QRectF r = area.toRectF();
        const pf::Rect visible(float(r.x()), float(r.y()), float(r.width()), float(r.height()));
        if (isFiniteRect(visible))
            _visibleArea = visible;
    }
    bool isNumber = false;
    const double scale = setting.value(QStringLiteral("scale")).toDouble(&isNumber);
    if (isNumber && inScaleRange(scale))
        _scale = static_cast<float>(scale);
    const QVariant size = setting.value(QStringLiteral("viewportSize"));
    if (size.canConvert<QSizeF>()) {
        const QSizeF s = size.toSizeF();
        if (std::isfinite(s.width()) && std::isfinite(s.height()))
            _viewportSize = {float(s.width()), float(s.height())};
    }
    _centerPoint = centerOf(_visibleArea);
    updateTransformations();
}
