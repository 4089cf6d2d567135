// Keeping an embedded font program and finding the codes whose text it sets as the file draws.
#include "import/pdfresources/PdfKeptFont.h"

#include "import/pdf/PdfStreamData.h"
#include "platform/graphics/CompactFontWrapping.h"
#include "platform/graphics/KeptFonts.h"
#include "platform/services/Localization.h"

#include <QRawFont>

namespace pw {

namespace {

// The text that sets the glyph in the kept font, each character through the font's own
// character map as text lays it out: the code's own, else a ligature character whose letters
// are that text and which the font maps to the glyph; empty when neither does.
QString settingText(const QRawFont& font, const QString& text, unsigned glyph) {
    if (text.isEmpty())
        return {};
    if (font.glyphIndexesForString(text) == QList<quint32>{glyph})
        return text;
    for (char16_t ligature = 0xFB00; ligature <= 0xFB06; ++ligature) {
        const QString candidate(QChar{ligature});
        if (candidate.normalized(QString::NormalizationForm_KC) == text &&
            font.glyphIndexesForString(candidate) == QList<quint32>{glyph})
            return candidate;
    }
    return {};
}

// The font whose descriptor describes the glyphs: a composite font's descendant, a simple
// font itself; a null object for a composite font without a descendant.
QPDFObjectHandle describedFont(QPDFObjectHandle font) {
    if (!font.getKey("/Subtype").isNameAndEquals("/Type0"))
        return font;
    QPDFObjectHandle descendants = font.getKey("/DescendantFonts");
    return descendants.isArray() && descendants.getArrayNItems() > 0
               ? descendants.getArrayItem(0)
               : QPDFObjectHandle::newNull();
}

// The program the font's descriptor embeds, where it is of a kind kept: a simple Type 1
// font's Type 1 or bare CFF program, a TrueType font's (simple, or a composite font's
// CIDFontType2 descendant) TrueType program, a composite font's CIDFontType0 descendant's bare
// CFF program, or any of these fonts' OpenType program; a null object for any other.
QPDFObjectHandle keptKindProgram(QPDFObjectHandle font) {
    QPDFObjectHandle described = describedFont(font);
    QPDFObjectHandle descriptor =
        described.isDictionary() ? described.getKey("/FontDescriptor") : QPDFObjectHandle::newNull();
    if (!descriptor.isDictionary())
        return QPDFObjectHandle::newNull();
    QPDFObjectHandle subtype = described.getKey("/Subtype");
    const bool type1 = subtype.isNameAndEquals("/Type1");
    const bool trueType =
        subtype.isNameAndEquals("/TrueType") || subtype.isNameAndEquals("/CIDFontType2");
    QPDFObjectHandle compact = descriptor.getKey("/FontFile3");
    QPDFObjectHandle compactKind =
        compact.isStream() ? compact.getDict().getKey("/Subtype") : QPDFObjectHandle::newNull();
    if (type1 && descriptor.getKey("/FontFile").isStream())
        return descriptor.getKey("/FontFile");
    if (trueType && descriptor.getKey("/FontFile2").isStream())
        return descriptor.getKey("/FontFile2");
    const bool cidCompact = subtype.isNameAndEquals("/CIDFontType0");
    if ((type1 && compactKind.isNameAndEquals("/Type1C")) ||
        (cidCompact && compactKind.isNameAndEquals("/CIDFontType0C")) ||
        ((type1 || trueType || cidCompact) && compactKind.isNameAndEquals("/OpenType")))
        return compact;
    return QPDFObjectHandle::newNull();
}

// How many bytes each code of the font takes: two for a composite font, one for a simple one.
int bytesPerCodeOf(QPDFObjectHandle font) {
    return font.getKey("/Subtype").isNameAndEquals("/Type0") ? 2 : 1;
}

// A program as it is kept: the file's own, or a composite font's bare CFF program wrapped as
// an OpenType one; and the glyph each code sets in it.
struct ProgramToKeep {
    QByteArray bytes;
    const PdfOutlineFont* outlines = nullptr;
    // A wrapped program's glyph of each CID; none for a program kept as the file holds it.
    std::optional<std::map<unsigned, quint16>> glyphOfCid;

