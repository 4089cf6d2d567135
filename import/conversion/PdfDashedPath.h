// PdfDashedPath: a path cut into the dashes a PDF dash pattern strokes along it.
#pragma once

#include "platform/graphics/PlatformPath.h"

#include <optional>
#include <span>

namespace pw {

// The most dashes one stroke is cut into; a finer pattern strokes solid.
constexpr int MaxDashPieces = 20000;

// The dashes of `pattern` (on, off, on, ... lengths in path units; an odd count repeats once
// more, as PDF reads it) started `phase` into the pattern, each an open subpath of `path`
// flattened within `flatness`: stroked solid with the same pen they paint what the dashed
// stroke paints. Each subpath starts the pattern anew, a closed one runs on through its closing
// segment. A dash of length 0 is a piece a millionth of the pattern long along its segment, so
// that round and square caps draw it as a dot and a square turned with the path. Nothing when
// the pattern dashes nothing (empty, a negative or non-finite length, a zero sum), or when it
// would cut more than MaxDashPieces dashes.
std::optional<pf::PlatformPath> dashedPath(const pf::PlatformPath& path,
                                           std::span<const float> pattern, float phase,
                                           double flatness);

} // namespace pw
