// Axial and radial shadings of a PDF page read as gradients.
#pragma once

#include "import/pdf/PdfGradient.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <optional>

class KVPDFDatabase;

namespace pw {

// The shading (a dictionary, or a stream of one) of type 2 (axial) or 3 (radial) whose function
// is sampled (type 0), exponential (type 2), stitched from those (type 3) or one per component,
// in its shading space: its colours become stops from the domain's first end to its second,
// its extends default to none. Anything else is nothing, with the reason in the store's errors.
std::optional<PdfGradient> gradientFromShading(QPDFObjectHandle shading, KVPDFDatabase& store);

// Whether the pattern (a dictionary or a stream) is a shading pattern (PatternType 2).
bool isShadingPattern(QPDFObjectHandle pattern);

// A shading pattern's gradient mapped by the pattern's matrix into the page's default space, as
// patterns are placed; nothing when it cannot be read (reported).
std::optional<PdfGradient> gradientFromShadingPattern(QPDFObjectHandle pattern,
                                                      KVPDFDatabase& store);

} // namespace pw
