// Extended attributes through the Linux calls.
#include "platform/utilities/ExtendedAttributes.h"

#include <QDir>

#include <sys/xattr.h>

namespace pf {

namespace {

// Reads, writes and removes extended attributes, passing each path through standardizedPath() and
// each name through userName() before the system call, so all three operations address the same
// file and attribute.
QByteArray standardizedPath(const QString& path) {
    QString expanded = path;
    // Only the caller's own home is expanded: "~/a" changes, "~bob/a" and "a~" do not.
    if (expanded == QLatin1String("~") || expanded.startsWith(QLatin1String("~/")))
        expanded.replace(0, 1, QDir::homePath());
    return QFile::encodeName(QDir::cleanPath(expanded));
}

QByteArray userName(const QString& name) {
    const QByteArray utf8 = name.toUtf8();
    // "note" becomes "user.note"; "user.note" stays as it is.
    return utf8.startsWith("user.") ? utf8 : "user." + utf8;
}

} // namespace

bool writeExtendedAttribute(const QByteArray& data, const QString& path, const QString& name) {
    // Flags of 0 create the attribute or replace its present value.
    return setxattr(standardizedPath(path).constData(), userName(name).constData(),
                    data.constData(), size_t(data.size()), 0) == 0;
}

std::optional<QByteArray> extendedAttribute(const QString& path, const QString& name) {
    const QByteArray file = standardizedPath(path);
    const QByteArray attribute = userName(name);
    // A null buffer of size 0 asks only for the value's length.
    const ssize_t size = getxattr(file.constData(), attribute.constData(), nullptr, 0);
    if (size <= 0)
        return std::nullopt;
    QByteArray value(qsizetype(size), '\0');
    // The value may have changed since its size was asked: a larger one fails (ERANGE).
    const ssize_t read = getxattr(file.constData(), attribute.constData(), value.data(),
                                  size_t(value.size()));
    if (read <= 0)
        return std::nullopt;
    // A value that shrank between the two calls leaves unused zero bytes at the end, which are cut
    // off here.
    value.truncate(qsizetype(read));
    return value;
}

void removeExtendedAttribute(const QString& path, const QString& name) {
    const QByteArray file = standardizedPath(path);
    const QByteArray attribute = userName(name);
    if (getxattr(file.constData(), attribute.constData(), nullptr, 0) > 0)
        removexattr(file.constData(), attribute.constData());
}

} // namespace pf
