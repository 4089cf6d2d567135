// Gradients of imported pages carried from one space into another.
#include "import/pdf/PdfGradient.h"

#include <cmath>

namespace pw {

PdfGradient PdfGradient::transformed(const pf::AffineTransform& transform) const {
    PdfGradient mapped = *this;
    mapped.start = transform.transformPoint(start);
    mapped.end = transform.transformPoint(end);
    mapped.endRadius = endRadius * std::sqrt(std::fabs(transform.determinant()));
    return mapped;
}

} // namespace pw
