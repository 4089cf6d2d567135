// A see-through transparency group whose paintings overlap, brought in as one picture.
#pragma once

#include "platform/graphics/PlatformPath.h"

#include <optional>

class KVPDFDatabase;

namespace pw {

// A transparency group laid down with an opacity below 1 shows its overlapping parts as one
// layer at that opacity, where the drawing's elements, which have no group opacity, would each
// take it and darken every overlap. When the fills, strokes and pictures of the group `form`
// (its records in its own space, `box` its bounding box there) overlap and the live fill alpha
// of `store` is below 1, they are drawn into one picture (at up to two pixels a point, within
// PdfSoftMask::MaxPixels pixels) that is merged into `store` as the group's one painting, and
// the store lists the message that says so; the group's text follows as text, each at the
// group's opacity. Returns false, merging nothing, when the group is opaque or its paintings
// do not overlap: laid down one by one, they then look as the group does.
bool appendedAsOnePicture(const KVPDFDatabase& form, const std::optional<pf::PlatformPath>& box,
                          KVPDFDatabase& store);

} // namespace pw
