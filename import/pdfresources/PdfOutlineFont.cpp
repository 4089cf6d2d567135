// Embedded fonts painted by their own outlines: each code's glyph found as a PDF reader finds it,
// read by FreeType in font units and filled as the page fills a path.
#include "import/pdfresources/PdfOutlineFont.h"

#include "import/conversion/KVPDFDatabase.h"
#include "import/pdf/PdfStreamData.h"
#include "import/pdfresources/PdfGlyphNames.h"
#include "import/pdfresources/PdfResourceLoaders.h"
#include "import/pdfresources/PdfSimpleFontCodes.h"
#include "platform/graphics/MemoryFontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_ADVANCES_H

#include <cmath>

namespace pw {

namespace {

// The descriptor flag of a font whose glyphs are outside the standard Latin set.
constexpr int SymbolicFlag = 4;
// Most entries of a CIDToGIDMap: one per two-byte code.
constexpr size_t MaxCids = 65536;

// Takes the first of the three keys that holds a stream, whatever the font's subtype says;
// FreeType later tells the format from the data itself.
QPDFObjectHandle embeddedFile(QPDFObjectHandle descriptor) {
    if (!descriptor.isDictionary())
        return QPDFObjectHandle::newNull();
    for (const char* key : {"/FontFile", "/FontFile2", "/FontFile3"})
        if (QPDFObjectHandle file = descriptor.getKey(key); file.isStream())
            return file;
    return QPDFObjectHandle::newNull();
}

// Glyph names by code from an encoding dictionary's "Differences".
std::map<unsigned, std::string> differencesOf(QPDFObjectHandle encoding) {
    std::map<unsigned, std::string> names;
    QPDFObjectHandle differences =
        encoding.isDictionary() ? encoding.getKey("/Differences") : QPDFObjectHandle::newNull();
    if (!differences.isArray())
        return names;
    // An integer sets the code and each name after it takes the next one: [65 /A /B 97 /a] names
    // 65, 66 and 97. Starting at -1 drops names that come before the first integer, and names past
    // 255 are dropped too.
    long long code = -1;
    for (QPDFObjectHandle item : differences.aitems()) {
        if (item.isInteger())
            code = item.getIntValue();
        else if (item.isName() && code >= 0 && code <= 0xFF)
            names[unsigned(code++)] = item.getName().substr(1);
    }
    return names;
}

// The base encoding a simple font names (a name, or a dictionary's "BaseEncoding"); empty when
// it names none and the file's own encoding holds.
std::string baseEncodingOf(QPDFObjectHandle encoding) {
    // A dictionary without "BaseEncoding" gives a null object here, which is no name and so counts
    // as naming none.
    QPDFObjectHandle base = encoding.isDictionary() ? encoding.getKey("/BaseEncoding") : encoding;
    return base.isName() ? base.getName().substr(1) : std::string();
}

// Makes the charmap with these ids the face's current one. That choice is state of the face which
// later lookups use, so each lookup here selects its own charmap first. False when the face has no
// such charmap or FreeType refuses it.
bool selectCharmap(FT_Face face, FT_UShort platform, FT_UShort encoding) {
    for (int i = 0; i < face->num_charmaps; ++i)
        if (face->charmaps[i]->platform_id == platform &&
            face->charmaps[i]->encoding_id == encoding)
            return FT_Set_Charmap(face, face->charmaps[i]) == 0;
    return false;
}

// Selects the first Adobe charmap in the face's own order, which for Type 1 and CFF programs
// carries the encoding built into the font.
bool selectAdobeCharmap(FT_Face face) {
    for (int i = 0; i < face->num_charmaps; ++i) {
        const FT_Encoding encoding = face->charmaps[i]->encoding;
        if (encoding == FT_ENCODING_ADOBE_CUSTOM || encoding == FT_ENCODING_ADOBE_STANDARD ||
            encoding == FT_ENCODING_ADOBE_EXPERT || encoding == FT_ENCODING_ADOBE_LATIN_1)
            return FT_Set_Charmap(face, face->charmaps[i]) == 0;
    }
    return false;
}

// The glyph of a code by the TrueType tables a symbolic font carries: Microsoft's symbol table
// (the code or the code in its 0xF000 page), then the Macintosh Roman one.
FT_UInt glyphBySymbolTables(FT_Face face, unsigned code) {
    // Code 0x41 is looked up as 0xF041, then as 0x41. When both miss, the search goes on to the
    // Macintosh table.
    if (selectCharmap(face, 3, 0))
        for (const FT_ULong character : {FT_ULong(0xF000 + code), FT_ULong(code)})
            if (const FT_UInt glyph = FT_Get_Char_Index(face, character))
                return glyph;
    if (selectCharmap(face, 1, 0))
        return FT_Get_Char_Index(face, code);
    return 0;
}

FT_UInt glyphByCharacter(FT_Face face, const QString& text) {
    if (text.isEmpty() || FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0)
        return 0;
    // Counted in UCS-4 so that a surrogate pair is one character. Text of several characters, such
    // as the two letters of a ligature, has no single glyph to look up and gives 0.
    const QList<uint> characters = text.toUcs4();
    return characters.size() == 1 ? FT_Get_Char_Index(face, characters[0]) : 0;
}

// The glyph of a simple font's code, tried as a reader tries: the encoding's glyph name, the
// file's own encoding where the font names no base encoding, the TrueType symbol tables (first
// for a symbolic font), the code's character.
FT_UInt glyphOfSimpleCode(FT_Face face, unsigned code, const std::string* glyphName,
                          bool ownEncoding, bool symbolic, const QString& text) {
    // FreeType returns 0 both for an unknown name and for .notdef, so either one falls through to
    // the next way.
    if (glyphName && FT_HAS_GLYPH_NAMES(face))
        if (const FT_UInt glyph = FT_Get_Name_Index(face, glyphName->c_str()))
            return glyph;
    if (ownEncoding && selectAdobeCharmap(face))
        if (const FT_UInt glyph = FT_Get_Char_Index(face, code))
            return glyph;
    // A symbolic font tries its symbol tables before the character, as its codes need not stand
    // for the text they are read as. For other fonts the tables are the last resort, and the final
    // line does not repeat them for a symbolic one.
    if (symbolic)
        if (const FT_UInt glyph = glyphBySymbolTables(face, code))
            return glyph;
    if (const FT_UInt glyph = glyphByCharacter(face, text))
        return glyph;
    return symbolic ? 0 : glyphBySymbolTables(face, code);
}

// FreeType's outline walk into a path, in font units; quadratic pieces become cubic ones.
struct OutlineWalk {
    pf::PlatformPath path;
    // The end of the last segment, kept because FreeType does not pass a curve's start point,
    // which conicTo needs.
    pf::PointD current;
    // True once a contour has begun. FreeType announces no contour's end, so the next moveTo
    // closes the one before, and outlineOf closes the last.
    bool open = false;

