// kvViewport: the mapping between document coordinates and the canvas's view coordinates.
#pragma once

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/Rect.h"
#include "platform/graphics/Size.h"

#include <QVariantMap>

class kvViewportProtocol;

namespace pf {
class GraphicsContext;
}

namespace pw {
class CanvasRuler;
class CanvasScroller;
} // namespace pw

// Keeps a scale, the document point shown at the centre of the view, the visible area, the
// scrollable bounds and the view size, and builds from them a forward transform (document to
// view) and its inverse. Both spaces are y-down: a document point p lands on the view point
// s · (p − c) + S / 2 (s the scale, c the centre point, S the view size). After every rebuild the
// rulers get the forward transform and the delegate hears setViewScale then viewportUpdated.
//
// The scale stays within MinimumScale..MaximumScale and finite, whatever the caller asks, so the
// transforms are always invertible.
class kvViewport {
public:
    static constexpr float MinimumScale = 0.25f;
    static constexpr float MaximumScale = 10.0f;

    // What one scroller shows: the knob's position (0 at the bounds' left or top edge, 1 at the
    // other), its length as a fraction of the slot, and whether it can move.
    struct ScrollerState {
        double value = 0.0;
        float knobProportion = 1.0f;
        bool enabled = false;
        friend bool operator==(const ScrollerState&, const ScrollerState&) = default;
    };

    // View 10 by 10, visible area (0, 0, 100, 100), scale 1, centre and bounds zero, identity
    // transforms, no delegate and no rulers.
    kvViewport() = default;
    kvViewport(const kvViewport&) = delete;
    kvViewport& operator=(const kvViewport&) = delete;

    // Not owned; nullptr for none.
    void setDelegate(kvViewportProtocol* delegate) { _delegate = delegate; }
    kvViewportProtocol* delegate() const { return _delegate; }
    // Not owned; a nonzero orientation stores the vertical ruler, zero the horizontal one.
    void setRuler(pw::CanvasRuler* ruler, int orientation);

    const pf::AffineTransform& viewportTransform() const { return _viewportTransform; }
    const pf::AffineTransform& inverseViewportTransform() const {
        return _inverseViewportTransform;
    }
    // Applies the forward transform before the context's own.
    void concat(pf::GraphicsContext& context) const;

    float scale() const { return _scale; }
    // Only a scale within MinimumScale..MaximumScale is taken; any other value changes nothing
    // and tells nobody.
    void setScale(float scale);
    pf::Point centerPoint() const { return _centerPoint; }
    const pf::Rect& visibleArea() const { return _visibleArea; }
    const pf::Rect& bounds() const { return _bounds; }
    pf::Size viewportSize() const { return _viewportSize; }

    // The canvas's size in view units.
    void setFrameSize(pf::Size size);
    // The scrollable document extent (the page and the elements).
    void setBounds(const pf::Rect& bounds);
    // Shows `area` centred; the scale does not change. An area that is not finite is ignored.
    void setVisibileArea(const pf::Rect& area);
    // Moves the visible area, and so the centre, by a document offset.
    void pan(pf::Point offset);
    // Centres on `area` and fits it into the view at the view's proportions, the scale clamped
    // into range. An area without extent, or a view without one, only centres; an area that is
    // not finite is ignored.
    void zoomArea(const pf::Rect& area);

    // Fractions of the bounds from its top and left edges (0 the edge, 1 the far edge); the
    // centre moves there.
    void setScrollPosition(float vertical, float horizontal);
    // The scrollers of the present state. The knob shows half the visible fraction of the
    // bounds; a scroller is disabled when that reaches 1, and when the bounds have no extent
    // along it (value 0 then).
    ScrollerState verticalScrollerState() const;
    ScrollerState horizontalScrollerState() const;
    // Gives both scrollers their state; a null scroller is skipped.
    void updateScrollerVertical(pw::CanvasScroller* vertical, pw::CanvasScroller* horizontal) const;

    // "visibleArea" (QRectF), "scale" (double) and "viewportSize" (QSizeF).
    QVariantMap viewportSetting() const;
    // Takes the three values back; a scale that setScale would refuse, or a value that is
    // missing or not finite, keeps the present one. The centre goes to the visible area's.
    void setViewportFromSetting(const QVariantMap& setting);

private:
    void updateTransformations();
    ScrollerState scrollerState(float viewLength, float boundsOrigin, float boundsLength,
                                float center) const;

    pf::AffineTransform _viewportTransform;
    pf::AffineTransform _inverseViewportTransform;
    pf::Point _centerPoint;
    pf::Rect _visibleArea{0.0f, 0.0f, 100.0f, 100.0f};
    pf::Rect _bounds;
    pf::Size _viewportSize{10.0f, 10.0f};
    float _scale = 1.0f;
    kvViewportProtocol* _delegate = nullptr;
    pw::CanvasRuler* _verticalRuler = nullptr;
    pw::CanvasRuler* _horizontalRuler = nullptr;
};
