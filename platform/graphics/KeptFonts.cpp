// Kept fonts: naming font programs by their content, checking them and registering them.
#include "platform/graphics/KeptFonts.h"

#include "platform/graphics/CompactFontNaming.h"
#include "platform/graphics/MemoryFontFace.h"

#include "platform/services/AtomicFile.h"
#include "platform/services/Localization.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QRegularExpression>
#include <QStandardPaths>

#include FT_FONT_FORMATS_H

#include <memory>
#include <mutex>

namespace pf {

namespace {

constexpr int HashDigits = 12;
constexpr int MaxBaseLength = 40;
// Longest family text read from a program's clear text.
constexpr int MaxFamilyText = 128;

// Where the family name's text lies in a Type 1 program's clear text (before "eexec"): from
// just after "(" to the ")" that ends it. A text with escapes or nested brackets is not read.
std::optional<FamilySpan> familyTextOf(const QByteArray& program) {
    if (!program.startsWith("%!"))
        return std::nullopt;
    const qsizetype clearEnd = program.indexOf("eexec");
    const qsizetype key = program.indexOf("/FamilyName");
    if (clearEnd < 0 || key < 0 || key > clearEnd)
        return std::nullopt;
    qsizetype open = key + qsizetype(qstrlen("/FamilyName"));
    while (open < clearEnd && (program[open] == ' ' || program[open] == '\t'))
        ++open;
    if (open >= clearEnd || program[open] != '(')
        return std::nullopt;
    for (qsizetype i = open + 1; i < clearEnd && i <= open + MaxFamilyText; ++i) {
        const char c = program[i];
        if (c == ')')
            return FamilySpan{open + 1, i};
        if (c == '(' || c == '\\' || c == '\r' || c == '\n')
            return std::nullopt;
    }
    return std::nullopt;
}

QByteArray withFamily(const QByteArray& program, FamilySpan text, const QByteArray& family) {
    return program.left(text.start) + family + program.mid(text.end);
}

QByteArray hashDigitsOf(const QByteArray& program) {
    return QCryptographicHash::hash(program, QCryptographicHash::Sha256).toHex().left(HashDigits);
}

const QByteArray& zeroDigits() {
    static const QByteArray zeros(HashDigits, '0');
    return zeros;
}

QByteArray baseOf(const QString& name) {
    QByteArray base;
    for (const QChar c : name)
        if (base.size() < MaxBaseLength && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                            (c >= '0' && c <= '9') || c == '-'))
            base += char(c.unicode());
    return base.isEmpty() ? QByteArray("Embedded") : base;
}

// The kinds of program kept: a Type 1 program names its family in its clear text, a bare CFF
// one in its strings, and both are renamed in place; an sfnt one (TrueType or OpenType) in its
// naming table, and is written again whole.
enum class Kind { Type1, Compact, Sfnt };

std::optional<Kind> kindOf(const QByteArray& program) {
    if (program.startsWith("%!"))
        return Kind::Type1;
    if (program.startsWith(QByteArray("\0\1\0\0", 4)) || program.startsWith("true") ||
        program.startsWith("OTTO"))
        return Kind::Sfnt;
    if (program.size() >= 4 && program[0] == 1)
        return Kind::Compact;
    return std::nullopt;
}

// Where a program renamed in place holds its family.
std::optional<FamilySpan> familySpanOf(const QByteArray& program, Kind kind) {
    return kind == Kind::Type1 ? familyTextOf(program) : compactFamilyOf(program);
}

// The program of a kind renamed in place with `family`, and where it now holds it.
std::optional<std::pair<QByteArray, FamilySpan>> renamedInPlace(const QByteArray& program,
                                                                Kind kind,
                                                                const QByteArray& family) {
    if (kind == Kind::Type1) {
        const std::optional<FamilySpan> text = familyTextOf(program);
        if (!text)
            return std::nullopt;
        return std::pair(withFamily(program, *text, family),
                         FamilySpan{text->start, text->start + family.size()});
    }
    std::optional<QByteArray> renamed = withCompactFamily(program, family);
    const std::optional<FamilySpan> span = renamed ? compactFamilyOf(*renamed) : std::nullopt;
    if (!span)
        return std::nullopt;
    return std::pair(std::move(*renamed), *span);
}

// The family written as `base` and zero digits, and those digits then replaced by the hash of
// the program so written.
std::optional<QByteArray> namedByContent(const QByteArray& program, Kind kind,
                                         const QByteArray& base,
                                         const std::optional<CharacterGlyphs>& characters,
                                         const GlyphAdvances& advances) {
    const QByteArray zeroed = base + ' ' + zeroDigits();
    if (kind == Kind::Sfnt) {
        const std::optional<QByteArray> written =
            withSfntFamily(program, zeroed, characters, advances);
        if (!written)
            return std::nullopt;
        return withSfntFamily(program, base + ' ' + hashDigitsOf(*written), characters,
                              advances);
    }
    std::optional<std::pair<QByteArray, FamilySpan>> renamed =
        renamedInPlace(program, kind, zeroed);
    if (!renamed)
        return std::nullopt;
    QByteArray& named = renamed->first;
    named.replace(renamed->second.end - HashDigits, HashDigits, hashDigitsOf(named));
    return std::move(named);
}

// The format FreeType gives each kind's face.
bool isFormatOf(Kind kind, const char* format) {
    switch (kind) {
    case Kind::Type1:
        return qstrcmp(format, "Type 1") == 0;
    case Kind::Compact:
        return qstrcmp(format, "CFF") == 0;
    case Kind::Sfnt:
        return qstrcmp(format, "TrueType") == 0 || qstrcmp(format, "CFF") == 0;
    }
    return false;
}

QString unreadableError(Kind kind) {
    switch (kind) {
    case Kind::Type1:
        return pf::localizedString("it is not a readable Type 1 font");
    case Kind::Compact:
        return pf::localizedString("it is not a readable CFF font");
    case Kind::Sfnt:
        break;
    }
    return pf::localizedString("it is not a readable TrueType or OpenType font");
}

QString extensionOf(const QByteArray& program) {
    switch (*kindOf(program)) {
    case Kind::Type1:
        return QStringLiteral(".pfa");
    case Kind::Compact:
        return QStringLiteral(".cff");
    case Kind::Sfnt:
        break;
    }
    return program.startsWith("OTTO") ? QStringLiteral(".otf") : QStringLiteral(".ttf");
}

// Whether FreeType reads the program as one scalable face of its kind and of `family`.
bool isFaceOf(const QByteArray& program, Kind kind, const QByteArray& family) {
    const std::unique_ptr<MemoryFontFace> opened = MemoryFontFace::of(program.toStdString());
    if (!opened)
        return false;
    const FT_Face face = opened->face();
    const char* format = FT_Get_Font_Format(face);
    return face->num_faces == 1 && face->num_glyphs > 0 && FT_IS_SCALABLE(face) && format &&
           isFormatOf(kind, format) && face->family_name && family == face->family_name;
}

// The folder the programs are written into, one file each named by its whole hash, so that
// processes that keep the same font share its file and a process stopped at any point (the
// import's child is killed once it has answered) leaves nothing behind but fonts met again.
QString fontsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/plotwright/kept-fonts");
}

