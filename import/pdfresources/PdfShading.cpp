// Shadings as gradients: the colours at the two ends of the function, the geometry of the
// coordinates.
#include "import/pdfresources/PdfShading.h"

#include "import/conversion/KVPDFDatabase.h"
#include "import/pdfresources/PdfColorSpaceObject.h"
#include "platform/services/Localization.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace pw {

namespace {

// Stitching functions nest; real files nest one level.
constexpr int MaxFunctionDepth = 4;

std::optional<std::vector<double>> numbers(QPDFObjectHandle array) {
    if (!array.isArray())
        return std::nullopt;
    std::vector<double> values;
    for (QPDFObjectHandle item : array.getArrayAsVector()) {
        double value = 0;
        if (!item.getValueAsNumber(value) || !std::isfinite(value))
            return std::nullopt;
        values.push_back(value);
    }
    return values;
}

QPDFObjectHandle dictionaryOf(QPDFObjectHandle object) {
    return object.isStream() ? object.getDict() : object;
}

// The outputs of the function at `t` (an end of its domain); nothing for a kind not read.
std::optional<std::vector<double>> evaluated(QPDFObjectHandle function, double t, int depth) {
    QPDFObjectHandle dictionary = dictionaryOf(function);
    if (!dictionary.isDictionary() || depth > MaxFunctionDepth)
        return std::nullopt;
    QPDFObjectHandle type = dictionary.getKey("/FunctionType");
    if (!type.isInteger())
        return std::nullopt;
    const std::optional<std::vector<double>> domain = numbers(dictionary.getKey("/Domain"));
    if (!domain || domain->size() < 2)
        return std::nullopt;
    if (type.getIntValue() == 2) {
        const std::vector<double> c0 =
            numbers(dictionary.getKey("/C0")).value_or(std::vector<double>{0.0});
        const std::vector<double> c1 =
            numbers(dictionary.getKey("/C1")).value_or(std::vector<double>{1.0});
        double n = 1;
        dictionary.getKey("/N").getValueAsNumber(n);
        if (c0.size() != c1.size())
            return std::nullopt;
        const double x = std::pow(std::clamp(t, (*domain)[0], (*domain)[1]), n);
        std::vector<double> out;
        for (size_t i = 0; i < c0.size(); ++i)
            out.push_back(c0[i] + x * (c1[i] - c0[i]));
        return out;
    }
    if (type.getIntValue() == 3) {
        QPDFObjectHandle functions = dictionary.getKey("/Functions");
        const std::optional<std::vector<double>> encode = numbers(dictionary.getKey("/Encode"));
        if (!functions.isArray() || functions.getArrayNItems() == 0 || !encode ||
            encode->size() != size_t(2 * functions.getArrayNItems()))
            return std::nullopt;
        const bool atStart = t <= (*domain)[0];
        const int index = atStart ? 0 : functions.getArrayNItems() - 1;
        return evaluated(functions.getArrayItem(index),
                         (*encode)[size_t(2 * index + (atStart ? 0 : 1))], depth + 1);
    }
    return std::nullopt;
}

// A single function, or one per component whose outputs are joined.
std::optional<std::vector<double>> functionAt(QPDFObjectHandle function, double t) {
    if (!function.isArray())
        return evaluated(function, t, 0);
    std::vector<double> joined;
    for (QPDFObjectHandle item : function.getArrayAsVector()) {
        const std::optional<std::vector<double>> part = evaluated(item, t, 0);
        if (!part || part->empty())
            return std::nullopt;
        joined.push_back(part->front());
    }
    return joined;
}

std::optional<pf::Color> colorOf(const std::vector<double>& components,
                                 const PdfColorSpace& space) {
    if (int(components.size()) != space.numberOfComponents())
        return std::nullopt;
    std::array<float, 4> values{};
    for (size_t i = 0; i < components.size(); ++i)
        values[i] = float(components[i]);
    const std::array<float, 3> rgb = space.rgbFromComponents(values);
    return pf::Color(rgb[0], rgb[1], rgb[2], 1.0f);
}

// A stitching function of several pieces passes colours between its ends, which two colours
// cannot hold.
bool hasInnerStops(QPDFObjectHandle function) {
    QPDFObjectHandle dictionary = dictionaryOf(function);
    if (!dictionary.isDictionary())
        return false;
    QPDFObjectHandle type = dictionary.getKey("/FunctionType");
    QPDFObjectHandle pieces = dictionary.getKey("/Functions");
    return type.isInteger() && type.getIntValue() == 3 && pieces.isArray() &&
           pieces.getArrayNItems() > 1;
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
    const long long kind = type.isInteger() ? type.getIntValue() : 0;
    const std::optional<std::vector<double>> coords = numbers(dictionary.getKey("/Coords"));
    const std::optional<std::vector<double>> domain = numbers(dictionary.getKey("/Domain"));
    const double t0 = domain && domain->size() == 2 ? (*domain)[0] : 0.0;
    const double t1 = domain && domain->size() == 2 ? (*domain)[1] : 1.0;
    const std::optional<PdfColorSpace> space =
        colorSpaceFromObject(dictionary.getKey("/ColorSpace"), store);
    if ((kind != 2 && kind != 3) || !coords || coords->size() != size_t(kind == 2 ? 4 : 6) ||
        !space) {
        reportUnsupported(store);
        return std::nullopt;
    }
    QPDFObjectHandle function = dictionary.getKey("/Function");
    const std::optional<std::vector<double>> first = functionAt(function, t0);
    const std::optional<std::vector<double>> last = functionAt(function, t1);
    const std::optional<pf::Color> startColor = first ? colorOf(*first, *space) : std::nullopt;
    const std::optional<pf::Color> endColor = last ? colorOf(*last, *space) : std::nullopt;
    if (!startColor || !endColor) {
        reportUnsupported(store);
        return std::nullopt;
    }
    if (hasInnerStops(function))
        store.addError(pf::localizedString(
            "A gradient of more than two colours came in with its two end colours."));
    PdfGradient gradient;
    gradient.startColor = *startColor;
    gradient.endColor = *endColor;
    const std::vector<double>& c = *coords;
    if (kind == 2) {
        gradient.start = {c[0], c[1]};
        gradient.end = {c[2], c[3]};
    } else {
        gradient.radial = true;
        gradient.start = {c[3], c[4]};
        gradient.end = {c[3] + c[5], c[4]};
        gradient.endRadius = c[5];
    }
    return gradient;
}

} // namespace pw
