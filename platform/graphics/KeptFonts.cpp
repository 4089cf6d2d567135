// Kept fonts: naming Type 1 programs by their content, checking them and registering them.
#include "platform/graphics/KeptFonts.h"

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

// Where the family name's text lies in a program's clear text (before "eexec"): from just
// after "(" to the ")" that ends it. A text with escapes or nested brackets is not read.
struct FamilyText {
    qsizetype start = 0;
    qsizetype end = 0;
};

std::optional<FamilyText> familyTextOf(const QByteArray& program) {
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
            return FamilyText{open + 1, i};
        if (c == '(' || c == '\\' || c == '\r' || c == '\n')
            return std::nullopt;
    }
    return std::nullopt;
}

QByteArray withFamily(const QByteArray& program, FamilyText text, const QByteArray& family) {
    return program.left(text.start) + family + program.mid(text.end);
}

QByteArray hashDigitsOf(const QByteArray& program) {
    return QCryptographicHash::hash(program, QCryptographicHash::Sha256).toHex().left(HashDigits);
}

// The family the program is named by its content with `base`: the base and the hash of the
// program whose family is the base and zero digits.
QByteArray familyNamedByContent(const QByteArray& program, FamilyText text,
                                const QByteArray& base) {
    const QByteArray zeroed = base + ' ' + QByteArray(HashDigits, '0');
    return base + ' ' + hashDigitsOf(withFamily(program, text, zeroed));
}

QByteArray baseOf(const QString& name) {
    QByteArray base;
    for (const QChar c : name)
        if (base.size() < MaxBaseLength && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                            (c >= '0' && c <= '9') || c == '-'))
            base += char(c.unicode());
    return base.isEmpty() ? QByteArray("Embedded") : base;
}

// Whether FreeType reads the program as one Type 1 face of `family`.
bool isType1FaceOf(const QByteArray& program, const QByteArray& family) {
    const std::unique_ptr<MemoryFontFace> opened = MemoryFontFace::of(program.toStdString());
    if (!opened)
        return false;
    const FT_Face face = opened->face();
    const char* format = FT_Get_Font_Format(face);
    return face->num_faces == 1 && face->num_glyphs > 0 && format &&
           qstrcmp(format, "Type 1") == 0 && face->family_name && family == face->family_name;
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
        QStringLiteral(".pfa");
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.size() == program.size() &&
        existing.readAll() == program)
        return path;
    existing.close();
    if (!QDir().mkpath(folder) || !writeFileAtomically(path, program))
        return {};
    return path;
}

// The family of a program whose content names it (see the class).
std::optional<QString> familyOf(const QByteArray& program) {
    static const QRegularExpression form(QStringLiteral("^([A-Za-z0-9-]{1,40}) [0-9a-f]{12}$"));
    const std::optional<FamilyText> text = familyTextOf(program);
    if (!text)
        return std::nullopt;
    const QByteArray family = program.mid(text->start, text->end - text->start);
    const QRegularExpressionMatch match = form.match(QString::fromLatin1(family));
    if (!match.hasMatch() ||
        familyNamedByContent(program, *text, match.captured(1).toLatin1()) != family)
        return std::nullopt;
    return QString::fromLatin1(family);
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

std::optional<QByteArray> KeptFonts::named(const QByteArray& program, const QString& baseName) {
    if (program.size() > MaxProgramBytes)
        return std::nullopt;
    const std::optional<FamilyText> text = familyTextOf(program);
    if (!text)
        return std::nullopt;
    return withFamily(program, *text, familyNamedByContent(program, *text, baseOf(baseName)));
}

KeptFonts::Kept KeptFonts::keep(const QByteArray& program) {
    if (program.size() > MaxProgramBytes)
        return {{}, pf::localizedString("it is larger than 16 MB")};
    const std::optional<QString> family = familyOf(program);
    if (!family)
        return {{}, pf::localizedString("it is not a font this program kept")};
    Registry& kept = registry();
    if (std::lock_guard lock(kept.guard); kept.fonts.contains(*family))
        return {*family, {}};
    if (!isType1FaceOf(program, family->toLatin1()))
        return {{}, pf::localizedString("it is not a readable Type 1 font")};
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