// The program's file, written unless it is there with the same bytes; empty when it cannot be.
QString writtenFile(const QByteArray& program) {
    const QString folder = fontsFolder();
    const QString path =
        folder + '/' +
        QString::fromLatin1(QCryptographicHash::hash(program, QCryptographicHash::Sha256).toHex()) +
        extensionOf(program);
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.size() == program.size() &&
        existing.readAll() == program)
        return path;
    existing.close();
    if (!QDir().mkpath(folder) || !writeFileAtomically(path, program))
        return {};
    return path;
}

// The family of a program whose content names it (see the class): an sfnt program must also
// be in the form it is written in, which its family does not vouch for.
std::optional<QString> familyOf(const QByteArray& program, Kind kind) {
    static const QRegularExpression form(QStringLiteral("^([A-Za-z0-9-]{1,40}) [0-9a-f]{12}$"));
    const std::optional<FamilySpan> span =
        kind == Kind::Sfnt ? std::nullopt : familySpanOf(program, kind);
    const std::optional<QByteArray> family =
        kind == Kind::Sfnt ? sfntFamilyOf(program)
        : span             ? std::optional(program.mid(span->start, span->end - span->start))
                           : std::nullopt;
    if (!family)
        return std::nullopt;
    const QRegularExpressionMatch match = form.match(QString::fromLatin1(*family));
    if (!match.hasMatch())
        return std::nullopt;
    const QByteArray digits = family->right(HashDigits);
    const QByteArray zeroed = match.captured(1).toLatin1() + ' ' + zeroDigits();
    if (kind == Kind::Sfnt) {
        const std::optional<QByteArray> written = withSfntFamily(program, zeroed, std::nullopt);
        if (!written || hashDigitsOf(*written) != digits ||
            withSfntFamily(program, *family, std::nullopt) != program)
            return std::nullopt;
    } else if (hashDigitsOf(withFamily(program, *span, zeroed)) != digits) {
        return std::nullopt;
    }
    return QString::fromLatin1(*family);
}