    static pf::PointD point(const FT_Vector* v) { return {double(v->x), double(v->y)}; }
    static OutlineWalk& of(void* user) { return *static_cast<OutlineWalk*>(user); }

    // Like the other callbacks it returns 0, since any other value would make FT_Outline_Decompose
    // stop with an error.
    static int moveTo(const FT_Vector* to, void* user) {
        OutlineWalk& walk = of(user);
        if (walk.open)
            walk.path.closePath();
        walk.current = point(to);
        walk.path.moveTo(walk.current);
        walk.open = true;
        return 0;
    }
    static int lineTo(const FT_Vector* to, void* user) {
        OutlineWalk& walk = of(user);
        walk.current = point(to);
        walk.path.lineTo(walk.current);
        return 0;
    }
    static int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
        OutlineWalk& walk = of(user);
        const pf::PointD c = point(control), end = point(to), start = walk.current;
        // The cubic's control points lie two thirds of the way from each end to the quadratic one.
        // Start (0, 0), control (300, 600) and end (600, 0) give (200, 400) and (400, 400).
        // curveTo takes the end point first, then the controls.
        walk.path.curveTo(end, {start.x + 2.0 / 3.0 * (c.x - start.x), start.y + 2.0 / 3.0 * (c.y - start.y)},
                          {end.x + 2.0 / 3.0 * (c.x - end.x), end.y + 2.0 / 3.0 * (c.y - end.y)});
        walk.current = end;
        return 0;
    }
    static int cubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to,
                       void* user) {
        OutlineWalk& walk = of(user);
        walk.current = point(to);
        walk.path.curveTo(walk.current, point(control1), point(control2));
        return 0;
    }
};

} // namespace

