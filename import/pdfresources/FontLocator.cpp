// Font look-up through fontconfig: by PostScript name, then by family, with a per-name cache.
#include "import/pdfresources/FontLocator.h"

#include "platform/services/FontFallback.h"

#include <fontconfig/fontconfig.h>

#include <QHash>
#include <QRegularExpression>

#include <mutex>

namespace pw {

namespace {

// Beyond this many cached names the cache starts again, so hostile pages cannot grow it.
constexpr int MaxCachedNames = 4096;

// A standard PDF font name and the PostScript name that is looked up in its place.
struct StandardFont {
    const char* pdfName;
    const char* urwName;
};

constexpr StandardFont standardFonts[] = {
    {"Helvetica", "NimbusSans-Regular"},
    {"Helvetica-Bold", "NimbusSans-Bold"},
    {"Helvetica-Oblique", "NimbusSans-Italic"},
    {"Helvetica-BoldOblique", "NimbusSans-BoldItalic"},
    {"Times-Roman", "NimbusRoman-Regular"},
    {"Times-Bold", "NimbusRoman-Bold"},
    {"Times-Italic", "NimbusRoman-Italic"},
    {"Times-BoldItalic", "NimbusRoman-BoldItalic"},
    {"Courier", "NimbusMonoPS-Regular"},
    {"Courier-Bold", "NimbusMonoPS-Bold"},
    {"Courier-Oblique", "NimbusMonoPS-Italic"},
    {"Courier-BoldOblique", "NimbusMonoPS-BoldItalic"},
    {"Symbol", "StandardSymbolsPS"},
    {"ZapfDingbats", "D050000L"},
};

// A property that is missing or of another type gives an empty string. The characters belong to
// the pattern, so they are copied here, before the pattern is destroyed.
QString stringOf(FcPattern* pattern, const char* object, int index = 0) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, index, &value) != FcResultMatch || !value)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(value));
}

// A pattern may hold several values for one property, such as a family name in several languages,
// so the indexes are tried in turn until fontconfig has no more.
bool hasString(FcPattern* pattern, const char* object, const QString& wanted) {
    for (int i = 0;; ++i) {
        FcChar8* value = nullptr;
        if (FcPatternGetString(pattern, object, i, &value) != FcResultMatch || !value)
            return false;
        if (QString::fromUtf8(reinterpret_cast<const char*>(value))
                .compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
}

FontFile fontFileOf(FcPattern* match) {
    FontFile file;
    file.path = stringOf(match, FC_FILE);
    int index = 0;
    // A pattern without an index leaves face 0, the first of the file.
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch)
        file.faceIndex = index;
    file.family = stringOf(match, FC_FAMILY);
    file.style = stringOf(match, FC_STYLE);
    file.postScriptName = stringOf(match, FC_POSTSCRIPT_NAME);
    return file;
}

// fontconfig's best match for one property. fontconfig always answers with something: with
// `verify` the match counts only when it really carries the wanted value.
std::optional<FontFile> bestMatch(const char* object, const QString& value, bool verify) {
    FcPattern* match = pf::fontconfigBestMatch({{object, value}});
    if (!match)
        return std::nullopt;
    std::optional<FontFile> file;
    if (!verify || hasString(match, object, value))
        file = fontFileOf(match);
    // The pattern is released here on both paths, after its strings were copied into the result.
    FcPatternDestroy(match);
    // A match that names no file cannot be opened, so it counts as no match.
    if (file && file->path.isEmpty())
        return std::nullopt;
    return file;
}

// Only the substituted name is asked for: "Courier" is tried as the PostScript name
// "NimbusMonoPS-Regular", then as a family of that name, and not again as "Courier".
std::optional<FontFile> lookUp(const QString& name) {
    if (name.isEmpty())
        return std::nullopt;
    const QString wanted = FontLocator::standardFontSubstitute(name);
    if (auto file = bestMatch(FC_POSTSCRIPT_NAME, wanted, true))
        return file;
    return bestMatch(FC_FAMILY, wanted, true);
}

// The mutex guards the map. An entry holding an empty optional is a known miss, which differs from
// a name not asked for yet.
struct Cache {
    std::mutex mutex;
    QHash<QString, std::optional<FontFile>> byName;
};

// Never destroyed, so no look-up during the process's exit meets a destroyed cache.
Cache& cache() {
    static Cache* instance = new Cache;
    return *instance;
}

} // namespace

// The comparison is exact, case included: "Helvetica-Bold" becomes "NimbusSans-Bold", but
// "helvetica-bold" comes back unchanged.
QString FontLocator::standardFontSubstitute(const QString& name) {
    for (const StandardFont& font : standardFonts)
        if (name == QLatin1String(font.pdfName))
            return QString::fromLatin1(font.urwName);
    return name;
}

