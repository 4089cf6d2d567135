// PdfColor: a colour of a PDF page: components in the colour space that made it, and an alpha.
#pragma once

#include "import/pdfresources/PdfColorSpace.h"
#include "platform/graphics/Color.h"

#include <array>

namespace pw {

// A small value. Components beyond the space's count are 0; a component that is not finite is
// stored as 0. A colour given in a mapped space is kept in its base space. Alpha lies in 0..1 (a value outside is clamped, one that is not finite is 1).
class PdfColor {
public:
    // Black in device grey, opaque.
    PdfColor() = default;
    PdfColor(const PdfColorSpace& space, const std::array<float, 4>& components,
             float alpha = 1.0f);

    static PdfColor gray(float white, float alpha = 1.0f);
    static PdfColor rgb(float red, float green, float blue, float alpha = 1.0f);
    static PdfColor cmyk(float cyan, float magenta, float yellow, float black, float alpha = 1.0f);

    const PdfColorSpace& colorSpace() const { return _colorSpace; }
    int numberOfComponents() const { return _colorSpace.numberOfComponents(); }
    const std::array<float, 4>& components() const { return _components; }
    float alpha() const { return _alpha; }
    // The same colour with another alpha.
    PdfColor withAlpha(float alpha) const;

    // The colour as sRGB with its alpha (see PdfColorSpace::rgbFromComponents).
    pf::Color toRGB() const;

    friend bool operator==(const PdfColor&, const PdfColor&) = default;

private:
    PdfColorSpace _colorSpace;
    std::array<float, 4> _components{};
    float _alpha = 1.0f;
};

} // namespace pw
