// Shadings as gradients: the colours of the function as stops, the geometry of the
// coordinates.
#include "import/pdfresources/PdfShading.h"

#include "import/conversion/KVPDFDatabase.h"
#include "import/pdfresources/PdfColorSpaceObject.h"
#include "import/pdfresources/PdfShadingFunction.h"
#include "platform/services/Localization.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace pw {

namespace {

// Samples taken over the domain, beside the breaks of a stitching function: enough for the
// curve of an exponential or sampled piece.
constexpr int SamplesPerDomain = 64;
// A stop lying this close to the straight blend of its neighbours adds nothing.
constexpr double StopTolerance = 0.5 / 255.0;

// The function must give exactly as many outputs as the space has components. A mismatch gives
// nothing, which stopsOf passes on, so the whole shading is then refused rather than painted in a
// wrong colour.
std::optional<pf::Color> colorOf(const std::vector<double>& components,
                                 const PdfColorSpace& space) {
    if (int(components.size()) != space.numberOfComponents())
        return std::nullopt;
    // Slots beyond the space's own components stay zero.
    std::array<float, 4> values{};
    for (size_t i = 0; i < components.size(); ++i)
        values[i] = float(components[i]);
    const std::array<float, 3> rgb = space.rgbFromComponents(values);
    return pf::Color(rgb[0], rgb[1], rgb[2], 1.0f);
}

bool liesOnBlend(const pf::GradientStop& before, const pf::GradientStop& stop,
                 const pf::GradientStop& after) {
    const double span = after.location - before.location;
    // A stop that shares its location with a neighbour is one side of a hard edge, so it must not
    // be blended away. The test on the span also keeps the division below from dividing by zero.
    if (!(span > 0) || stop.location == before.location || stop.location == after.location)
        return false;
    const double f = (stop.location - before.location) / span;
    const auto near = [f](float a, float s, float b) {
        return std::fabs(a + f * (b - a) - s) <= StopTolerance;
    };
    return near(before.color.red, stop.color.red, after.color.red) &&
           near(before.color.green, stop.color.green, after.color.green) &&
           near(before.color.blue, stop.color.blue, after.color.blue);
}

// The stops kept where dropping them would change the blend.
std::vector<pf::GradientStop> pruned(const std::vector<pf::GradientStop>& stops) {
    // The list must not be empty. stopsOf passes at least the SamplesPerDomain + 1 even samples.
    std::vector<pf::GradientStop> kept{stops.front()};
    // Each stop is measured against the last one kept, not against the sample just before it,
    // which may already be dropped. A colour that runs straight over the domain thus shrinks from
    // 65 stops to its two ends.
    for (size_t i = 1; i + 1 < stops.size(); ++i)
        if (stops[i] != kept.back() && !liesOnBlend(kept.back(), stops[i], stops[i + 1]))
            kept.push_back(stops[i]);
    // The last stop is added even when it equals the only one kept, so the result has at least two
    // stops. This happens for a domain of a single point, where every location is 0.
    if (stops.back() != kept.back() || kept.size() == 1)
        kept.push_back(stops.back());
    return kept;
}

// The function's colours from the domain's first end (location 0) to its second (location 1):
// sampled evenly, with both sides of every break so that a hard edge stays hard.
std::optional<std::vector<pf::GradientStop>> stopsOf(const PdfShadingFunction& function, double t0,
                                                     double t1, const PdfColorSpace& space) {
    std::vector<std::pair<double, bool>> inputs; // input, taken from below
    for (int i = 0; i <= SamplesPerDomain; ++i)
        inputs.emplace_back(t0 + (t1 - t0) * i / SamplesPerDomain, false);
    // Each break goes in twice, once for the piece that ends there and once for the piece that
    // starts there.
    for (double at : function.breaks(t0, t1)) {
        inputs.emplace_back(at, t0 < t1);
        inputs.emplace_back(at, t0 >= t1);
    }
    // Works for a falling domain too: from 4 to 2, the input 3 gives (3 - 4) / (2 - 4) = 0.5.
    const auto location = [t0, t1](double t) { return t1 != t0 ? (t - t0) / (t1 - t0) : 0.0; };
    // At one location the side before the edge comes first.
    const auto side = [t0, t1](bool fromBelow) { return fromBelow == (t0 < t1) ? 0 : 1; };
    // Sorting by location and then side keeps the two colours of an edge in painting order. For a
    // domain 0 to 1 with a break at 0.5, the colour from below comes first, then the one from
    // above, then the even sample at 0.5. That last one repeats the colour from above and is
    // dropped by pruned.
    std::stable_sort(inputs.begin(), inputs.end(), [&](const auto& a, const auto& b) {
        return std::pair(location(a.first), side(a.second)) <
               std::pair(location(b.first), side(b.second));
    });
    std::vector<pf::GradientStop> stops;
    for (const auto& [t, fromBelow] : inputs) {
        const std::optional<pf::Color> color = colorOf(function.at(t, fromBelow), space);
        if (!color)
            return std::nullopt;
        // The clamp takes off what rounding may add beyond the ends.
        stops.push_back({std::clamp(location(t), 0.0, 1.0), *color});
    }
    return pruned(stops);
}

void reportUnsupported(KVPDFDatabase& store) {
    store.addError(pf::localizedString(
        "A gradient (shading) could not be imported: the area it paints was left out."));
}

} // namespace

