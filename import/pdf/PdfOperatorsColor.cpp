// The colour operators: colour spaces by name, components in the current space, device colours.
#include "import/conversion/KVPDFDatabase.h"
#include "import/pdf/PdfOperators.h"
#include "import/pdfresources/PdfResourceLoaders.h"
#include "import/pdfresources/PdfShading.h"
#include "platform/services/Localization.h"

#include <array>
#include <cmath>

namespace pw {

namespace {

std::string requiredName(PdfScanner& scanner, const char* popReason, const char* nameReason) {
    const PdfOperand object = required(scanner.popObject(), popReason);
    if (object.type != PdfOperand::Type::Name)
        throw PdfOperatorFailure(nameReason);
    return object.bytes;
}

void setFillColorSpace(PdfScanner& scanner, KVPDFDatabase& store) {
    runChecked("Operator cs Error: %1", [&] {
        const std::string name =
            requiredName(scanner, "cs: Impossible Pop Object", "cs: Impossible Get cs Name");
        loadColorSpaceResource(scanner, name, store);
        store.setColorspace(QString::fromUtf8(name));
    });
}

void setStrokeColorSpace(PdfScanner& scanner, KVPDFDatabase& store) {
    runChecked("Operator CS Error: %1", [&] {
        const std::string name =
            requiredName(scanner, "CS: Impossible Pop Object", "CS: Impossible Get CS Name");
        loadColorSpaceResource(scanner, name, store);
        store.setStrokeColorSpace(QString::fromUtf8(name));
    });
}

// The colour of the space's components, popped last first; a missing, ill-typed or infinite
// component counts 0.
PdfColor colorOfComponents(PdfScanner& scanner, const PdfColorSpace& space) {
    std::array<float, 4> components{};
    for (int i = space.numberOfComponents(); i-- > 0;)
        components[static_cast<size_t>(i)] = scanner.popNumber().value_or(0.0f);
    return PdfColor(space, components);
}

void setFillColor(PdfScanner& scanner, KVPDFDatabase& store) {
    KVPDFGraphicState& state = store.graphicState();
    if (!store.isPatternColorspace()) {
        state.setColor(colorOfComponents(scanner, state.colorSpace()));
        return;
    }
    // A pattern: its name comes last (after the components of an uncoloured one).
    const std::optional<std::string> pattern = scanner.popName();
    if (!pattern)
        return;
    state.setColor(PdfColor());
    store.setPatternColorspaceName(QString::fromUtf8(*pattern));
}

void reportStrokePattern(KVPDFDatabase& store) {
    store.addError(pf::localizedString("Unsupported Pattern colorspace for stroke"));
    store.graphicState().setStrokeColor(PdfColor());
}

// A shading pattern strokes with its gradient; any other pattern is reported and strokes in
// the default colour.
void setStrokePattern(PdfScanner& scanner, const std::string& name, KVPDFDatabase& store) {
    QPDFObjectHandle pattern = scanner.contentStream().resource("Pattern", name);
    std::optional<PdfGradient> gradient;
    if (isShadingPattern(pattern))
        gradient = gradientFromShadingPattern(pattern, store);
    else
        reportStrokePattern(store);
    store.graphicState().setStrokeGradient(std::move(gradient));
}

// A stroke pattern ends its operands with the pattern's name, whatever `CS` chose: taking the
// name for a component would stroke black without a word.
void setStrokeColor(PdfScanner& scanner, KVPDFDatabase& store) {
    KVPDFGraphicState& state = store.graphicState();
    const std::optional<PdfOperand> last = scanner.popObject();
    if (last && last->type == PdfOperand::Type::Name) {
        setStrokePattern(scanner, last->bytes, store);
        return;
    }
    state.setStrokeGradient(std::nullopt);
    if (store.isPatternColorspace()) {
        reportStrokePattern(store);
        return;
    }
    const PdfColorSpace& space = state.strokeColorSpace();
    std::array<float, 4> components{};
    const int count = space.numberOfComponents();
    if (last && last->type == PdfOperand::Type::Number && std::isfinite(float(last->number)))
        components[static_cast<size_t>(count - 1)] = float(last->number);
    for (int i = count - 1; i-- > 0;)
        components[static_cast<size_t>(i)] = scanner.popNumber().value_or(0.0f);
    state.setStrokeColor(PdfColor(space, components));
}

// `sh` paints a shading over the clip: an axial or radial one comes in as a gradient fill of
// it; any other is reported.
void paintShading(PdfScanner& scanner, KVPDFDatabase& store) {
    const std::optional<std::string> name = scanner.popName();
    if (!name)
        return;
    if (const std::optional<PdfGradient> gradient =
            gradientFromShading(scanner.contentStream().resource("Shading", *name), store))
        store.appendGradientFill(*gradient);
}

std::optional<PdfColor> popGray(PdfScanner& scanner) {
    const std::optional<float> gray = scanner.popNumber();
    if (!gray)
        return std::nullopt;
    return PdfColor::gray(*gray);
}

std::optional<PdfColor> popRGB(PdfScanner& scanner) {
    const std::optional<float> blue = scanner.popNumber();
    const std::optional<float> green = scanner.popNumber();
    const std::optional<float> red = scanner.popNumber();
    if (!red || !green || !blue)
        return std::nullopt;
    return PdfColor::rgb(*red, *green, *blue);
}

std::optional<PdfColor> popCMYK(PdfScanner& scanner) {
    const std::optional<float> black = scanner.popNumber();
    const std::optional<float> yellow = scanner.popNumber();
    const std::optional<float> magenta = scanner.popNumber();
    const std::optional<float> cyan = scanner.popNumber();
    if (!cyan || !magenta || !yellow || !black)
        return std::nullopt;
    return PdfColor::cmyk(*cyan, *magenta, *yellow, *black);
}

// `g`, `rg` and `k` set the colour only: the state's colour space stays as `cs` left it.
template <std::optional<PdfColor> (*pop)(PdfScanner&)>
void setFillDeviceColor(PdfScanner& scanner, KVPDFDatabase& store) {
    if (const std::optional<PdfColor> color = pop(scanner)) {
        store.graphicState().setColor(*color);
        store.endPatternColorspace();
    }
}

template <std::optional<PdfColor> (*pop)(PdfScanner&)>
void setStrokeDeviceColor(PdfScanner& scanner, KVPDFDatabase& store) {
    if (const std::optional<PdfColor> color = pop(scanner)) {
        store.graphicState().setStrokeColor(*color);
        store.graphicState().setStrokeGradient(std::nullopt);
    }
}

// A colour operator, ignored inside a stencil glyph.
template <PdfOperatorTable::Callback setColour>
void unlessColoursFixed(PdfScanner& scanner, KVPDFDatabase& store) {
    if (!store.graphicState().coloursFixed())
        setColour(scanner, store);
}

} // namespace

void addColorOperators(PdfOperatorTable& table) {
    table.setCallback("cs", unlessColoursFixed<setFillColorSpace>);
    table.setCallback("CS", unlessColoursFixed<setStrokeColorSpace>);
    table.setCallback("sc", unlessColoursFixed<setFillColor>);
    table.setCallback("scn", unlessColoursFixed<setFillColor>);
    table.setCallback("SC", unlessColoursFixed<setStrokeColor>);
    table.setCallback("SCN", unlessColoursFixed<setStrokeColor>);
    table.setCallback("g", unlessColoursFixed<setFillDeviceColor<popGray>>);
    table.setCallback("G", unlessColoursFixed<setStrokeDeviceColor<popGray>>);
    table.setCallback("rg", unlessColoursFixed<setFillDeviceColor<popRGB>>);
    table.setCallback("RG", unlessColoursFixed<setStrokeDeviceColor<popRGB>>);
    table.setCallback("k", unlessColoursFixed<setFillDeviceColor<popCMYK>>);
    table.setCallback("K", unlessColoursFixed<setStrokeDeviceColor<popCMYK>>);
    table.setCallback("sh", paintShading);
}

} // namespace pw
