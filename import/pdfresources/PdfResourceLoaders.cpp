// Resources of the page being scanned, loaded by name into its store: fonts, parameter sets,
// colour spaces, images and forms.
#include "import/pdfresources/PdfResourceLoaders.h"

#include "import/conversion/KVPDFDatabase.h"
#include "import/pdf/KVPDFParser.h"
#include "import/pdf/PdfStreamData.h"
#include "import/pdfresources/PdfColorSpaceObject.h"
#include "import/pdfresources/PdfFontStandIn.h"
#include "import/pdfresources/PdfFormBox.h"
#include "import/pdfresources/PdfImageXObject.h"
#include "import/pdfresources/PdfKeptFont.h"
#include "import/pdfresources/PdfOutlineFont.h"
#include "import/pdfresources/PdfType3Font.h"
#include "import/pdfresources/PdfSimpleFontCodes.h"
#include "platform/services/Localization.h"
#include "platform/services/Logging.h"

#include <cmath>

namespace pw {

namespace {

// Largest ToUnicode stream read; real ones hold a few kilobytes per hundred glyphs.
constexpr int64_t MaxToUnicodeBytes = int64_t{4} << 20;

bool isDeviceFamily(const std::string& name) {
    return name == "DeviceGray" || name == "DeviceRGB" || name == "DeviceCMYK";
}

// The pattern space by name (/Pattern) or as an array, with or without the base space of an
// uncoloured pattern.
bool isPatternSpace(QPDFObjectHandle space) {
    return (space.isName() && space.getName() == "/Pattern") || colorSpaceFamily(space) == "/Pattern";
}

// Whether the platform has the font a font dictionary's base name names (a subset tag
// dropped): a Type 3 font that copies an installed font's glyphs (as matplotlib writes them)
// is kept as text in that font.
bool isInstalledFont(QPDFObjectHandle baseFont) {
    if (!baseFont.isName())
        return false;
    const QString name = QString::fromStdString(baseFont.getName().substr(1));
    return PdfFont::fontWithName(name.mid(name.indexOf('+') + 1), 1.0).has_value();
}

// A PDF name's text without its slash.
QString nameText(QPDFObjectHandle name) {
    return QString::fromStdString(name.getName().substr(1));
}

// A form's /Matrix maps its space into the space it is drawn in; the identity when absent or
// not six finite numbers.
pf::AffineTransform formMatrix(QPDFObjectHandle form) {
    QPDFObjectHandle matrix = form.getDict().getKey("/Matrix");
    if (!matrix.isArray() || matrix.getArrayNItems() != 6)
        return {};
    double m[6];
    for (int i = 0; i < 6; ++i)
        if (!matrix.getArrayItem(i).getValueAsNumber(m[i]) || !std::isfinite(m[i]))
            return {};
    return pf::AffineTransform(m[0], m[1], m[2], m[3], m[4], m[5]);
}

// The encoding name of a simple or composite font: a name as it is; a dictionary's
// "BaseEncoding" (none when it has no such name), as for an absent entry. Nothing for an
// entry of another type (an embedded CMap stream), whose codes cannot be read.
std::optional<QString> encodingNameOf(QPDFObjectHandle encoding) {
    if (encoding.isName())
        return nameText(encoding);
    if (encoding.isNull())
        return QString();
    if (encoding.isDictionary()) {
        QPDFObjectHandle base = encoding.getKey("/BaseEncoding");
        return base.isName() ? nameText(base) : QString();
    }
    return std::nullopt;
}

// The font descriptor's flags (serif, fixed pitch, ...); 0 without them. A composite font
// keeps its descriptor in its descendant.
int descriptorFlagsOf(QPDFObjectHandle font) {
    QPDFObjectHandle descendants = font.getKey("/DescendantFonts");
    if (descendants.isArray() && descendants.getArrayNItems() > 0 &&
        descendants.getArrayItem(0).isDictionary())
        font = descendants.getArrayItem(0);
    QPDFObjectHandle descriptor = font.getKey("/FontDescriptor");
    QPDFObjectHandle flags =
        descriptor.isDictionary() ? descriptor.getKey("/Flags") : QPDFObjectHandle::newNull();
    return flags.isInteger() ? int(flags.getIntValue()) : 0;
}

std::optional<PdfToUnicodeMap> toUnicodeMapOf(QPDFObjectHandle font) {
    QPDFObjectHandle stream = font.getKey("/ToUnicode");
    if (!stream.isStream())
        return std::nullopt;
    // A damaged stream gives the entries before the damage.
    const PdfStreamData data = PdfStreamData::decoded(stream, MaxToUnicodeBytes);
    return parseToUnicodeCMap(data.bytes);
}

// The installed font the text of `font` would be set in: the one of its name (a subset tag
// dropped), else the standard font standing for it.
std::optional<PdfFont> standInOf(QPDFObjectHandle font) {
    const QString name = nameText(font.getKey("/BaseFont"));
    const QString untagged = name.mid(name.indexOf('+') + 1);
    if (std::optional<PdfFont> installed = PdfFont::fontWithName(untagged, 1.0))
        return installed;
    return PdfFont::fontWithName(
        FontLocator::standardFontStandingFor(untagged, descriptorFlagsOf(font)), 1.0);
}

// The text of each code whose glyph the file embeds, as the import reads it: a composite
// font's through its map, a simple font's through its code map, else the table of the base
// encoding it names; empty where none of them knows the code's text (a glyph without a standard
// name in the file's own encoding or on a control code, as TeX's large delimiters).
PdfToUnicodeMap textsOfEmbeddedCodes(QPDFObjectHandle font, const QString& encoding,
                                     const std::optional<PdfToUnicodeMap>& map,
                                     const PdfOutlineFont& outlines) {
    PdfToUnicodeMap texts;
    if (font.getKey("/Subtype").isNameAndEquals("/Type0")) {
        if (map)
            for (const auto& [code, text] : *map)
                if (outlines.hasGlyph(code))
                    texts[code] = text;
        return texts;
    }
    for (uint32_t code = 0; code <= 0xFF; ++code) {
        if (!outlines.hasGlyph(code))
            continue;
        const QString text = textOfSimpleCode(
            uint8_t(code), encoding == QLatin1String("WinAnsiEncoding"), map ? &*map : nullptr);
        const bool known =
            (map && map->contains(code)) ||
            (!encoding.isEmpty() && text[0].category() != QChar::Other_Control);
        texts[code] = known ? text : QString();
    }
    return texts;
}

// An embedded font is drawn by its own outlines unless an installed font sets its text alike:
// only then does the text stay text without moving or changing its glyphs.
bool isDrawnAlikeAsText(QPDFObjectHandle font, const QString& encoding,
                        const std::optional<PdfToUnicodeMap>& map,
                        const std::optional<PdfGlyphWidths>& widths,
                        const PdfOutlineFont& outlines) {
    const std::optional<PdfFont> standIn = standInOf(font);
    return standIn && widths &&
           standInKeepsAdvances(*standIn, *widths,
                                textsOfEmbeddedCodes(font, encoding, map, outlines));
}

// A parameter's plain value: booleans, integers, finite reals, names and strings as text.
std::optional<PdfParameterValue> parameterValueOf(QPDFObjectHandle value) {
    if (value.isBool())
        return value.getBoolValue();
    if (value.isInteger())
        return value.getIntValue();
    if (value.isReal()) {
        const double number = value.getNumericValue();
        if (!std::isfinite(float(number)))
            return std::nullopt;
        return float(number);
    }
    if (value.isName())
        return nameText(value);
    if (value.isString())
        return QString::fromStdString(value.getUTF8Value());
    return std::nullopt;
}

} // namespace

void loadFontResource(PdfScanner& scanner, const std::string& name, KVPDFDatabase& store) {
    const QString key = QString::fromUtf8(name);
    if (store.isFontNamedLoaded(key))
        return;
    QPDFObjectHandle font = scanner.contentStream().resource("Font", name);
    if (!font.isDictionary())
        return;
    if (std::shared_ptr<const PdfType3Font> type3 = PdfType3Font::read(font);
        type3 && !isInstalledFont(font.getKey("/BaseFont"))) {
        store.appendPaintedFont(std::move(type3), key);
        return;
    }
    QPDFObjectHandle baseFont = font.getKey("/BaseFont");
    if (!baseFont.isName())
        return;
    const std::optional<QString> encoding = encodingNameOf(font.getKey("/Encoding"));
    if (!encoding)
        return;
    std::optional<PdfToUnicodeMap> map = simpleFontCodeMap(font, toUnicodeMapOf(font));
    std::optional<PdfGlyphWidths> widths = PdfGlyphWidths::of(font);
    std::shared_ptr<const PdfOutlineFont> outlines = PdfOutlineFont::read(font);
    // Text set as text runs along its line: a font written top to bottom keeps its look only
    // as its outlines.
    if (outlines && *encoding == QLatin1String("Identity-V")) {
        store.addError(pf::localizedString("Font %1 is written top to bottom: its text came in "
                                           "as shapes")
                           .arg(nameText(baseFont)));
        store.appendPaintedFont(std::move(outlines), key);
        return;
    }
    if (outlines && !isDrawnAlikeAsText(font, *encoding, map, widths, *outlines)) {
        QString refusal;
        if (const std::optional<PdfKeptFont> kept = PdfKeptFont::of(
                font, textsOfEmbeddedCodes(font, *encoding, map, *outlines), *outlines, &refusal)) {
            store.appendFont(kept->family, key, *encoding, kept->texts, descriptorFlagsOf(font));
            if (widths)
                store.appendFontWidths(key, std::move(*widths));
            store.appendOutlinesOfText(key, std::move(outlines), kept->settable);
            return;
        }
        store.addError(refusal.isEmpty()
                           ? pf::localizedString("Font %1 is drawn by the file's own outlines: "
                                                 "its text came in as shapes")
                                 .arg(nameText(baseFont))
                           : pf::localizedString("Font %1 is drawn by the file's own outlines, "
                                                 "as %2: its text came in as shapes")
                                 .arg(nameText(baseFont), refusal));
        store.appendPaintedFont(std::move(outlines), key);
        return;
    }
    store.appendFont(nameText(baseFont), key, *encoding, std::move(map), descriptorFlagsOf(font));
    if (widths)
        store.appendFontWidths(key, std::move(*widths));
}

void loadExtGStateResource(PdfScanner& scanner, const std::string& name, KVPDFDatabase& store) {
    const QString key = QString::fromUtf8(name);
    if (store.isExtGStateNamedLoaded(key))
        return;
    QPDFObjectHandle parameters = scanner.contentStream().resource("ExtGState", name);
    if (!parameters.isDictionary())
        return;
    PdfParameterDictionary dictionary;
    for (const auto& [entry, value] : parameters.getDictAsMap())
        if (std::optional<PdfParameterValue> plain = parameterValueOf(value))
            dictionary.emplace(QString::fromStdString(entry.substr(1)), std::move(*plain));
    store.appendExtGState(dictionary, key);
}

// A profile that loads is read once; one that does not (a flate bomb of nothing) is read again
// at each use by the drawing programs that show the page, so each use spends its bytes again.
void loadColorSpaceResource(PdfScanner& scanner, const std::string& name, KVPDFDatabase& store) {
    const QString key = QString::fromUtf8(name);
    if (name == "Pattern")
        return;
    PdfPageScan& pageScan = *store.pageScan();
    if (store.isColorspaceNamedLoaded(key)) {
        const int64_t reread = store.colorSpaceRereadBytes(key);
        pageScan.spendResourceBytes(reread);
        if (reread > 0 && pageScan.resourceBytesLeft() <= 0)
            pageScan.stopRecording();
        return;
    }
    QPDFObjectHandle object = scanner.contentStream().resource("ColorSpace", name);
    if (object.isNull() && isDeviceFamily(name))
        object = QPDFObjectHandle::newName("/" + name);
    if (isPatternSpace(object)) {
        store.appendPatternColorSpace(key);
        return;
    }
    const int64_t before = pageScan.resourceBytesLeft();
    const PdfColorSpace space =
        colorSpaceFromObject(object, store).value_or(PdfColorSpace::deviceGray());
    const int64_t spent = before - pageScan.resourceBytesLeft();
    store.appendColorSpace(space, key, space.kind() == PdfColorSpace::Kind::ICCBased ? 0 : spent);
}

void loadImageXObject(const std::string& name, QPDFObjectHandle image, KVPDFDatabase& store) {
    const QString key = QString::fromUtf8(name);
    if (store.isImageNamedLoaded(key))
        return;
    std::optional<pf::Image> made = imageFromPDFStream(image, store);
    if (!made)
        return;
    QPDFObjectHandle softMask = image.getDict().getKey("/SMask");
    QPDFObjectHandle stencilMask = image.getDict().getKey("/Mask");
    if (softMask.isStream()) {
        if (const std::optional<pf::Image> mask = imageFromPDFStream(softMask, store))
            made = imageMaskedBy(*made, *mask);
        else
            pf::logDebug(QStringLiteral("invalid SMASK"));
    } else if (stencilMask.isStream()) { // a soft mask, when both are given, wins
        if (const std::optional<pf::Image> mask = stencilMaskFromPDFStream(stencilMask, store))
            made = imageStenciledBy(*made, *mask);
    }
    store.appendImage(*made, key);
}

std::unique_ptr<KVPDFDatabase> scanFormXObject(PdfScanner& scanner, const std::string&,
                                               QPDFObjectHandle form, KVPDFDatabase& store,
                                               bool inheritsPaintingState) {
    const std::optional<PdfContentStream> content = PdfContentStream::nested(
        form, form.getDict().getKey("/Resources"), scanner.contentStream(), *store.pageScan());
    if (!content)
        return nullptr;
    auto formStore = std::make_unique<KVPDFDatabase>(store.pageScan());
    if (inheritsPaintingState)
        formStore->inheritStateAtDo(store);
    formStore->graphicState().setCurrentMatrix(formMatrix(form));
    if (const std::optional<pf::PlatformPath> box = formBoxPath(form, formMatrix(form)))
        formStore->setShadingArea(*box);
    if (!KVPDFParser::createScannerAndScan(*content, *formStore))
        return nullptr;
    return formStore;
}

void fillThenStroke(PdfScanner& scanner, KVPDFDatabase& store) {
    const pf::PlatformPath path = store.graphicState().bp();
    fillWithPattern(scanner, store);
    store.graphicState().setBp(path);
    store.appendStroke();
}

void paintGlyphShape(PdfScanner& scanner, KVPDFDatabase& store, const pf::PlatformPath& glyphs) {
    if (glyphs.isEmpty() || store.pageScan()->isRecordingStopped())
        return;
    KVPDFGraphicState& live = store.graphicState();
    const pf::PlatformPath kept = live.bp();
    pf::PlatformPath shape = kept;
    shape.removeAllPoints();
    shape.appendPath(glyphs);
    shape.setWindingRule(pf::WindingRule::NonZero);
    live.setBp(shape);
    if (live.textIsFilled() && live.textIsStroked())
        fillThenStroke(scanner, store);
    else if (live.textIsFilled())
        fillWithPattern(scanner, store);
    else if (live.textIsStroked())
        store.appendStroke();
    live.setBp(kept);
    // What follows the text object shows through the glyphs of a mode that clips.
    if (live.textClips())
        store.addToTextClip(shape);
}

} // namespace pw
