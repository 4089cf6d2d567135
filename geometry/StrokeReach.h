// StrokeReach: how far a stroke of a path may ink beyond the path, found from the path's joins,
// so that culling need not assume the longest mitre every corner could have.
#pragma once

#include "platform/graphics/LineStyles.h"
#include "platform/graphics/Rect.h"

#include <span>

struct KVPathElement;

// What a path's elements tell of its stroke, whatever the pen.
struct StrokeJoins {
    // The bounding box of every point the elements use, the curves' control points included:
    // it holds the drawn path. The zero rectangle without pieces.
    pf::Rect controlBox;
    // The shortest line or curve arm of the path (pieces of no length left out, as the stroke
    // skips them). A short piece's direction is not what the rasteriser's rounding makes of it.
    double shortest;
    // The largest ratio of mitre length to pen width over the joins a miter limit of 10 mitres,
    // grown for rounding; the limit itself where a join is too near it to tell.
    double sharpestMitre;
    // False when a coordinate is not finite: nothing above may be trusted.
    bool finite;
};

// Walks the elements as the stroke does: subpaths from each move (or from the origin before
// any), a close joining the last piece back to the first.
StrokeJoins strokeJoins(std::span<const KVPathElement> elements);

// The farthest a stroke of `width` with `join` and `cap` (miter limit 10) may ink from the
// path, in the path's coordinates; the longest mitre where the joins cannot be trusted.
double strokeReach(const StrokeJoins& joins, double width, pf::LineJoin join, pf::LineCap cap);
