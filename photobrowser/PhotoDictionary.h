// One photo of a group pool: the attributes the service sent for it, checked and completed.
#pragma once

#include <QMap>
#include <QString>

#include <optional>

class QXmlStreamAttributes;

namespace pw {

// Attribute name -> value, every value a string ("id", "owner", "secret", "server", "title",
// "ownername", "tags", "license", "originalsecret", "originalformat" and whatever else the
// service sends). The browser builds URLs and file names from it, so it is checked first.
using PhotoDictionary = QMap<QString, QString>;

// The dictionary of one `photo` element. Every attribute is kept under its name, then:
// "originalsecret" gets "_o" appended, or, when missing, becomes the "secret" with
// "originalformat" "jpg"; a missing "originalformat" is "jpg"; a missing or unknown "license"
// is "0". Nothing (and the reason in *problem) when a field fails its check: "id", "owner",
// "secret" and "server" must be present; "id" is decimal digits within the signed 64-bit range;
// "server", "secret", "originalsecret" and "originalformat" are ASCII letters and digits;
// "owner" also allows "@", "_" and "-"; those fields are at most 64 characters, every other
// value at most 8192, and a photo has at most 64 attributes.
std::optional<PhotoDictionary> photoDictionary(const QXmlStreamAttributes& attributes,
                                               QString* problem = nullptr);

// `photo` when it is a complete dictionary as photoDictionary() makes them: every field passes
// the checks above and "originalsecret", "originalformat" and a known "license" are present.
// For dictionaries read back from the browser's files or from a drag: nothing is adjusted.
std::optional<PhotoDictionary> checkedPhotoDictionary(const PhotoDictionary& photo,
                                                      QString* problem = nullptr);

// True when `value` passes the check of the field `name` in a complete dictionary.
bool isValidPhotoField(const QString& name, const QString& value);

// True for the licence identifiers the browser knows how to show, "0" to "10".
bool isKnownLicense(const QString& license);

} // namespace pw
