// Font family fallbacks through fontconfig.
#include "platform/services/FontFallback.h"

#include <fontconfig/fontconfig.h>

#include <QHash>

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

namespace {

QString matchedFamily(const QString& family) {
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

} // namespace

// Every new text asks for its default family, and a match takes fontconfig a while: an answer
// is kept for as long as the configuration that gave it is fontconfig's current one (a changed
// set of fonts comes with a new configuration).
QString fontFamilyMatching(const QString& family) {
    static FcConfig* answeringConfig = nullptr;
    static QHash<QString, QString> answers;
    if (FcConfig* current = FcConfigGetCurrent(); current != answeringConfig) {
        answers.clear();
        answeringConfig = current;
    }
    if (const auto found = answers.constFind(family); found != answers.constEnd())
        return *found;
    return *answers.insert(family, matchedFamily(family));
}

} // namespace pf