    unsigned glyphOf(uint32_t code) const {
        const unsigned glyph = outlines->glyphOf(code);
        if (!glyphOfCid)
            return glyph;
        const auto found = glyphOfCid->find(glyph);
        return found != glyphOfCid->end() ? found->second : 0;
    }
};

// What a TrueType or OpenType program is kept with: the character each code's text is set by
// (its one character, or the ligature character that stands for its letters) in the glyph the
// file draws for the code, the first code of a character keeping it; and that glyph's advance
// as the file's widths give it. Its own character map is replaced by this one, so that each
// code's text sets the glyph the file draws, as far apart as the file draws them, whatever
// the program mapped and measured.
struct SfntSetting {
    pf::CharacterGlyphs characters;
    pf::GlyphAdvances advances;
};

SfntSetting sfntSetting(QPDFObjectHandle font, const PdfToUnicodeMap& codeTexts,
                        const ProgramToKeep& program) {
    const std::optional<PdfGlyphWidths> widths = PdfGlyphWidths::of(font);
    const PdfCodeSet codes(bytesPerCodeOf(font));
    SfntSetting setting;
    for (const auto& [code, text] : codeTexts) {
        const unsigned glyph = program.glyphOf(code);
        if (!codes.isCode(code) || glyph == 0 || glyph > 0xFFFF || text.isEmpty())
            continue;
        QChar character = text.size() == 1 && !text[0].isSurrogate() ? text[0] : QChar();
        for (char16_t ligature = 0xFB00; character.isNull() && ligature <= 0xFB06; ++ligature)
            if (QString(QChar{ligature}).normalized(QString::NormalizationForm_KC) == text)
                character = QChar{ligature};
        if (character.isNull() || !setting.characters.emplace(character.unicode(), quint16(glyph)).second)
            continue;
        const std::optional<double> advance =
            widths ? widths->advanceOfCode(code) : std::nullopt;
        if (advance)
            setting.advances[quint16(glyph)] = *advance * 1000.0;
    }
    return setting;
}

bool isSfnt(const QByteArray& program) {
    return program.startsWith(QByteArray("\0\1\0\0", 4)) || program.startsWith("true") ||
           program.startsWith("OTTO");
}

// The program of the stream as it is kept; nothing, with the reason in *refusal, for one read
// only in part or a composite font's bare CFF program that cannot be wrapped.
std::optional<ProgramToKeep> programToKeep(QPDFObjectHandle font, QPDFObjectHandle stream,
                                           const PdfOutlineFont& outlines, QString* refusal) {
    const PdfStreamData data = PdfStreamData::decoded(stream, pf::KeptFonts::MaxProgramBytes);
    if (!data.isComplete()) {
        *refusal = pf::localizedString("its program cannot be kept");
        return std::nullopt;
    }
    ProgramToKeep program{QByteArray::fromStdString(data.bytes), &outlines, std::nullopt};
    if (bytesPerCodeOf(font) == 1 || isSfnt(program.bytes))
        return program;
    std::optional<pf::WrappedCompactFont> wrapped = pf::openTypeOfCompact(program.bytes);
    if (!wrapped) {
        *refusal = pf::localizedString("its CFF program cannot be read");
        return std::nullopt;
    }
    program.bytes = std::move(wrapped->program);
    program.glyphOfCid = std::move(wrapped->glyphOfCid);
    return program;
}

} // namespace

std::optional<PdfKeptFont> PdfKeptFont::of(QPDFObjectHandle font, const PdfToUnicodeMap& codeTexts,
                                           const PdfOutlineFont& outlines, QString* refusal) {
    QPDFObjectHandle stream = keptKindProgram(font);
    if (!stream.isStream())
        return std::nullopt;
    const std::optional<ProgramToKeep> toKeep = programToKeep(font, stream, outlines, refusal);
    if (!toKeep)
        return std::nullopt;
    QPDFObjectHandle baseFont = font.getKey("/BaseFont");
    const QString name =
        baseFont.isName() ? QString::fromStdString(baseFont.getName().substr(1)) : QString();
    const std::optional<SfntSetting> setting =
        isSfnt(toKeep->bytes) ? std::optional(sfntSetting(font, codeTexts, *toKeep)) : std::nullopt;
    const std::optional<QByteArray> program = pf::KeptFonts::named(
        toKeep->bytes, name.mid(name.indexOf('+') + 1),
        setting ? std::optional(setting->characters) : std::nullopt,
        setting ? setting->advances : pf::GlyphAdvances());
    if (!program) {
        *refusal = pf::localizedString("its program cannot be kept");
        return std::nullopt;
    }
    const pf::KeptFonts::Kept kept = pf::KeptFonts::keep(*program);
    if (kept.family.isEmpty()) {
        *refusal = kept.error;
        return std::nullopt;
    }
    const QRawFont raw(*program, 1000.0, QFont::PreferNoHinting);
    PdfKeptFont result{kept.family, {}, PdfCodeSet(bytesPerCodeOf(font))};
    for (const auto& [code, text] : codeTexts) {
        if (!result.settable.isCode(code) || !raw.isValid())
            continue;
        const QString setting = settingText(raw, text, toKeep->glyphOf(code));
        if (setting.isEmpty())
            continue;
        result.texts[code] = setting;
        result.settable.insert(code);
    }
    if (result.settable.empty()) {
        *refusal = pf::localizedString("it sets none of its text as the file draws it");
        return std::nullopt;
    }
    return result;
}

} // namespace pw
