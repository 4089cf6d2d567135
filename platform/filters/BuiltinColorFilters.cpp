// Built-in colour filters: controls, exposure, gamma, monochrome, sepia, sharpening, cube, map.
#include "platform/filters/BuiltinFilters.h"

#include "platform/graphics/ColorEncoding.h"
#include "platform/filters/GaussianBlur.h"
#include "platform/services/ParallelFor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pf {

namespace {

using namespace FilterInputs;
namespace Category = FilterCategory;
namespace Type = FilterAttributeType;
using Pixel = FilterPixel;

// Colour kept within 0..alpha, as a premultiplied pixel must be.
Pixel clampedToAlpha(Pixel p) {
    // Alpha is limited first because it is the upper bound for the three channels below. With
    // alpha 0.5, a channel of 0.7 becomes 0.5 and one of -0.1 becomes 0; with alpha 0 the whole
    // pixel becomes transparent black.
    p.a = std::clamp(p.a, 0.0f, 1.0f);
    p.r = std::clamp(p.r, 0.0f, p.a);
    p.g = std::clamp(p.g, 0.0f, p.a);
    p.b = std::clamp(p.b, 0.0f, p.a);
    return p;
}

// Saturation, brightness and contrast are affine in the un-premultiplied colour, so they are
// applied to premultiplied pixels directly with their offsets scaled by alpha: no division,
// and identity settings give back the very same numbers.
FilterImage colorControls(const ComputedFilter& f) {
    const FilterImage image = f.imageInput("inputImage");
    const float saturation = static_cast<float>(f.numberInput("inputSaturation"));
    const float brightness = static_cast<float>(f.numberInput("inputBrightness"));
    const float contrast = static_cast<float>(f.numberInput("inputContrast"));
    // Neutral settings hand back the input image itself, so no per-pixel step is added.
    if (saturation == 1.0f && brightness == 0.0f && contrast == 1.0f)
        return image;
    return image.mapped(
        [=](const Pixel& p) {
            // Scaled by the part of saturation that is taken away: at saturation 0 each channel
            // becomes the luminance alone, and above 1 this term turns negative and pushes
            // channels away from gray.
            const float gray = luminance(p.r, p.g, p.b) * (1.0f - saturation);
            // Contrast pivots around 0.5 and brightness is added before contrast, so it is
            // multiplied by it. For an opaque channel of 0.6 with contrast 2 and brightness 0, the
            // offset is -0.5 and the result 0.6 * 2 - 0.5 = 0.7, twice as far from 0.5 as before.
            const float offset = (brightness * contrast + 0.5f * (1.0f - contrast)) * p.a;
            const auto channel = [&](float c) {
                return (c * saturation + gray) * contrast + offset;
            };
            return clampedToAlpha({channel(p.r), channel(p.g), channel(p.b), p.a});
        },
        12);
}

// Each step of inputEV doubles or halves the light: 1 gives a gain of 2, and -1 gives 0.5. Alpha
// is left as it is, and since the gain is a plain factor, premultiplied colour needs no division
// first.
FilterImage exposureAdjust(const ComputedFilter& f) {
    const FilterImage image = f.imageInput("inputImage");
    const double ev = f.numberInput("inputEV");
    if (ev == 0.0)
        return image;
    // The limit keeps the gain finite and above zero as a float, whatever finite number was set.
    const float gain = static_cast<float>(std::exp2(std::clamp(ev, -64.0, 64.0)));
    return image.mapped(
        [gain](const Pixel& p) {
            return Pixel{p.r * gain, p.g * gain, p.b * gain, p.a};
        },
        4);
}

// A power is not linear, so unlike the gain in exposureAdjust it cannot work on premultiplied
// values: each channel is divided by alpha, raised and multiplied by alpha again.
FilterImage gammaAdjust(const ComputedFilter& f) {
    const FilterImage image = f.imageInput("inputImage");
    const double power = f.numberInput("inputPower");
    if (power == 1.0)
        return image;
    // A negative power counts as 0, because raising a black channel to a negative exponent would
    // give infinity. Exponent 0 turns every channel to full white at the pixel's own alpha.
    const float exponent = static_cast<float>(std::max(power, 0.0));
    return image.mapped(
        [exponent](const Pixel& p) {
            // Guards the division by alpha below. Written as a negated comparison so that a NaN
            // alpha also ends up here and gives a transparent pixel.
            if (!(p.a > 0.0f))
                return Pixel{};
            const auto channel = [&](float c) {
                // A channel of 0.25 at alpha 0.5 stands for 0.5; with power 2 that becomes 0.25,
                // which is stored as 0.125. The clamp keeps the base of the power within 0..1.
                return std::pow(std::clamp(c / p.a, 0.0f, 1.0f), exponent) * p.a;
            };
            return Pixel{channel(p.r), channel(p.g), channel(p.b), p.a};
        },
        40);
}

FilterImage colorMonochrome(const ComputedFilter& f) {
    const FilterImage image = f.imageInput("inputImage");
    // The alpha of inputColor is replaced by 1, so a translucent tint colours as strongly as an
    // opaque one; only inputIntensity sets the strength.
    const Pixel tint = fromColor(f.colorInput("inputColor").withAlpha(1.0f));
    const float intensity =
        static_cast<float>(std::clamp(f.numberInput("inputIntensity"), 0.0, 1.0));
    if (intensity == 0.0f)
        return image;
    return image.mapped(
        [=](const Pixel& p) {
            // The intensity is already folded into gray, so the sum below is a blend of the
            // original at weight keep and the tinted gray at weight intensity. At intensity 1
            // nothing of the original hue remains.
            const float gray = luminance(p.r, p.g, p.b) * intensity;
            const float keep = 1.0f - intensity;
            return clampedToAlpha({p.r * keep + gray * tint.r, p.g * keep + gray * tint.g,
                                   p.b * keep + gray * tint.b, p.a});
        },
        12);
}

FilterImage sepiaTone(const ComputedFilter& f) {
    const FilterImage image = f.imageInput("inputImage");
    const float intensity =
        static_cast<float>(std::clamp(f.numberInput("inputIntensity"), 0.0, 1.0));
    if (intensity == 0.0f)
        return image;
    return image.mapped(
        [intensity](const Pixel& p) {
            const float keep = 1.0f - intensity;
            // Each output channel is a weighted sum of all three inputs, so it works on
            // premultiplied values without a division. The weights for red and green add up to
            // 1.351 and 1.203: opaque white at full intensity exceeds 1 there and relies on
            // clampedToAlpha, while blue comes to 0.937.
            const float r = 0.393f * p.r + 0.769f * p.g + 0.189f * p.b;
            const float g = 0.349f * p.r + 0.686f * p.g + 0.168f * p.b;
            const float b = 0.272f * p.r + 0.534f * p.g + 0.131f * p.b;
            return clampedToAlpha({p.r * keep + r * intensity, p.g * keep + g * intensity,
                                   p.b * keep + b * intensity, p.a});
        },
        24);
}

// Unsharp masking of luminance only: the difference between a pixel's luminance and that of
// its blurred neighbourhood is added to all three channels, so hues do not shift.
FilterImage sharpenLuminance(const ComputedFilter& f) {
    constexpr double radius = 1.69;
    const FilterImage image = f.imageInput("inputImage");
    const float sharpness = static_cast<float>(f.numberInput("inputSharpness"));
    if (sharpness == 0.0f)
        return image;
    // The blur reads this far beyond each pixel, so the same radius must be used for the margin
    // and for gaussianBlur. The output keeps the extent of the input, unlike the blur filter,
    // which grows it.
    const int margin = gaussianBlurMargin(radius);
    return image.withNeighbourhood(
        margin, image.extent(), [=](FilterRaster& in, FilterRaster& out) {
            // The blur uses its input as scratch space: give it a copy.
            FilterRaster scratch = in;
            FilterRaster blurred = FilterRaster::uninitialized(out.region());
            gaussianBlur(scratch, blurred, radius);
            // Each row of out is written on its own, while in and blurred are only read, so the
            // ranges of rows can be handled in any order.
            parallelFor(out.height(), int64_t{out.width()} * 16, [&](int begin, int end) {
                for (int index = begin; index < end; ++index) {
                    const int y = out.region().y + index;
                    const Pixel* soft = blurred.row(index);
                    Pixel* line = out.row(index);
                    for (int i = 0; i < out.width(); ++i) {
                        // The input raster can begin at another origin than out because of the
                        // margin, so it is read by absolute coordinates. The blurred raster was
                        // made with the region of out, so plain row and column indices fit both.
                        const Pixel p = in.at(out.region().x + i, y);
                        // In flat areas the two luminances agree and nothing changes. At sharpness
                        // 0.4, a pixel of luminance 0.6 in surroundings of 0.5 gains 0.04 in every
                        // channel; a darker one loses light in the same way.
                        const float detail =
                            sharpness *
                            (luminance(p.r, p.g, p.b) - luminance(soft[i].r, soft[i].g, soft[i].b));
                        line[i] = clampedToAlpha({p.r + detail, p.g + detail, p.b + detail, p.a});
                    }
                }
            });
        });
}

// Builds a cube that maps each colour to itself, in the layout colorCube reads. The dimension must
// be at least 2, since the entries divide by dimension - 1. Dimension 2 gives 8 entries of 4
// floats, 128 bytes.
QByteArray identityCube(int dimension) {
    QByteArray data(dimension * dimension * dimension * 4 * int(sizeof(float)), Qt::Uninitialized);
    auto* values = reinterpret_cast<float*>(data.data());
    for (int b = 0; b < dimension; ++b)
        for (int g = 0; g < dimension; ++g)
            for (int r = 0; r < dimension; ++r) {
                // Red moves by one entry, green by dimension and blue by dimension squared. In a
                // cube of 2, r = 1, g = 0, b = 1 lands on entry 5 and holds the colour (1, 0, 1).
                // The loops fill every entry, so the uninitialized buffer is never left with gaps.
                float* entry = values + 4 * ((b * dimension + g) * dimension + r);
                entry[0] = float(r) / (dimension - 1);
                entry[1] = float(g) / (dimension - 1);
                entry[2] = float(b) / (dimension - 1);
                entry[3] = 1.0f;
            }
    return data;
}

// A 3-D lookup table of n^3 RGBA float entries, red varying fastest, then green, then blue,
// read with trilinear interpolation from the un-premultiplied colour.
FilterImage colorCube(const ComputedFilter& f) {
    const FilterImage image = f.imageInput("inputImage");
    const double dimensionValue = f.numberInput("inputCubeDimension");
    // Tested while still a double, so that a fraction is refused instead of being cut off by the
    // cast. The lower limit of 2 also guarantees that every axis has two neighbours to interpolate
    // between.
    if (dimensionValue != std::floor(dimensionValue) || dimensionValue < 2 || dimensionValue > 128)
        throw FilterError("CIColorCube: the cube dimension must be a whole number from 2 to 128");
    const int n = static_cast<int>(dimensionValue);
    const QByteArray data = f.dataInput("inputCubeData");
    const qsizetype expected = qsizetype(n) * n * n * 4 * qsizetype(sizeof(float));
    // The exact size is required because the memcpy and the lookups below trust it. Changing the
    // dimension without supplying data to match therefore makes the filter throw when its output
    // is computed.
    if (data.size() != expected)
        throw FilterError("CIColorCube: the cube data must hold dimension^3 x 4 floats");
    // The table is copied into floats once and held through a shared pointer, so it outlives this
    // call and copies of the lambda share it.
    auto cube = std::make_shared<std::vector<float>>(size_t(n) * n * n * 4);
    std::memcpy(cube->data(), data.constData(), size_t(expected));
    return image.mapped(
        [cube, n](const Pixel& p) {
            if (!(p.a > 0.0f))
                return Pixel{};
            // Undoes the premultiplication and stretches 0..1 to grid positions in a single
            // factor. With n = 3, red 0.3 at alpha 0.5 has a scale of 4 and falls at 1.2: between
            // entries 1 and 2, with t = 0.2.
            const float scale = float(n - 1) / p.a;
            const float coords[3] = {std::clamp(p.r * scale, 0.0f, float(n - 1)),
                                     std::clamp(p.g * scale, 0.0f, float(n - 1)),
                                     std::clamp(p.b * scale, 0.0f, float(n - 1))};
            int lo[3];
            float t[3];
            for (int k = 0; k < 3; ++k) {
                // The last grid position is treated as the far end of the last cell: a coordinate
                // of n - 1 gives lo = n - 2 and t = 1, so lo + 1 never leaves the table.
                lo[k] = std::min(static_cast<int>(coords[k]), n - 2);
                t[k] = coords[k] - lo[k];
            }
            float result[4] = {0, 0, 0, 0};
            for (int corner = 0; corner < 8; ++corner) {
                // The three bits of corner choose the near or far neighbour on each axis: corner 5
                // is far in red, near in green and far in blue. The eight weights add up to 1.
                const int dr = corner & 1, dg = (corner >> 1) & 1, db = (corner >> 2) & 1;
                const float w =
                    (dr ? t[0] : 1 - t[0]) * (dg ? t[1] : 1 - t[1]) * (db ? t[2] : 1 - t[2]);
                const float* entry =
                    cube->data() + 4 * (((lo[2] + db) * n + (lo[1] + dg)) * n + (lo[0] + dr));
                for (int c = 0; c < 4; ++c)
                    result[c] += w * entry[c];
            }
            // The alpha from the table scales the pixel's own alpha. Table colours are not
            // premultiplied, so they are multiplied by this combined alpha on the next line.
            const float alpha = std::clamp(result[3], 0.0f, 1.0f) * p.a;
            return clampedToAlpha({result[0] * alpha, result[1] * alpha, result[2] * alpha, alpha});
        },
        80);
}

// Luminance chooses a colour along the middle row of the gradient image's extent.
FilterImage colorMap(const ComputedFilter& f) {
    const FilterImage image = f.imageInput("inputImage");
    const FilterImage gradient = f.imageInput("inputGradientImage");
    const FilterRect e = gradient.extent();
    if (e.isEmpty() || e.isInfinite())
        throw FilterError("CIColorMap: the gradient image needs a finite extent");
    // One pixel row through the middle: for an extent with y 0 and height 5 it is row 2. A finite
    // extent is needed because the row is rendered across its full width.
    const PixelRegion row = coveringRegion({e.x, std::floor(e.y + e.height / 2), e.width, 1.0});
    // Rendered once here and shared by the lambda, so mapping a pixel is just an array lookup.
    auto colors = std::make_shared<FilterRaster>(gradient.render(row));
    return image.mapped(
        [colors](const Pixel& p) {
            if (!(p.a > 0.0f))
                return Pixel{};
            const int n = colors->width();
            const float l = std::clamp(luminance(p.r, p.g, p.b) / p.a, 0.0f, 1.0f);
            // Splits the luminance range into n equal steps without interpolation. With n = 4,
            // luminance 0.5 picks column 2; luminance 1 would give 4, which the minimum brings
            // back to the last column, 3.
            const Pixel c = colors->row(0)[std::min(n - 1, static_cast<int>(l * n))];
            // The gradient's pixel is already premultiplied, so all four components, alpha
            // included, are scaled by the alpha of the image.
            return Pixel{c.r * p.a, c.g * p.a, c.b * p.a, c.a * p.a};
        },
        16);
}

} // namespace