// An opened font program. `face` points into what `opened` owns, so it must not be used after
// `opened` is gone or freed on its own.
struct PdfOutlineFont::Face {
    std::unique_ptr<pf::MemoryFontFace> opened;
    FT_Face face = nullptr; // opened's
    double unitsPerEm = 1000.0;
};

// Defined here because Face is complete only from this point on.
PdfOutlineFont::~PdfOutlineFont() = default;

namespace {

// Null when the program cannot be opened or has no scalable outlines. The em stays at 1000 units
// when the face states no positive size.
std::unique_ptr<PdfOutlineFont::Face> faceOf(QPDFObjectHandle file) {
    auto face = std::make_unique<PdfOutlineFont::Face>();
    face->opened = pf::MemoryFontFace::of(
        PdfStreamData::decoded(file, PdfOutlineFont::MaxFontFileBytes).bytes);
    if (!face->opened)
        return nullptr;
    face->face = face->opened->face();
    if (!FT_IS_SCALABLE(face->face))
        return nullptr;
    if (face->face->units_per_EM > 0)
        face->unitsPerEm = face->face->units_per_EM;
    return face;
}

// "Identity" or absent: the CID is the glyph; a stream: two bytes per CID, high first.
std::optional<std::vector<unsigned>> cidToGidOf(QPDFObjectHandle descendant) {
    QPDFObjectHandle map = descendant.getKey("/CIDToGIDMap");
    if (!map.isStream())
        return std::nullopt;
    const std::string bytes = PdfStreamData::decoded(map, int64_t(MaxCids * 2)).bytes;
    // An odd last byte is dropped. A map shorter than the codes in use is fine: glyphOf gives
    // glyph 0 for a CID past its end.
    std::vector<unsigned> glyphs(bytes.size() / 2);
    // Bytes 0x01 0x2C give glyph 300. The uint8_t casts keep bytes of 0x80 and above from turning
    // negative.
    for (size_t i = 0; i < glyphs.size(); ++i)
        glyphs[i] = unsigned(uint8_t(bytes[2 * i])) << 8 | uint8_t(bytes[2 * i + 1]);
    return glyphs;
}

int descriptorFlags(QPDFObjectHandle descriptor) {
    QPDFObjectHandle flags = descriptor.getKey("/Flags");
    return flags.isInteger() ? int(flags.getIntValue()) : 0;
}

} // namespace

// Gives null for a font it cannot paint: another subtype, a composite font without an identity
// encoding or a descendant, or no usable embedded program. A composite font's codes are resolved
// when asked for, a simple font's all at once here.
std::shared_ptr<const PdfOutlineFont> PdfOutlineFont::read(QPDFObjectHandle font) {
    if (!font.isDictionary())
        return nullptr;
    QPDFObjectHandle subtype = font.getKey("/Subtype");
    const bool composite = subtype.isNameAndEquals("/Type0");
    if (!composite && !subtype.isNameAndEquals("/Type1") && !subtype.isNameAndEquals("/MMType1") &&
        !subtype.isNameAndEquals("/TrueType"))
        return nullptr;
    QPDFObjectHandle described = font;
    const bool vertical = font.getKey("/Encoding").isNameAndEquals("/Identity-V");
    if (composite) {
        QPDFObjectHandle descendants = font.getKey("/DescendantFonts");
        // With an identity encoding the two-byte code is the CID itself, which glyphOf relies on;
        // other encodings would need a CMap and are refused.
        if (!(vertical || font.getKey("/Encoding").isNameAndEquals("/Identity-H")) ||
            !descendants.isArray() || descendants.getArrayNItems() < 1)
            return nullptr;
        described = descendants.getArrayItem(0);
        if (!described.isDictionary())
            return nullptr;
    }
    QPDFObjectHandle descriptor = described.getKey("/FontDescriptor");
    std::unique_ptr<Face> face = faceOf(embeddedFile(descriptor));
    if (!face)
        return nullptr;
    auto outlines = std::make_shared<PdfOutlineFont>();
    outlines->_face = std::move(face);
    outlines->_widths = PdfGlyphWidths::of(font);
    if (composite) {
        outlines->_bytesPerCode = 2;
        outlines->_vertical = vertical;
        outlines->_cidToGid = cidToGidOf(described);
        return outlines;
    }
    FT_Face ftFace = outlines->_face->face;
    QPDFObjectHandle encoding = font.getKey("/Encoding");
    const std::map<unsigned, std::string> differences = differencesOf(encoding);
    const std::string base = baseEncodingOf(encoding);
    const bool trueType = subtype.isNameAndEquals("/TrueType");
    // Without flags the font counts as not symbolic, and its characters are tried before the
    // symbol tables.
    const bool symbolic = (descriptorFlags(descriptor) & SymbolicFlag) != 0;
    const bool windowsLatin1 = base == "WinAnsiEncoding";
    // The codes' characters as the file's encoding, without the ToUnicode map's reading.
    const std::optional<PdfToUnicodeMap> characters = simpleFontCodeMap(font, std::nullopt);
    // Codes that find no glyph are left out of the map, and glyphOf then answers 0 for them.
    for (unsigned code = 0; code <= 0xFF; ++code) {
        const auto named = differences.find(code);
        const FT_UInt glyph = glyphOfSimpleCode(
            ftFace, code, named != differences.end() ? &named->second : nullptr,
            base.empty() && !trueType, symbolic,
            textOfSimpleCode(uint8_t(code), windowsLatin1, characters ? &*characters : nullptr));
        if (glyph != 0)
            outlines->_glyphOfCode[code] = glyph;
    }
    return outlines;
}

