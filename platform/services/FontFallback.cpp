// Font family fallbacks through fontconfig.
#include "platform/services/FontFallback.h"

#include <fontconfig/fontconfig.h>

namespace pf {

FcPattern* fontconfigBestMatch(std::initializer_list<std::pair<const char*, QString>> properties) {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return nullptr;
    for (const auto& [object, value] : properties)
        if (!value.isEmpty())
            FcPatternAddString(pattern, object,
                               reinterpret_cast<const FcChar8*>(value.toUtf8().constData()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    return match;
}

QString fontFamilyMatching(const QString& family) {
    FcPattern* match = fontconfigBestMatch({{FC_FAMILY, family}});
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