std::optional<PdfGradient> gradientFromShading(QPDFObjectHandle shading, KVPDFDatabase& store) {
    QPDFObjectHandle dictionary = dictionaryOf(shading);
    if (!dictionary.isDictionary()) {
        reportUnsupported(store);
        return std::nullopt;
    }
    QPDFObjectHandle type = dictionary.getKey("/ShadingType");
    // A missing or non-integer type becomes 0, which the check further down refuses.
    const long long kind = type.isInteger() ? type.getIntValue() : 0;
    const std::optional<std::vector<double>> coords = finiteNumbers(dictionary.getKey("/Coords"));
    const std::optional<std::vector<double>> domain = finiteNumbers(dictionary.getKey("/Domain"));
    // A missing or malformed domain falls back to 0 to 1. The first end may be the larger one,
    // which stopsOf allows for.
    const double t0 = domain && domain->size() == 2 ? (*domain)[0] : 0.0;
    const double t1 = domain && domain->size() == 2 ? (*domain)[1] : 1.0;
    const std::optional<PdfColorSpace> space =
        colorSpaceFromObject(dictionary.getKey("/ColorSpace"), store);
    const std::optional<PdfShadingFunction> function =
        PdfShadingFunction::read(dictionary.getKey("/Function"));
    // Inputs are taken across the domain, which a double must span.
    if ((kind != 2 && kind != 3) || !coords || coords->size() != size_t(kind == 2 ? 4 : 6) ||
        !space || !function || !std::isfinite(t1 - t0)) {
        reportUnsupported(store);
        return std::nullopt;
    }
    std::optional<std::vector<pf::GradientStop>> stops = stopsOf(*function, t0, t1, *space);
    const std::vector<double>& c = *coords;
    // Only a radial shading has radii at these two places. In an axial one c[2] is a coordinate
    // and may be negative.
    if (!stops || (kind == 3 && (c[2] < 0 || c[5] < 0))) {
        reportUnsupported(store);
        return std::nullopt;
    }
    PdfGradient gradient;
    gradient.stops = std::move(*stops);
    // Both flags are set on either path. An array of the wrong length counts as absent, and an
    // item that is not a boolean counts as false.
    QPDFObjectHandle flags = dictionary.getKey("/Extend");
    if (flags.isArray() && flags.getArrayNItems() == 2) {
        gradient.extendStart =
            flags.getArrayItem(0).isBool() && flags.getArrayItem(0).getBoolValue();
        gradient.extendEnd = flags.getArrayItem(1).isBool() && flags.getArrayItem(1).getBoolValue();
    } else {
        gradient.extendStart = gradient.extendEnd = false;
    }
    // Axial coordinates are x0 y0 x1 y1, radial ones x0 y0 r0 x1 y1 r1, so the second point starts
    // at index 2 or at index 3.
    if (kind == 2) {
        gradient.start = {c[0], c[1]};
        gradient.end = {c[2], c[3]};
    } else {
        gradient.radial = true;
        gradient.start = {c[0], c[1]};
        gradient.startRadius = c[2];
        gradient.end = {c[3], c[4]};
        gradient.endRadius = c[5];
    }
    return gradient;
}

bool isShadingPattern(QPDFObjectHandle pattern) {
    QPDFObjectHandle dictionary = dictionaryOf(pattern);
    return dictionary.isDictionary() && dictionary.getKey("/PatternType").isInteger() &&
           dictionary.getKey("/PatternType").getIntValue() == 2;
}

std::optional<PdfGradient> gradientFromShadingPattern(QPDFObjectHandle pattern,
                                                      KVPDFDatabase& store) {
    QPDFObjectHandle dictionary = dictionaryOf(pattern);
    // A failure has already been reported by gradientFromShading, so it is only passed on here.
    std::optional<PdfGradient> gradient = gradientFromShading(dictionary.getKey("/Shading"), store);
    if (!gradient)
        return std::nullopt;
    pf::AffineTransform patternToStore;
    const std::optional<std::vector<double>> m = finiteNumbers(dictionary.getKey("/Matrix"));
    if (m && m->size() == 6)
        patternToStore = pf::AffineTransform((*m)[0], (*m)[1], (*m)[2], (*m)[3], (*m)[4], (*m)[5]);
    // The pattern's matrix comes first and the store's default matrix after it. Matrix products
    // depend on their order, so swapping them would move the gradient.
    patternToStore.append(store.defaultMatrix());
    return gradient->transformed(patternToStore);
}

} // namespace pw
