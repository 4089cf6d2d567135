// Property lists of string dictionaries: the browser's bundled lists and its "current" list.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>
#include <vector>

namespace pw {

using StringDictionary = QMap<QString, QString>;

// An array of dictionaries from a property list (XML or binary). Members that are not strings
// are left out of their dictionary; nothing when the data is not such an array.
std::optional<std::vector<StringDictionary>>
dictionaryArrayFromPropertyList(const QByteArray& data);
// A dictionary of dictionaries, read in the same way.
std::optional<QMap<QString, StringDictionary>>
dictionaryOfDictionariesFromPropertyList(const QByteArray& data);
// The XML property list of an array of string dictionaries.
QByteArray xmlPropertyList(const std::vector<StringDictionary>& array);

} // namespace pw
