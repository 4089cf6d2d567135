// Checking and completing the attributes of one photo.
#include "photobrowser/PhotoDictionary.h"

#include <QXmlStreamAttributes>

#include <algorithm>
#include <array>

namespace pw {

namespace {

// Checks the fields of one photo against fixed formats and gives either a dictionary or the reason
// for refusing it. photoDictionary() takes raw XML attributes and fills in what is missing;
// checkedPhotoDictionary() takes a completed dictionary and changes nothing. Both put each field
// through fieldProblem() and stop at the first bad one, but only the second accepts an
// originalsecret ending in "_o".
constexpr qsizetype kMaxTokenLength = 64;
constexpr qsizetype kMaxTextLength = 8192;
constexpr qsizetype kMaxAttributes = 64;

bool isAsciiAlphanumeric(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// Accepts 1 to 64 ASCII letters and digits, so slashes, dots and spaces are refused;
// `ownerCharacters` adds only @, _ and -.
bool isToken(const QString& value, bool ownerCharacters) {
    if (value.isEmpty() || value.size() > kMaxTokenLength)
        return false;
    return std::all_of(value.begin(), value.end(), [ownerCharacters](QChar c) {
        return isAsciiAlphanumeric(c) || (ownerCharacters && (c == u'@' || c == u'_' || c == u'-'));
    });
}

// Decimal digits whose value fits a signed 64-bit integer, so the colour index keys it exactly.
bool isPhotoId(const QString& value) {
    if (value.isEmpty() || value.size() > kMaxTokenLength)
        return false;
    if (!std::all_of(value.begin(), value.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return false;
    // Only the range is left to check: 9223372036854775807 fits, 9223372036854775808 does not.
    bool fits = false;
    value.toLongLong(&fits);
    return fits;
}

// `completed`: the value as photoDictionary() leaves it, an "originalsecret" ending in "_o".
std::optional<QString> fieldProblem(const QString& name, const QString& value,
                                    bool completed = false) {
    // Takes off one suffix and checks the rest as a raw value. "ab12_o" passes as "ab12"; "_o"
    // leaves an empty token and fails; "ab12_o_o" leaves "ab12_o", whose underscore is refused.
    if (completed && name == u"originalsecret" && value.endsWith(u"_o"))
        return fieldProblem(name, value.chopped(2));
    if (name == u"id")
        return isPhotoId(value) ? std::nullopt : std::optional(QStringLiteral("a bad id"));
    if (name == u"owner")
        return isToken(value, true) ? std::nullopt : std::optional(QStringLiteral("a bad owner"));
    static const std::array<QString, 4> tokens = {"server", "secret", "originalsecret",
                                                  "originalformat"};
    if (std::find(tokens.begin(), tokens.end(), name) != tokens.end())
        return isToken(value, false) ? std::nullopt
                                     : std::optional(QStringLiteral("a bad %1").arg(name));
    // Fields with other names are limited in length only; their content is not checked.
    if (name.size() > kMaxTokenLength || value.size() > kMaxTextLength)
        return QStringLiteral("an attribute too long");
    return std::nullopt;
}

std::optional<PhotoDictionary> refuse(QString* problem, const QString& reason) {
    if (problem)
        *problem = reason;
    return std::nullopt;
}

} // namespace

bool isValidPhotoField(const QString& name, const QString& value) {
    return !fieldProblem(name, value, true);
}

bool isKnownLicense(const QString& license) {
    bool isNumber = false;
    const int value = license.toInt(&isNumber);
    // Comparing with the printed number refuses other spellings: "7" passes, "07" does not. An
    // empty string, as from a missing license, is no number and fails too.
    return isNumber && value >= 0 && value <= 10 && license == QString::number(value);
}

std::optional<PhotoDictionary> photoDictionary(const QXmlStreamAttributes& attributes,
                                               QString* problem) {
    if (attributes.size() > kMaxAttributes)
        return refuse(problem, QStringLiteral("too many attributes"));
    PhotoDictionary photo;
    for (const QXmlStreamAttribute& attribute : attributes) {
        const QString name = attribute.qualifiedName().toString();
        const QString value = attribute.value().toString();
        if (const std::optional<QString> fault = fieldProblem(name, value))
            return refuse(problem, *fault);
        photo.insert(name, value);
    }
    for (const char* required : {"id", "owner", "secret", "server"}) {
        if (!photo.contains(QLatin1String(required)))
            return refuse(problem, QStringLiteral("no %1").arg(QLatin1String(required)));
    }

    // Done after the checks, since a raw originalsecret may not hold an underscore. "ab12" becomes
    // "ab12_o"; without an originalsecret the plain secret is copied with no suffix, and the
    // format becomes jpg even if the attributes named another.
    if (photo.contains(QStringLiteral("originalsecret"))) {
        photo[QStringLiteral("originalsecret")] += u"_o";
    } else {
        photo.insert(QStringLiteral("originalformat"), QStringLiteral("jpg"));
        photo.insert(QStringLiteral("originalsecret"), photo.value(QStringLiteral("secret")));
    }
    if (!photo.contains(QStringLiteral("originalformat")))
        photo.insert(QStringLiteral("originalformat"), QStringLiteral("jpg"));
    // A missing or unknown license turns into "0" here, whereas checkedPhotoDictionary() refuses
    // it.
    if (!isKnownLicense(photo.value(QStringLiteral("license"))))
        photo.insert(QStringLiteral("license"), QStringLiteral("0"));
    return photo;
}

std::optional<PhotoDictionary> checkedPhotoDictionary(const PhotoDictionary& photo,
                                                      QString* problem) {
    if (photo.size() > kMaxAttributes)
        return refuse(problem, QStringLiteral("too many attributes"));
    for (auto field = photo.begin(); field != photo.end(); ++field) {
        if (const std::optional<QString> fault = fieldProblem(field.key(), field.value(), true))
            return refuse(problem, *fault);
    }
    // The last two names are those photoDictionary() fills in, so a dictionary that was not
    // completed is refused here.
    for (const char* required :
         {"id", "owner", "secret", "server", "originalsecret", "originalformat"}) {
        if (!photo.contains(QLatin1String(required)))
            return refuse(problem, QStringLiteral("no %1").arg(QLatin1String(required)));
    }
    if (!isKnownLicense(photo.value(QStringLiteral("license"))))
        return refuse(problem, QStringLiteral("an unknown license"));
    return photo;
}

} // namespace pw
