// Axial and radial shadings of a PDF page read as two-colour gradients.
#pragma once

#include "import/pdf/PdfGradient.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <optional>

class KVPDFDatabase;

namespace pw {

// The shading (a dictionary, or a stream of one) of type 2 (axial) or 3 (radial, taken as
// concentric around its second circle's centre) whose function is exponential (type 2),
// stitched from exponential ones (type 3) or one per component, in its shading space: its
// colours are the function's at both ends of its domain (a stitched function of several
// pieces is reported: its inner colours are lost). Anything else is nothing, with the reason
// in the store's errors.
std::optional<PdfGradient> gradientFromShading(QPDFObjectHandle shading, KVPDFDatabase& store);

} // namespace pw