// The glyph a code draws, 0 for none. PdfKeptFont uses the same answer to match a kept font's
// glyphs with the ones painted here.
unsigned PdfOutlineFont::glyphOf(unsigned code) const {
    unsigned glyph = code; // a CID-keyed file takes the CID itself
    if (_bytesPerCode == 1) {
        const auto found = _glyphOfCode.find(code);
        glyph = found != _glyphOfCode.end() ? found->second : 0;
    } else if (_cidToGid) {
        glyph = code < _cidToGid->size() ? (*_cidToGid)[code] : 0;
    }
    const FT_Face face = _face->face;
    // The glyph count bounds indexes only. In a CID-keyed face the number is a CID, which may well
    // exceed the count: a subset of 50 glyphs can hold CID 8000.
    return FT_IS_CID_KEYED(face) || glyph < unsigned(face->num_glyphs) ? glyph : 0;
}

// The glyph's path at an em of 1, cached by glyph so that codes sharing one share its path. Though
// const, it fills the cache and overwrites the face's glyph slot.
const pf::PlatformPath& PdfOutlineFont::outlineOf(unsigned code) const {
    const unsigned glyph = glyphOf(code);
    // An empty path is stored before loading, so a glyph that fails is not tried again, and glyph
    // 0 paints nothing.
    auto [outline, isNew] = _outlines.try_emplace(glyph);
    if (!isNew || glyph == 0)
        return outline->second;
    FT_Face face = _face->face;
    // Unscaled loading gives font units and needs no size set on the face; bitmaps are left out
    // because only an outline can be walked.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return outline->second;
    static const FT_Outline_Funcs walkFunctions = {&OutlineWalk::moveTo, &OutlineWalk::lineTo,
                                                   &OutlineWalk::conicTo, &OutlineWalk::cubicTo,
                                                   0, 0};
    OutlineWalk walk;
    if (FT_Outline_Decompose(&face->glyph->outline, &walkFunctions, &walk) != 0)
        return outline->second;
    if (walk.open)
        walk.path.closePath();
    // In a font of 2048 units per em, a coordinate of 1024 becomes 0.5.
    const double scale = 1.0 / _face->unitsPerEm;
    outline->second = walk.path.transformed(pf::AffineTransform::scaling(scale, scale));
    return outline->second;
}

// The advance as a fraction of the em. The file's widths come first, as the page was laid out with
// them; the program's own advance serves only where they give none, 1024 of 2048 units being 0.5.
double PdfOutlineFont::advanceOf(unsigned code) const {
    if (_widths)
        if (const std::optional<double> advance = _widths->advanceOfCode(code))
            return *advance;
    FT_Fixed advance = 0;
    if (FT_Get_Advance(_face->face, glyphOf(code), FT_LOAD_NO_SCALE, &advance) != 0)
        return 0.0;
    return double(advance) / _face->unitsPerEm;
}

