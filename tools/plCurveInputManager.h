// plCurveInputManager: the free-hand smooth-curve tool. A drag records the pointer's track; the
// release fits cubic curves through it and adds them as a path shape.
#pragma once

#include "tools/plGenericSelect.h"

#include <vector>

// The track is recorded unsnapped, in document units: a new pointer position replaces the last
// recorded point when closer than TrackSpacing to it, else it is appended. The drag is one
// gesture: the shape is one "Curve" undo step; a click, a track that stays on one spot or a
// cancelled drag adds nothing.
class plCurveInputManager : public plGenericSelect {
public:
    static constexpr float TrackSpacing = 2.0f;
    static constexpr double FitError = 8.0;

    plCurveInputManager(pw::ToolCanvas& view, pw::ToolDocument& document);

    // Starts the track at the press point and a gesture that records the drag.
    void mouseDown(const pf::InputEvent& event, pw::ToolCanvas& viewport) override;
    // Fits the recorded track within FitError and appends it with the document's default style;
    // nothing when the fit has no segment of non-zero length or holds a NaN.
    void confirmSelection(pw::ToolCanvas& view, pf::Rect rectangle, unsigned modifier) override;
    pf::AttributedString startStatusBarMessage() override;
    // The track as a polyline in the default style's stroke (nothing for a style without one).
    void drawRectOverlay(pf::GraphicsContext& context, pf::Rect rect,
                         pw::ToolCanvas& view) override;

    // One pointer position of the drag, in document coordinates.
    void trackPoint(pf::Point point);
    void clearTrack() { _curvePoints.clear(); }
    const std::vector<pf::Point>& curvePoints() const { return _curvePoints; }

private:
    std::vector<pf::Point> _curvePoints;
};
