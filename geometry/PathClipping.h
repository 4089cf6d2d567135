// Platform paths as contour arrays, and a path cut to the area of another.
#pragma once

#include "geometry/ContourArray.h"

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/PlatformPath.h"

#include <optional>

namespace pw {

// The subpaths of `path` flattened to `flatness` path units and mapped by `transform`, one
// closed polyline each (an open subpath is taken as closed, as a fill closes it); subpaths of
// fewer than two points are left out. The contours combine by the even-odd rule, so they cover
// what the path fills only under that rule, or where no part of the path winds twice round a
// point: filledContours covers it under either rule.
ContourArray contoursOfPath(const pf::PlatformPath& path, double flatness,
                            const pf::AffineTransform& transform = {});

// Even-odd contours of the area that `contours` fill under the non-zero rule. When none of them
// crosses or touches itself and their boxes do not overlap, both rules fill alike and they come
// back as they are; otherwise they are redrawn as the boundary of their filled area (Qt's
// simplified()), so that overlapping or twice-wound parts stay filled.
ContourArray nonZeroFilled(ContourArray contours);

// Contours of the area `path` fills under its own winding rule, flattened to `flatness`: those of a
// non-zero path go through nonZeroFilled.
ContourArray filledContours(const pf::PlatformPath& path, double flatness);

// The part of the area `subject` fills that lies inside `region` (even-odd contours), both
// flattened to `flatness`. Nothing (nullopt) when the subject lies inside the region but for
// slivers the flattening makes, or when a clip runs out of memory: the caller keeps the subject
// as it is. An empty array when no part of it lies inside; the cut contours otherwise.
std::optional<ContourArray> clippedToRegion(const pf::PlatformPath& subject,
                                            const ContourArray& region, double flatness);

} // namespace pw
