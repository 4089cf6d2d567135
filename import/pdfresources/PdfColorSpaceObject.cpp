// Colour-space objects of PDF pages: device families and ICC profiles.
#include "import/pdfresources/PdfColorSpaceObject.h"

#include "import/conversion/KVPDFDatabase.h"
#include "import/pdf/PdfPageScan.h"
#include "import/pdf/PdfStreamData.h"
#include "import/pdfresources/PdfCalculatorFunction.h"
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

// A colour a tint transform could not give: the alternate space's colour as dark as the
// strongest tint, so that what is painted in it still shows.
std::array<float, 4> fallbackComponents(PdfColorSpace::Model alternate,
                                        std::span<const float, 4> tints, size_t colourants) {
    float strongest = 0;
    for (size_t i = 0; i < colourants; ++i)
        strongest = std::max(strongest, std::clamp(tints[i], 0.0f, 1.0f));
    switch (alternate) {
    case PdfColorSpace::Model::Gray:
    case PdfColorSpace::Model::RGB:
        return {1 - strongest, 1 - strongest, 1 - strongest, 0};
    case PdfColorSpace::Model::CMYK:
        return {0, 0, 0, strongest};
    }
    return {};
}

// Why `program` fails at no tint or at full tint; empty when it runs at both.
QString failureAtEndTints(const PdfCalculatorFunction& program, size_t colourants) {
    for (double tint : {0.0, 1.0})
        if (const pf::Result<std::vector<double>> tried =
                program.evaluate(std::vector<double>(colourants, tint));
            !tried)
            return tried.error();
    return {};
}

// The tints through a PostScript calculator program into the alternate space. A program that
// cannot be read, or fails at no tint or at full tint, is reported once; a colour it fails on
// takes the fallback.
std::optional<PdfColorSpace> calculatorTintSpace(QPDFObjectHandle function,
                                                 const PdfColorSpace& alternate, size_t colourants,
                                                 const std::string& family, KVPDFDatabase& store) {
    const size_t outputs = size_t(alternate.numberOfComponents());
    const PdfColorSpace::Model model = alternate.model();
    pf::Result<PdfCalculatorFunction> program = PdfCalculatorFunction::read(function);
    if (program && (program->inputs() != colourants || program->outputs() != outputs))
        program = pf::Failure{
            QStringLiteral("the program's inputs or outputs do not match the colour space")};
    const QString problem = program ? failureAtEndTints(*program, colourants) : program.error();
    if (!problem.isEmpty())
        store.addError(pf::localizedString("Tint transform of colorspace %1 failed: %2")
                           .arg(QString::fromUtf8(family.substr(1)), problem));
    if (!program)
        return PdfColorSpace::mapped(alternate, int(colourants),
                                     [model, colourants](std::span<const float, 4> tints) {
                                         return fallbackComponents(model, tints, colourants);
                                     });
    return PdfColorSpace::mapped(
        alternate, int(colourants),
        [program = std::make_shared<const PdfCalculatorFunction>(std::move(*program)), model,
         colourants, outputs](std::span<const float, 4> tints) {
            std::array<double, 4> inputs{};
            std::copy_n(tints.begin(), colourants, inputs.begin());
            const pf::Result<std::vector<double>> mapped =
                program->evaluate(std::span<const double>(inputs.data(), colourants));
            if (!mapped)
                return fallbackComponents(model, tints, colourants);
            std::array<float, 4> components{};
            for (size_t c = 0; c < outputs; ++c)
                components[c] = float((*mapped)[c]);
            return components;
        });
}

bool isCalculatorFunction(QPDFObjectHandle function) {
    QPDFObjectHandle type = dictionaryOf(function).isDictionary()
                                ? dictionaryOf(function).getKey("/FunctionType")
                                : QPDFObjectHandle::newNull();
    return type.isInteger() && type.getIntValue() == 4;
}

// [/Separation name alternate tintTransform] and [/DeviceN names alternate tintTransform]: the
// tints through their transform into the alternate space (a PostScript calculator program of
// up to four tints, or any other function of one); process colourants straight into device
// CMYK. Other DeviceN spaces, and tint transforms that cannot be read, are reported.
std::optional<PdfColorSpace> tintSpace(QPDFObjectHandle array, const std::string& family,
                                       KVPDFDatabase& store) {
    if (array.getArrayNItems() < 4)
        return std::nullopt;
    QPDFObjectHandle names = array.getArrayItem(1);
    const int colourants = family == "/DeviceN" && names.isArray() ? names.getArrayNItems() : 1;
    QPDFObjectHandle function = array.getArrayItem(3);
    const bool calculator = isCalculatorFunction(function);
    if (colourants > 1) {
        const std::vector<size_t> placement = processPlacement(names);
        if (placement.empty() && (!calculator || colourants > 4)) {
            reportUnsupported(family, store);
            return std::nullopt;
        }
        if (!placement.empty())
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
    if (!alternate || colourants < 1)
        return std::nullopt;
    if (calculator)
        return calculatorTintSpace(function, *alternate, size_t(colourants), family, store);
    std::optional<PdfShadingFunction> tint = PdfShadingFunction::read(function);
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
