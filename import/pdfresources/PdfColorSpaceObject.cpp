// Colour-space objects of PDF pages: device families and ICC profiles.
#include "import/pdfresources/PdfColorSpaceObject.h"

#include "import/conversion/KVPDFDatabase.h"
#include "import/pdf/PdfPageScan.h"
#include "import/pdf/PdfStreamData.h"
#include "import/pdfresources/PdfShadingFunction.h"
#include "platform/services/Localization.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace pw {

namespace {

std::optional<PdfColorSpace> deviceSpaceNamed(const std::string& name) {
    if (name == "/DeviceGray")
        return PdfColorSpace::deviceGray();
    if (name == "/DeviceRGB")
        return PdfColorSpace::deviceRGB();
    if (name == "/DeviceCMYK")
        return PdfColorSpace::deviceCMYK();
    return std::nullopt;
}

std::optional<PdfColorSpace> deviceSpaceOfComponents(QPDFObjectHandle count) {
    if (!count.isInteger())
        return std::nullopt;
    switch (count.getIntValue()) {
    case 1:
        return PdfColorSpace::deviceGray();
    case 3:
        return PdfColorSpace::deviceRGB();
    case 4:
        return PdfColorSpace::deviceCMYK();
    default:
        return std::nullopt;
    }
}

// A space used a thousand times is read a thousand times: the page's resource budget bounds
// the inflating, and a profile past it stands in by its component count.
std::optional<PdfColorSpace> iccBasedSpace(QPDFObjectHandle stream, PdfPageScan& pageScan) {
    if (!stream.isStream())
        return std::nullopt;
    const int64_t budget = std::min(MaxIccProfileBytes, pageScan.resourceBytesLeft());
    const PdfStreamData profile = PdfStreamData::decoded(stream, std::max<int64_t>(budget, 0));
    pageScan.spendResourceBytes(int64_t(profile.bytes.size()));
    if (pageScan.resourceBytesLeft() <= 0)
        pageScan.stopRecording();
    if (profile.isComplete())
        if (std::optional<PdfColorSpace> space = PdfColorSpace::iccBased(
                QByteArray(profile.bytes.data(), static_cast<qsizetype>(profile.bytes.size()))))
            return space;
    return deviceSpaceOfComponents(stream.getDict().getKey("/N"));
}

void reportUnsupported(const std::string& name, KVPDFDatabase& store) {
    store.addError(pf::localizedString("Unsupported colorspace %1")
                       .arg(QString::fromUtf8(name.substr(name.empty() ? 0 : 1))));
}

// The space a mapped space ends in: one that is not mapped itself.
std::optional<PdfColorSpace> endSpace(QPDFObjectHandle object, KVPDFDatabase& store) {
    std::optional<PdfColorSpace> space = colorSpaceFromObject(object, store);
    return space && !space->isMapped() ? space : std::nullopt;
}

// [/Indexed base hival lookup]: a component is an index into the table of base colours (one
// past the table takes its last colour).
std::optional<PdfColorSpace> indexedSpace(QPDFObjectHandle array, KVPDFDatabase& store) {
    if (array.getArrayNItems() < 4 || !array.getArrayItem(2).isInteger())
        return std::nullopt;
    const std::optional<PdfColorSpace> base = endSpace(array.getArrayItem(1), store);
    const long long highest = array.getArrayItem(2).getIntValue();
    if (!base || highest < 0 || highest > 255)
        return std::nullopt;
    const size_t stride = size_t(base->numberOfComponents());
    const size_t bytes = size_t(highest + 1) * stride;
    QPDFObjectHandle lookup = array.getArrayItem(3);
    std::string table;
    if (lookup.isString())
        table = lookup.getStringValue();
    else if (lookup.isStream())
        table = PdfStreamData::decoded(lookup, int64_t(bytes)).bytes;
    if (table.size() < bytes)
        return std::nullopt;
    table.resize(bytes);
    return PdfColorSpace::mapped(
        *base, 1, [table = std::move(table), stride, highest](std::span<const float, 4> index) {
            const auto at = size_t(std::clamp<long long>(std::llround(index[0]), 0, highest));
            std::array<float, 4> components{};
            for (size_t c = 0; c < stride; ++c)
                components[c] = uint8_t(table[at * stride + c]) / 255.0f;
            return components;
        });
}

// The CMYK component of each of a DeviceN space's colourants when all are distinct process
// colourants (Cyan, Magenta, Yellow, Black); empty otherwise.
std::vector<size_t> processPlacement(QPDFObjectHandle names) {
    static const char* const process[] = {"/Cyan", "/Magenta", "/Yellow", "/Black"};
    std::vector<size_t> placement;
    for (QPDFObjectHandle name : names.getArrayAsVector()) {
        const auto found = std::find(std::begin(process), std::end(process),
                                     name.isName() ? name.getName() : std::string());
        const auto component = size_t(found - std::begin(process));
        if (found == std::end(process) ||
            std::find(placement.begin(), placement.end(), component) != placement.end())
            return {};
        placement.push_back(component);
    }
    return placement;
}

// [/Separation name alternate tintTransform] and [/DeviceN names alternate tintTransform]: one
// tint through its transform into the alternate space; process colourants straight into
// device CMYK. Other DeviceN spaces, and tint transforms that cannot be evaluated (PostScript
// calculator functions), are not read.
std::optional<PdfColorSpace> tintSpace(QPDFObjectHandle array, const std::string& family,
                                       KVPDFDatabase& store) {
    if (array.getArrayNItems() < 4)
        return std::nullopt;
    QPDFObjectHandle names = array.getArrayItem(1);
    const int colourants = family == "/DeviceN" && names.isArray() ? names.getArrayNItems() : 1;
    if (colourants > 1) {
        const std::vector<size_t> placement = processPlacement(names);
        if (placement.empty()) {
            reportUnsupported(family, store);
            return std::nullopt;
        }
        return PdfColorSpace::mapped(
            PdfColorSpace::deviceCMYK(), colourants,
            [placement](std::span<const float, 4> tints) {
                std::array<float, 4> cmyk{};
                for (size_t i = 0; i < placement.size(); ++i)
                    cmyk[placement[i]] = tints[i];
                return cmyk;
            });
    }
    const std::optional<PdfColorSpace> alternate = endSpace(array.getArrayItem(2), store);
    if (!alternate)
        return std::nullopt;
    std::optional<PdfShadingFunction> tint = PdfShadingFunction::read(array.getArrayItem(3));
    const size_t outputs = size_t(alternate->numberOfComponents());
    if (!tint || tint->at(0.0).size() != outputs) {
        reportUnsupported(family, store);
        return std::nullopt;
    }
    return PdfColorSpace::mapped(
        *alternate, 1, [transform = std::move(*tint), outputs](std::span<const float, 4> value) {
            const std::vector<double> mapped =
                transform.at(std::clamp(double(value[0]), 0.0, 1.0));
            std::array<float, 4> components{};
            for (size_t c = 0; c < outputs && c < mapped.size(); ++c)
                components[c] = float(mapped[c]);
            return components;
        });
}

} // namespace

std::string colorSpaceFamily(QPDFObjectHandle space) {
    return space.isArray() && space.getArrayNItems() > 0 && space.getArrayItem(0).isName()
               ? space.getArrayItem(0).getName()
               : std::string();
}

std::optional<PdfColorSpace> colorSpaceFromObject(QPDFObjectHandle object, KVPDFDatabase& store) {
    if (object.isName()) {
        const std::string name = object.getName();
        if (std::optional<PdfColorSpace> device = deviceSpaceNamed(name))
            return device;
        reportUnsupported(name, store);
        return std::nullopt;
    }
    const std::string family = colorSpaceFamily(object);
    if (family.empty())
        return std::nullopt;
    if (family == "/ICCBased")
        return iccBasedSpace(object.getArrayItem(1), *store.pageScan());
    if (family == "/Indexed")
        return indexedSpace(object, store);
    if (family == "/Separation" || family == "/DeviceN")
        return tintSpace(object, family, store);
    reportUnsupported(family, store);
    return std::nullopt;
}

} // namespace pw