namespace {

// Single bits of a font descriptor's flags, tested by masking; ForceBold is 1 << 18.
enum DescriptorFlag { FixedPitch = 1, Serif = 2, Italic = 64, ForceBold = 262144 };

bool nameHasAny(const QString& name, std::initializer_list<const char*> parts) {
    for (const char* part : parts)
        if (name.contains(QLatin1String(part), Qt::CaseInsensitive))
            return true;
    return false;
}

// TeX's Computer Modern names: one of the family prefixes, then letters only where the
// prefix is "CM", then a design size ("CMR10", "CMBX12").
bool isComputerModern(const QString& name, std::initializer_list<const char*> families) {
    static const QRegularExpression computerModern(QStringLiteral("^CM[A-Z]+[0-9]+$"),
                                                   QRegularExpression::CaseInsensitiveOption);
    if (!computerModern.match(name).hasMatch())
        return false;
    for (const char* family : families) {
        const qsizetype length = qsizetype(qstrlen(family));
        // After a longer prefix the design size must follow at once, so "CMB" takes "CMB10" but
        // not "CMBX12". The bare "CM" takes whatever passed the pattern. The pattern ends in
        // digits and the prefixes hold none, so name[length] is inside the name.
        if (name.startsWith(QLatin1String(family), Qt::CaseInsensitive) &&
            (length == 2 || name[length].isDigit()))
            return true;
    }
    return false;
}

} // namespace

// Fixed pitch wins over sans, and sans over serif. "NimbusRomNo9L-Medi" with no flags is serif
// through "Rom" and bold through "Medi", which gives "Times-Bold"; "CMSLTT10" is fixed pitch and
// slanted, which gives "Courier-Oblique".
QString FontLocator::standardFontStandingFor(const QString& name, int descriptorFlags) {
    const bool mono = (descriptorFlags & FixedPitch) ||
                      nameHasAny(name, {"Mono", "MonL", "Courier", "Typewriter", "Consol"}) ||
                      isComputerModern(name, {"CMTT", "CMSLTT", "CMITT"});
    const bool sans = nameHasAny(name, {"Sans", "Helvet", "Arial", "Gothic", "AvantGarde"}) ||
                      isComputerModern(name, {"CMSS"});
    // Sans is ruled out first because "CMSS10" also matches the general "CM" prefix, and a name
    // such as "MS Sans Serif" contains both words.
    const bool serif = !sans && ((descriptorFlags & Serif) ||
                                 nameHasAny(name, {"Rom", "Times", "Serif", "Georgia", "Cambria",
                                                   "Garamond", "Palat", "Bookman", "Schlbk"}) ||
                                 isComputerModern(name, {"CM"}));
    const bool bold = (descriptorFlags & ForceBold) ||
                      nameHasAny(name, {"Bold", "Medi", "Black", "Heavy", "Semibold", "Demi"}) ||
                      isComputerModern(name, {"CMBX", "CMB", "CMSSBX"});
    const bool italic =
        (descriptorFlags & Italic) || nameHasAny(name, {"Italic", "Oblique", "Ital", "Slant"}) ||
        isComputerModern(name,
                         {"CMTI", "CMSL", "CMBXTI", "CMBXSL", "CMSSI", "CMITT", "CMSLTT", "CMMI"});
    QString family = mono    ? QStringLiteral("Courier")
                     : serif ? QStringLiteral("Times")
                             : QStringLiteral("Helvetica");
    const bool times = family == QLatin1String("Times");
    // Upright Times has a suffix of its own, while plain "Helvetica" and "Courier" are complete
    // names.
    if (!bold && !italic)
        return times ? QStringLiteral("Times-Roman") : family;
    family += QLatin1Char('-');
    if (bold)
        family += QStringLiteral("Bold");
    // The slanted faces are called Italic in Times and Oblique in the other two:
    // "Times-BoldItalic", but "Helvetica-BoldOblique".
    if (italic)
        family += times ? QStringLiteral("Italic") : QStringLiteral("Oblique");
    return family;
}

// The lock is held through the look-up, so two threads asking for the same new name cause one
// search. Misses are stored as well and are not searched again.
std::optional<FontFile> FontLocator::fontFileForName(const QString& name) {
    Cache& shared = cache();
    std::lock_guard lock(shared.mutex);
    if (auto found = shared.byName.constFind(name); found != shared.byName.constEnd())
        return *found;
    // The whole map is dropped rather than its oldest entries; a name that is still in use is
    // simply looked up again.
    if (shared.byName.size() >= MaxCachedNames)
        shared.byName.clear();
    std::optional<FontFile> file = lookUp(name);
    shared.byName.insert(name, file);
    return file;
}

// Found once, on the first call, and kept even when nothing was found. The lock keeps this query
// apart from the look-ups by name. The match is not verified, because "sans-serif" is a generic
// alias and the font that answers has a family name of its own.
std::optional<FontFile> FontLocator::systemFontFile() {
    static const std::optional<FontFile> file = [] {
        std::lock_guard lock(cache().mutex);
        return bestMatch(FC_FAMILY, QStringLiteral("sans-serif"), false);
    }();
    return file;
}

} // namespace pw
