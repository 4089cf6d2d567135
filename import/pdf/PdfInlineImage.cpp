// Inline images read into image XObjects, and stencil masks painted in the fill colour.
#include "import/pdf/PdfInlineImage.h"

#include "import/conversion/KVPDFDatabase.h"
#include "import/pdf/PdfContentStream.h"
#include "import/pdf/PdfScanner.h"
#include "import/pdfresources/PdfImageXObject.h"

#include <QColor>
#include <QImage>

#include <qpdf/QPDF.hh>

#include <cmath>
#include <span>
#include <string_view>

namespace pw {

namespace {

using Type = PdfOperand::Type;

// One row of the tables below, which expanded() searches.
struct Abbreviation {
    std::string_view shortName;
    std::string_view fullName;
};

constexpr Abbreviation KeyNames[] = {
    {"W", "Width"},        {"H", "Height"},     {"BPC", "BitsPerComponent"},
    {"CS", "ColorSpace"},  {"F", "Filter"},     {"DP", "DecodeParms"},
    {"D", "Decode"},       {"IM", "ImageMask"}, {"I", "Interpolate"},
    {"L", "Length"},
};

constexpr Abbreviation ValueNames[] = {
    {"G", "DeviceGray"},      {"RGB", "DeviceRGB"},       {"CMYK", "DeviceCMYK"},
    {"I", "Indexed"},         {"AHx", "ASCIIHexDecode"},  {"A85", "ASCII85Decode"},
    {"LZW", "LZWDecode"},     {"Fl", "FlateDecode"},      {"RL", "RunLengthDecode"},
    {"CCF", "CCITTFaxDecode"}, {"DCT", "DCTDecode"},
};

// A name not in the table comes back unchanged, so full names and resource names pass through. The
// result views either the table or the caller's characters, which must outlive it.
std::string_view expanded(std::string_view name, std::span<const Abbreviation> table) {
    for (const Abbreviation& entry : table)
        if (entry.shortName == name)
            return entry.fullName;
    return name;
}

// The operand under `key` (abbreviated or not); null when absent.
const PdfOperand* entry(const std::vector<PdfOperand>& entries, std::string_view key) {
    // Keys and values alternate, so values stand at the odd indexes, and a last key without a
    // value is never reached. Both sides are expanded, so asking for "W" also finds "Width"; of
    // duplicates the first is returned.
    for (size_t i = 1; i < entries.size(); i += 2)
        if (entries[i - 1].type == Type::Name &&
            expanded(entries[i - 1].bytes, KeyNames) == expanded(key, KeyNames))
            return &entries[i];
    return nullptr;
}

QPDFObjectHandle objectOf(const PdfOperand& operand) {
    switch (operand.type) {
    case Type::Null:
        return QPDFObjectHandle::newNull();
    case Type::Boolean:
        return QPDFObjectHandle::newBool(operand.boolean);
    case Type::Number:
        // The scanner's numbers are doubles, while qpdf tells integers from reals: 8.0 must become
        // the integer 8 to serve as a bit count. Below 1e15 a double holds whole numbers exactly
        // and the cast cannot overflow.
        if (operand.number == std::floor(operand.number) && std::abs(operand.number) < 1e15)
            return QPDFObjectHandle::newInteger(static_cast<long long>(operand.number));
        return QPDFObjectHandle::newReal(operand.number, 6);
    case Type::Name:
        // Because arrays recurse through here, [/I /RGB ...] becomes [/Indexed /DeviceRGB ...].
        return QPDFObjectHandle::newName("/" + std::string(expanded(operand.bytes, ValueNames)));
    case Type::String:
        return QPDFObjectHandle::newString(operand.bytes);
    case Type::Array: {
        QPDFObjectHandle array = QPDFObjectHandle::newArray();
        for (const PdfOperand& element : operand.elements)
            array.appendItem(objectOf(element));
        return array;
    }
    case Type::Dictionary: {
        QPDFObjectHandle dictionary = QPDFObjectHandle::newDictionary();
        // Only names can be keys, so other pairs are skipped. Keys inside a nested dictionary are
        // kept as written, since the abbreviations belong to the image's own keys.
        for (size_t i = 1; i < operand.elements.size(); i += 2)
            if (operand.elements[i - 1].type == Type::Name)
                dictionary.replaceKey("/" + operand.elements[i - 1].bytes,
                                      objectOf(operand.elements[i]));
        return dictionary;
    }
    }
    return QPDFObjectHandle::newNull();
}

// Components of a colour space an inline image may name without its resources.
std::optional<int> componentCount(const PdfOperand* space) {
    if (!space)
        return std::nullopt;
    // A space written as an array is known by its first element; an empty array stays an array and
    // fails the name test below.
    const PdfOperand& name =
        space->type == Type::Array && !space->elements.empty() ? space->elements[0] : *space;
    if (name.type != Type::Name)
        return std::nullopt;
    const std::string_view full = expanded(name.bytes, ValueNames);
    // An indexed space stores one index per sample, whatever the number of components in its base.
    if (full == "DeviceGray" || full == "Indexed")
        return 1;
    if (full == "DeviceRGB")
        return 3;
    if (full == "DeviceCMYK")
        return 4;
    return std::nullopt;
}

std::optional<double> numberOf(const PdfOperand* operand) {
    // Infinite and NaN values are refused here, before a caller casts the number to an integer.
    if (!operand || operand->type != Type::Number || !std::isfinite(operand->number))
        return std::nullopt;
    return operand->number;
}

bool isStencil(QPDFObjectHandle dictionary) {
    QPDFObjectHandle mask = dictionary.getKey("/ImageMask");
    return mask.isBool() && mask.getBoolValue();
}

// The page's document when `space` was taken from the content's resources; null otherwise.
QPDF* resourceDocument(QPDFObjectHandle space, const PdfContentStream& content) {
    QPDFObjectHandle resources = content.resources();
    // A space that is still a name refers to no object of the page's document, so it does not tie
    // the image to that document.
    if (space.isName() || resources.isNull())
        return nullptr;
    QPDFObjectHandle spaces = resources.getKey("/ColorSpace");
    if (!spaces.isDictionary())
        return nullptr;
    // Compares identity, not content: inlineImageDictionary() puts the resource's own handle into
    // the dictionary, so a space written inline does not match even if it reads the same.
    for (const auto& [name, value] : spaces.getDictAsMap())
        if (value.isSameObjectAs(space))
            return resources.getOwningQPDF() ? resources.getOwningQPDF() : space.getOwningQPDF();
    return nullptr;
}

void record(const pf::Image& image, bool smooth, KVPDFDatabase& store) {
    // appendImage() takes no arguments, so the image and its smoothing must be in the graphic
    // state before the call.
    store.graphicState().setImage(image);
    store.graphicState().setImageInterpolates(smooth);
    store.appendImage();
}

} // namespace

bool asksForSmoothing(QPDFObjectHandle dictionary) {
    // A missing key reads as null and so counts as no smoothing.
    QPDFObjectHandle interpolate = dictionary.getKey("/Interpolate");
    return interpolate.isBool() && interpolate.getBoolValue();
}

std::optional<int64_t> unfilteredInlineImageLength(const std::vector<PdfOperand>& entries) {
    // With a filter the stored length depends on the encoding and cannot be worked out from the
    // dimensions.
    if (entry(entries, "F"))
        return std::nullopt;
    const std::optional<double> width = numberOf(entry(entries, "W"));
    const std::optional<double> height = numberOf(entry(entries, "H"));
    const PdfOperand* mask = entry(entries, "IM");
    const bool stencil = mask && mask->type == Type::Boolean && mask->boolean;
    // A stencil mask has one bit and one component per sample, so its BPC and CS entries are not
    // consulted.
    const std::optional<double> bits = stencil ? 1.0 : numberOf(entry(entries, "BPC"));
    const std::optional<int> components = stencil ? 1 : componentCount(entry(entries, "CS"));
    // The limits also keep the product in range: 1e6 samples of 4 components at 16 bits make 8e6
    // bytes a row, and 1e6 such rows make 8e12 bytes, well within 64 bits.
    if (!width || !height || !bits || !components || *width < 1 || *height < 1 ||
        *width > 1e6 || *height > 1e6 || !(*bits == 1 || *bits == 2 || *bits == 4 ||
                                           *bits == 8 || *bits == 16))
        return std::nullopt;
    const int64_t rowBits = int64_t(*width) * *components * int64_t(*bits);
    // Each row is padded to a whole byte: 10 samples of 1 bit take 2 bytes, so 3 rows take 6, not
    // the 4 that 30 bits packed together would need.
    return (rowBits + 7) / 8 * int64_t(*height);
}

QPDFObjectHandle inlineImageDictionary(const std::vector<PdfOperand>& entries,
                                       const PdfContentStream& content) {
    QPDFObjectHandle dictionary = QPDFObjectHandle::newDictionary();
    dictionary.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dictionary.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
    for (size_t i = 1; i < entries.size(); i += 2) {
        if (entries[i - 1].type != Type::Name)
            continue;
        const std::string key(expanded(entries[i - 1].bytes, KeyNames));
        QPDFObjectHandle value = objectOf(entries[i]);
        // The name is looked up after its expansion, so /G is sought as DeviceGray. A resource
        // found replaces the name; otherwise the name stays, as for a device space.
        if (key == "ColorSpace" && value.isName()) {
            QPDFObjectHandle named = content.resource("ColorSpace", value.getName().substr(1));
            if (!named.isNull())
                value = named;
        }
        dictionary.replaceKey("/" + key, value);
    }
    return dictionary;
}

void paintInlineImage(PdfScanner& scanner, KVPDFDatabase& store) {
    std::vector<PdfOperand> entries;
    // Operands come off the scanner last first, so each goes in front of the others to restore the
    // written order of key before value.
    while (std::optional<PdfOperand> operand = scanner.popObject())
        entries.insert(entries.begin(), std::move(*operand));
    // The stream lives in a document of its own, gone with it (the page's document would keep
    // every inline image of the page until the import ends), unless it names a colour space of
    // the page's, whose objects only the page's document may hold.
    QPDFObjectHandle dictionary = inlineImageDictionary(entries, scanner.contentStream());
    // Declared at function level because the stream made below may belong to it until the painting
    // is done.
    QPDF own;
    QPDF* document = resourceDocument(dictionary.getKey("/ColorSpace"), scanner.contentStream());
    if (!document) {
        own.emptyPDF();
        document = &own;
    }
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(document, scanner.inlineImageData());
    stream.replaceDict(dictionary);
    // A stencil's samples say where to paint and carry no colour, so it must leave before the
    // ordinary image path.
    if (isStencil(stream.getDict())) {
        paintStencilMask(stream, store);
        return;
    }
    // An image that cannot be read adds nothing to the store.
    if (const std::optional<pf::Image> image = imageFromPDFStream(stream, store))
        record(*image, asksForSmoothing(stream.getDict()), store);
}

namespace {

// Opaque white stands for a painted sample; the first pixel of any other value ends the search.
bool paintsEverywhere(const pf::Image& coverage) {
    for (int y = 0; y < coverage.pixelsHigh(); ++y)
        for (int x = 0; x < coverage.pixelsWide(); ++x)
            if (coverage.pixelAt(x, y) != 0xFFFFFFFFu)
                return false;
    return true;
}

// The unit square, the mask's place under the current matrix, filled in the fill colour: a
// rule stays at least the thinnest line a viewer draws, where a picture thinner than a pixel
// would fade out.
void fillUnitSquare(KVPDFDatabase& store) {
    KVPDFGraphicState& live = store.graphicState();
    // A copy, because the state is about to be given the square; the page may still be building
    // what was there, so it is put back after the fill.
    const pf::PlatformPath kept = live.bp();
    pf::PlatformPath square = kept;
    square.removeAllPoints();
    square.appendRect(pf::Rect(0, 0, 1, 1));
    square.setWindingRule(pf::WindingRule::NonZero);
    live.setBp(square);
    // The fill works on what the graphic state holds, so it has to come between the two setBp()
    // calls.
    store.appendFill();
    live.setBp(kept);
}

} // namespace

void paintStencilMask(QPDFObjectHandle stream, KVPDFDatabase& store) {
    const std::optional<pf::Image> coverage = stencilMaskFromPDFStream(stream, store);
    if (!coverage)
        return;
    // A mask that paints every sample (TeX's rules through dvips and ghostscript are 1 x 1
    // masks) is a rectangle.
    if (!store.isPatternColorspace() && paintsEverywhere(*coverage)) {
        fillUnitSquare(store);
        return;
    }
    QImage paint(coverage->pixelsWide(), coverage->pixelsHigh(),
                 QImage::Format_ARGB32_Premultiplied);
    // QImage is null when its size is unusable or its memory cannot be had.
    if (paint.isNull())
        return;
    const pf::Color colour = store.graphicState().color().toRGB();
    // The whole image gets one opaque colour, and the coverage then cuts the shape out of it. The
    // result is an ordinary image, recorded like any other, with the smoothing the mask's
    // dictionary asks for.
    paint.fill(QColor::fromRgbF(colour.red, colour.green, colour.blue));
    record(imageMaskedBy(pf::Image(paint), *coverage), asksForSmoothing(stream.getDict()), store);
}

} // namespace pw
