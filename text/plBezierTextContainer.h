// plBezierTextContainer: a text container whose lines are narrowed to the inside of a path.
#pragma once

#include "text/TextContainer.h"

#include "platform/graphics/PlatformPath.h"

#include <optional>

// Without a path it is the plain rectangular container. With one, each proposed line is cut
// to the first run, from the left, that lies inside the path on both the line's top and bottom
// edges (each 0.1 in from the proposal), stepping across the line in whole container units;
// a band without a run wider than one unit is skipped for the band below it. The path is in
// container coordinates: origin at the top left, y growing down.
//
// The overlap flag records that a line found no room at all, i.e. that text was left out. It
// is set by the narrowing (and again when that layout is reused) and cleared only by
// resetOverlapFlag.
class plBezierTextContainer : public pw::TextContainer {
public:
    // Bands a single proposal may move down before it gives up (the flag is then set): a
    // bound on the work of one line however tall the path.
    static constexpr int MaxBands = 20000;
    // The distance a fragment keeps from the edges of the proposal cut to the path's bounds. A
    // band where that leaves no height (a proposal of 0.2 or less, or a sliver of a band at the
    // top or bottom of the bounds) has no room.
    static constexpr float EdgeInset = 0.1f;

    plBezierTextContainer() = default;

    bool overlapFlag() const { return _overlapFlag; }
    void resetOverlapFlag() { _overlapFlag = false; }

    // With a path: the narrowed fragment, or the zero rectangle (and the flag set) when the
    // band runs out of the path's bounds, is not finite or too thin, or MaxBands bands found no
    // room.
    pf::Rect lineFragmentRectForProposedRect(pf::Rect proposedRect,
                                             pw::LineSweepDirection sweepDirection,
                                             pw::LineMovementDirection movementDirection,
                                             pf::Rect* remainingRect) override;
    // With a path: whether the path contains the point under its own winding rule.
    bool containsPoint(pf::Point point) const override;
    bool isSimpleRectangularTextContainer() const override { return !_bezierPath; }
    // With a path, sets the overlap flag: a layout kept unchanged ran out of room as before.
    void layoutRanOutOfRoom() override;

    // Keeps a copy of the path; nothing makes the container plain again. The same path again
    // (equal elements and winding rule) leaves the layout as it is.
    void setBezierPath(std::optional<pf::PlatformPath> path);
    const std::optional<pf::PlatformPath>& bezierPath() const& { return _bezierPath; }
    const std::optional<pf::PlatformPath>& bezierPath() && = delete;

private:
    // The fragment of one band, or nothing when the band has no run wider than one unit.
    std::optional<pf::Rect> narrowedBand(pf::Rect band) const;

    std::optional<pf::PlatformPath> _bezierPath;
    pf::Rect _pathBounds; // the path's bounds; meaningful only with a path
    bool _overlapFlag = false;
};