// The keys listed here must match the strings the functions above read. Filter::setValue refuses a
// key that is not listed, and a typed read of a key without a value throws.
std::vector<BuiltinFilter> builtinColorFilters() {
    const QStringList adjustment = {Category::ColorAdjustment, Category::Video,
                                    Category::StillImage, Category::BuiltIn};
    const QStringList effect = {Category::ColorEffect, Category::Video, Category::StillImage,
                                Category::BuiltIn};
    FilterInputAttribute cubeData;
    cubeData.key = "inputCubeData";
    cubeData.className = FilterAttributeClass::Data;
    cubeData.displayName = "Cube Data";
    // A cube for dimension 2, to go with the 2 given for inputCubeDimension below; the two have to
    // agree or colorCube refuses the data.
    cubeData.defaultValue = identityCube(2);
    FilterInputAttribute gradientImage = image("inputGradientImage", "Gradient Image");
    gradientImage.type = Type::Gradient;
    return {
        makeBuiltin(
            {"CIColorControls",
             "Color Controls",
             adjustment,
             {image(), number("inputSaturation", Type::Scalar, "Saturation", 1, 1, 0, {}, 0, 2),
              number("inputBrightness", Type::Scalar, "Brightness", 0, 0, -1, {}, -1, 1),
              number("inputContrast", Type::Scalar, "Contrast", 1, 1, 0.25, {}, 0.25, 4)}},
            colorControls),
        makeBuiltin({"CIExposureAdjust",
                     "Exposure Adjust",
                     adjustment,
                     {image(), number("inputEV", Type::Scalar, "EV", 0, 0, {}, {}, -10, 10)}},
                    exposureAdjust),
        makeBuiltin({"CIGammaAdjust",
                     "Gamma Adjust",
                     adjustment,
                     {image(), number("inputPower", Type::Scalar, "Power", 1, 1, 0, {}, 0.25, 4)}},
                    gammaAdjust),
        makeBuiltin({"CIColorMonochrome",
                     "Color Monochrome",
                     effect,
                     {image(), color("inputColor", "Color", Color(0.6f, 0.45f, 0.3f, 1.0f)),
                      number("inputIntensity", Type::Scalar, "Intensity", 1, 0, 0, 1, 0, 1)}},
                    colorMonochrome),
        makeBuiltin(
            {"CISepiaTone",
             "Sepia Tone",
             effect,
             {image(), number("inputIntensity", Type::Scalar, "Intensity", 1, 0, 0, 1, 0, 1)}},
            sepiaTone),
        makeBuiltin(
            {"CISharpenLuminance",
             "Sharpen Luminance",
             {Category::Sharpen, Category::Video, Category::StillImage, Category::BuiltIn},
             {image(), number("inputSharpness", Type::Scalar, "Sharpness", 0.4, 0, 0, {}, 0, 2)}},
            sharpenLuminance),
        makeBuiltin(
            {"CIColorCube",
             "Color Cube",
             effect,
             {image(),
              number("inputCubeDimension", Type::Count, "Cube Dimension", 2, {}, 2, 128, 2, 64),
              cubeData}},
            colorCube),
        makeBuiltin({"CIColorMap", "Color Map", effect, {image(), gradientImage}}, colorMap),
    };
}

} // namespace pf
