// Rectangle and handle geometry: handle points, drag rectangles, resizing by a handle, aspect fit
// and fill, the side a point lies towards, and clipping a line to a rectangle.
#pragma once

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/Rect.h"
#include "platform/graphics/Size.h"

#include <array>

// Handles of a rectangle (x, y, w, h), numbered as the elements, the tools and the guides use
// them (the edges a handle moves in brackets):
//   0 (x, y) [x and y]            1 (x, y + h) [x and y + h]    2 (x + w, y + h) [x + w, y + h]
//   3 (x + w, y) [x + w and y]    4 (x, y + h/2) [x]            5 (x + w/2, y + h) [y + h]
//   6 (x + w, y + h/2) [x + w]    7 (x + w/2, y) [y]
// Rectangles may have zero or negative sizes here; every function stays finite for finite input.

namespace pw {

// The platform's modifier masks read by resizeRectForHandle.
constexpr unsigned ShiftKeyMask = 0x20000;
constexpr unsigned ControlKeyMask = 0x40000;
constexpr unsigned AlternateKeyMask = 0x80000; // option

} // namespace pw

// The eight handle points in number order; the halves are computed in double precision.
std::array<pf::Point, 8> rectHandlePoints(const pf::Rect& rect);

// The rectangle spanned by a and b, whichever comes first.
pf::Rect dragRectFromPoints(pf::Point a, pf::Point b);
// A square with a corner at the press point a, reaching towards b as far as b's farther axis.
pf::Rect squareDragRectFromPoints(pf::Point a, pf::Point b);
// The rectangle centred on the press point c with a corner at b.
pf::Rect centeredDragRectFromPoints(pf::Point c, pf::Point b);
// The square centred on c whose side is twice the larger axis distance from c to b.
pf::Rect centeredSquareDragRectFromPoints(pf::Point c, pf::Point b);

// Resizes `rect` by handle `handle` to `point` as the modifiers ask, then normalises it:
//   shift + option: from the centre keeping `aspectRatio`;  option + control: from the centre
//   as a square;  control: as a square;  shift: keeping `aspectRatio`;  option: from the centre;
//   otherwise plainly. The handle index follows the rectangle when it turns inside out.
void resizeRectForHandle(unsigned modifierFlags, pf::Point point, float aspectRatio, pf::Rect& rect,
                         int& handle);
// The edges of the handle moved to `point`. Sizes may come out negative; a size of exactly 0
// becomes 1.
pf::Rect resizeRectPlain(const pf::Rect& rect, int handle, pf::Point point);
// As resizeRectPlain, each moved edge dragging its opposite edge symmetrically about the centre.
pf::Rect resizeRectFromCenter(const pf::Rect& rect, int handle, pf::Point point);
// The moved edges follow the point, the others give way so that width / height stays
// `aspectRatio` against the fixed side or corner. A rectangle with a side of 1 or less, or a
// ratio that is not positive and finite, comes back unchanged. A size whose magnitude is below
// 0.0001 becomes 1.
pf::Rect resizeRectWithAspect(const pf::Rect& rect, int handle, pf::Point point,
                              double aspectRatio);
// The symmetric resize about the centre keeping `aspectRatio`; the two sizes come out with
// opposite signs, which the normalisation flips back. Unchanged for a side of 1 or less or a
// ratio that is not positive and finite; a size of exactly 0 becomes 1.
pf::Rect resizeRectFromCenterWithAspect(const pf::Rect& rect, int handle, pf::Point point,
                                        double aspectRatio);
// Makes both sizes non-negative, remapping the handle across each axis that was turned over.
void normalizeRectAndHandle(pf::Rect& rect, int& handle);

// The axis-aligned rectangle holding `rect` mapped through `transform`.
pf::Rect mappedRectBounds(const pf::AffineTransform& transform, const pf::Rect& rect);

// The largest rectangle of the reference's ratio (width / height) inside `target`, centred in
// it. A zero-width or zero-height target gives a rectangle of no area at its middle. A reference
// without a positive, finite ratio gives `target`.
pf::Rect aspectFitRect(pf::Size reference, const pf::Rect& target);
// The smallest rectangle of the reference's ratio covering `target`, centred on it; a reference
// without a positive, finite ratio gives `target`.
pf::Rect aspectFillRect(pf::Size reference, const pf::Rect& target);

// The side of the rectangle the point lies towards, by the angle from the diagonal (1, 1) about
// the centre: 1 the side of +y, 2 of -x, 0 of -y, 3 of +x; 0 for the centre itself. Boundaries
// belong to the lower side number in that order (1, 2, 0, 3).
int rectQuadrantOfPoint(const pf::Rect& rect, pf::Point point);

// Replaces p1 and p2 by the two crossings of the line through them with the rectangle's border,
// edges tried bottom, top, left, right; a crossing within the geometry epsilon of the first
// (a corner met on two edges) does not count twice. Fewer than two crossings (a line that misses
// the rectangle or only touches a corner), or coincident points, leave both unchanged and answer
// false.
bool clipLineToRect(const pf::Rect& rect, pf::Point& p1, pf::Point& p2);
