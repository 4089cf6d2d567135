// A file's extended attributes as blocks of data, in the "user." namespace.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace pf {

// Paths are standardised first ("~" expanded, "." and ".." resolved, doubled separators
// dropped); names get the prefix "user." unless they have it (the only namespace an ordinary
// user's files take). Symbolic links are followed.

// Sets the attribute to `data`; false when the system refuses (no such file, no support).
bool writeExtendedAttribute(const QByteArray& data, const QString& path, const QString& name);
// The attribute's value; none when it is missing, empty, or cannot be read.
std::optional<QByteArray> extendedAttribute(const QString& path, const QString& name);
// Removes the attribute when it exists with a non-empty value.
void removeExtendedAttribute(const QString& path, const QString& name);

} // namespace pf
