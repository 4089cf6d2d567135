// PDF colours: components in their colour space, an alpha, and their sRGB value.
#include "import/pdfresources/PdfColor.h"

#include <algorithm>
#include <cmath>

namespace pw {

namespace {

float sanitizedAlpha(float alpha) {
    return std::isfinite(alpha) ? std::clamp(alpha, 0.0f, 1.0f) : 1.0f;
}

} // namespace

// A colour of a mapped space is kept in its base: the records carry no mappings.
PdfColor::PdfColor(const PdfColorSpace& space, const std::array<float, 4>& components, float alpha)
    : _colorSpace(space.base()), _alpha(sanitizedAlpha(alpha)) {
    const std::array<float, 4> inBase = space.baseComponents(components);
    const int count = _colorSpace.numberOfComponents();
    for (int i = 0; i < count; ++i) {
        const float value = inBase[static_cast<size_t>(i)];
        _components[static_cast<size_t>(i)] = std::isfinite(value) ? value : 0.0f;
    }
}

PdfColor PdfColor::gray(float white, float alpha) {
    return PdfColor(PdfColorSpace::deviceGray(), {white, 0, 0, 0}, alpha);
}

PdfColor PdfColor::rgb(float red, float green, float blue, float alpha) {
    return PdfColor(PdfColorSpace::deviceRGB(), {red, green, blue, 0}, alpha);
}

PdfColor PdfColor::cmyk(float cyan, float magenta, float yellow, float black, float alpha) {
    return PdfColor(PdfColorSpace::deviceCMYK(), {cyan, magenta, yellow, black}, alpha);
}

PdfColor PdfColor::withAlpha(float alpha) const {
    PdfColor color = *this;
    color._alpha = sanitizedAlpha(alpha);
    return color;
}

pf::Color PdfColor::toRGB() const {
    const std::array<float, 3> rgb = _colorSpace.rgbFromComponents(_components);
    return {rgb[0], rgb[1], rgb[2], _alpha};
}

} // namespace pw
