// Keeping an embedded Type 1 program and finding the codes whose text it sets as the file draws.
#include "import/pdfresources/PdfKeptFont.h"

#include "import/pdf/PdfStreamData.h"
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

QPDFObjectHandle type1Program(QPDFObjectHandle font) {
    QPDFObjectHandle descriptor = font.getKey("/FontDescriptor");
    if (!descriptor.isDictionary())
        return QPDFObjectHandle::newNull();
    return descriptor.getKey("/FontFile");
}

} // namespace

std::optional<PdfKeptFont> PdfKeptFont::of(QPDFObjectHandle font, const PdfToUnicodeMap& codeTexts,
                                           const PdfOutlineFont& outlines, QString* refusal) {
    QPDFObjectHandle stream = type1Program(font);
    if (!font.getKey("/Subtype").isNameAndEquals("/Type1") || !stream.isStream())
        return std::nullopt;
    const PdfStreamData data = PdfStreamData::decoded(stream, pf::KeptFonts::MaxProgramBytes);
    QPDFObjectHandle baseFont = font.getKey("/BaseFont");
    const QString name =
        baseFont.isName() ? QString::fromStdString(baseFont.getName().substr(1)) : QString();
    const std::optional<QByteArray> program =
        data.isComplete() ? pf::KeptFonts::named(QByteArray::fromStdString(data.bytes),
                                                 name.mid(name.indexOf('+') + 1))
                          : std::nullopt;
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
    PdfKeptFont result;
    result.family = kept.family;
    for (const auto& [code, text] : codeTexts) {
        if (code > 0xFF || !raw.isValid())
            continue;
        const QString setting = settingText(raw, text, outlines.glyphOf(code));
        if (setting.isEmpty())
            continue;
        result.texts[code] = setting;
        result.settable.set(code);
    }
    if (result.settable.none()) {
        *refusal = pf::localizedString("it sets none of its text as the file draws it");
        return std::nullopt;
    }
    return result;
}

} // namespace pw
