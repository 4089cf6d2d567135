// The page flip and stroke widths of the conversion: plain geometry, apart from the model, so
// that the import program's scan uses them without linking the elements.
#include "import/conversion/PdfElementConversion.h"

#include <cmath>

namespace pw {

pf::AffineTransform PdfElementConversion::pageFlip(float pageHeight) {
    pf::AffineTransform flip = pf::AffineTransform::scaling(1.0, -1.0);
    flip.append(pf::AffineTransform::translation(0.0, pageHeight));
    return flip;
}

float PdfElementConversion::strokeWidth(float width, const pf::AffineTransform& matrix) {
    const double scale = std::sqrt(std::fabs(matrix.m11 * matrix.m22 - matrix.m12 * matrix.m21));
    const double result = std::fabs(double(width)) * scale;
    return std::isfinite(result) ? static_cast<float>(result) : 0.0f;
}

} // namespace pw