// The program written out and registered with Qt (and so with fontconfig) as `family`; the
// file's path, or nothing when it cannot be written or Qt reads another family from it.
std::optional<QString> registeredFile(const QByteArray& program, const QString& family) {
    const QString path = writtenFile(program);
    if (path.isEmpty())
        return std::nullopt;
    const int id = QFontDatabase::addApplicationFont(path);
    if (id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(family))
        return path;
    if (id >= 0)
        QFontDatabase::removeApplicationFont(id);
    return std::nullopt;
}

struct Registry {
    struct Font {
        QByteArray program;
        QString path;
    };
    QHash<QString, Font> fonts; // by family
    qint64 bytes = 0;           // of their programs
    // Drawing may ask for a file from another thread while the main thread keeps a font.
    mutable std::mutex guard;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

} // namespace

std::optional<QByteArray> KeptFonts::named(const QByteArray& program, const QString& baseName,
                                           const std::optional<CharacterGlyphs>& characters,
                                           const GlyphAdvances& advances) {
    const std::optional<Kind> kind = kindOf(program);
    if (program.size() > MaxProgramBytes || !kind)
        return std::nullopt;
    return namedByContent(program, *kind, baseOf(baseName), characters, advances);
}

KeptFonts::Kept KeptFonts::keep(const QByteArray& program) {
    if (program.size() > MaxProgramBytes)
        return {{}, pf::localizedString("it is larger than 16 MB")};
    const std::optional<Kind> kind = kindOf(program);
    const std::optional<QString> family = kind ? familyOf(program, *kind) : std::nullopt;
    if (!family)
        return {{}, pf::localizedString("it is not a font this program kept")};
    Registry& kept = registry();
    if (std::lock_guard lock(kept.guard); kept.fonts.contains(*family))
        return {*family, {}};
    if (!isFaceOf(program, *kind, family->toLatin1()))
        return {{}, unreadableError(*kind)};
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return {{}, pf::localizedString("no font can be added now")};
    if (std::lock_guard lock(kept.guard);
        kept.fonts.size() >= MaxFonts || kept.bytes + program.size() > MaxKeptBytes)
        return {{}, pf::localizedString("too many fonts are in use")};
    if (QFontDatabase::families().contains(*family))
        return {{}, pf::localizedString("an installed font has its name")};
    const std::optional<QString> path = registeredFile(program, *family);
    if (!path)
        return {{}, pf::localizedString("it could not be added")};
    std::lock_guard lock(kept.guard);
    kept.fonts.insert(*family, {program, *path});
    kept.bytes += program.size();
    return {*family, {}};
}

std::optional<QByteArray> KeptFonts::programOf(const QString& family) {
    const Registry& kept = registry();
    std::lock_guard lock(kept.guard);
    const auto found = kept.fonts.constFind(family);
    if (found == kept.fonts.constEnd())
        return std::nullopt;
    return found->program;
}

QString KeptFonts::filePathOf(const QString& family) {
    const Registry& kept = registry();
    std::lock_guard lock(kept.guard);
    const auto found = kept.fonts.constFind(family);
    return found != kept.fonts.constEnd() ? found->path : QString();
}

QStringList KeptFonts::families() {
    const Registry& kept = registry();
    std::lock_guard lock(kept.guard);
    return kept.fonts.keys();
}

} // namespace pf