// Gathers the glyphs of a string into one path while moving the text matrix past each code, then
// paints that path. The matrix is left after the last code, where the next string goes on.
void PdfOutlineFont::show(PdfScanner& scanner, const std::string& codes, KVPDFDatabase& store) const {
    KVPDFGraphicState& live = store.graphicState();
    if (!live.textMatrix())
        live.setTextMatrix(pf::AffineTransform{});
    const double size = live.fontSize();
    const double stretch = store.horizontalScaling();
    pf::PlatformPath shape;
    size_t painted = 0;
    // A lone last byte of a two-byte string is no whole code and is skipped.
    for (size_t i = 0; i + size_t(_bytesPerCode) <= codes.size(); i += size_t(_bytesPerCode)) {
        unsigned code = uint8_t(codes[i]);
        if (_bytesPerCode == 2)
            code = code << 8 | uint8_t(codes[i + 1]);
        const pf::PlatformPath& outline = outlineOf(code);
        // Only glyphs with an outline count towards the limit. Codes beyond it are not painted but
        // still move the text, so what follows keeps its place.
        if (!outline.isEmpty() && painted++ < MaxGlyphsPerString) {
            pf::AffineTransform place = placeOf(code, size, stretch, store.textRise());
            // The glyph is first sized and raised in text space, then taken through the text
            // matrix; the other order would scale the matrix's own offset.
            place.append(*live.textMatrix());
            shape.appendPath(outline.transformed(place));
        }
        // Word spacing belongs to the single-byte code 32 alone, so a two-byte code 32 gets none.
        const double spacing =
            store.charSpacing() + (_bytesPerCode == 1 && code == 32 ? store.wordSpacing() : 0.0f);
        const pf::PointD move = moveOf(code, size, spacing, stretch);
        // A move that is not finite is left out, as it would spoil the text matrix for the codes
        // after it.
        if (std::isfinite(move.x) && std::isfinite(move.y))
            live.translateTextMatrix(move.x, move.y);
    }
    paintGlyphShape(scanner, store, shape);
}

// Written top to bottom, the glyph's own origin lies the vertical metrics' vector up and left
// of the text's point, and the horizontal scaling does not apply.
pf::AffineTransform PdfOutlineFont::placeOf(unsigned code, double size, double stretch,
                                            double rise) const {
    // Size 12, stretch 0.5 and rise 3 take the em point (1, 1) to (6, 15): the stretch acts on x
    // only.
    if (!_vertical)
        return pf::AffineTransform(size * stretch, 0, 0, size, 0, rise);
    const PdfGlyphWidths::Vertical metric = verticalOf(code);
    // The metrics are in thousandths of the em: at size 10, a vector of (500, 880) shifts the
    // glyph by -5 and -8.8, the rise being added to the latter.
    return pf::AffineTransform(size, 0, 0, size, -*metric.x / 1000.0 * size,
                               -metric.y / 1000.0 * size + rise);
}

pf::PointD PdfOutlineFont::moveOf(unsigned code, double size, double spacing,
                                  double stretch) const {
    // The stretch covers the spacing too: advance 0.5, size 12, spacing 1 and stretch 0.5 move by
    // (6 + 1) * 0.5 = 3.5.
    if (!_vertical)
        return {(advanceOf(code) * size + spacing) * stretch, 0.0};
    // A vertical advance is normally negative, so negative spacing spreads the glyphs: -1000 at
    // size 12 with spacing -2 moves by -14.
    return {0.0, verticalOf(code).advance / 1000.0 * size + spacing};
}

PdfGlyphWidths::Vertical PdfOutlineFont::verticalOf(unsigned code) const {
    if (_widths)
        return _widths->verticalOf(code);
    // Without widths a glyph moves down one em and is centred on the line: an advance of 0.6 em
    // gives 0.6 * 500 = 300, half its width in thousandths.
    return {-1000.0, advanceOf(code) * 500.0, 880.0};
}

} // namespace pw
