// Font family fallbacks through fontconfig.
#include "platform/services/FontFallback.h"

#include <fontconfig/fontconfig.h>

namespace pf {

QString fontFamilyMatching(const QString& family) {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return {};
    const QByteArray utf8 = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.constData()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return {};
    FcChar8* matched = nullptr;
    QString answer;
    if (FcPatternGetString(match, FC_FAMILY, 0, &matched) == FcResultMatch && matched)
        answer = QString::fromUtf8(reinterpret_cast<const char*>(matched));
    FcPatternDestroy(match);
    return answer;
}

} // namespace pf
