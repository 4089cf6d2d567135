// The kept fonts' package entry: written from the fonts a drawing names, read as hostile data.
#include "document/files/KeptFontsEntry.h"

#include "platform/archives/ArchiveError.h"
#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"
#include "platform/graphics/KeptFonts.h"
#include "platform/services/Localization.h"

namespace pw {

namespace {

const char* const FontsKey = "Fonts";

// Whether the archive names the family. A kept family ends in twelve digits of a content hash,
// and the archive writes short ASCII strings as their bytes, so the family's bytes found in it
// are the family named (by any text's attributes, the default style's among them).
bool namesFamily(const QByteArray& archive, const QString& family) {
    return archive.contains(family.toLatin1());
}

} // namespace

QByteArray KeptFontsEntry::of(const QByteArray& archive, QStringList* leftOut) {
    pf::ArchiveValue::Array programs;
    qint64 size = 0;
    QStringList families = pf::KeptFonts::families();
    families.sort();
    for (const QString& family : families) {
        if (!namesFamily(archive, family))
            continue;
        QByteArray program = pf::KeptFonts::programOf(family).value_or(QByteArray());
        // A megabyte is left for the archive's own structure.
        if (size + program.size() > MaxSize - (qint64(1) << 20)) {
            *leftOut << family;
            continue;
        }
        size += program.size();
        programs.emplace_back(std::move(program));
    }
    if (programs.empty())
        return {};
    pf::KeyedArchiver coder;
    coder.encodeValue(pf::ArchiveValue(std::move(programs)), FontsKey);
    return coder.encodedData();
}

QStringList KeptFontsEntry::keep(const QByteArray& entry) {
    QStringList problems;
    try {
        pf::KeyedUnarchiver coder(entry);
        const pf::ArchiveValue value = coder.decodeValueForKey(FontsKey);
        const pf::ArchiveValue::Array* programs = value.get<pf::ArchiveValue::Array>();
        if (!programs || programs->size() > size_t(pf::KeptFonts::MaxFonts))
            throw pf::ArchiveError("“Fonts” is not a list of fonts");
        for (const pf::ArchiveValue& member : *programs) {
            const QByteArray* program = member.get<QByteArray>();
            const pf::KeptFonts::Kept kept =
                program ? pf::KeptFonts::keep(*program)
                        : pf::KeptFonts::Kept{{}, pf::localizedString("it is not a font")};
            if (kept.family.isEmpty())
                problems << pf::localizedString("A font kept with the drawing was refused, as "
                                                "%1: its text is shown in another font.")
                                .arg(kept.error);
        }
    } catch (const pf::ArchiveError& failure) {
        problems << pf::localizedString("The fonts kept with the drawing are damaged (%1): their "
                                        "text is shown in other fonts.")
                        .arg(QString::fromUtf8(failure.what()));
    }
    return problems;
}

} // namespace pw
