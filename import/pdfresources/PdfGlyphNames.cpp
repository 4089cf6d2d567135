// Glyph names to text: the Adobe Glyph List, travelling inside the program, and the "uni" and
// "u" forms.
#include "import/pdfresources/PdfGlyphNames.h"

#include <QFile>
#include <QHash>

namespace pw {

namespace {

// Lines "name;XXXX" or "name;XXXX YYYY"; lines beginning with "#" are comments.
QHash<QString, QString> readGlyphList() {
    QHash<QString, QString> list;
    QFile file(QStringLiteral(":/resources/glyphlist.txt"));
    // A list that cannot be opened stays empty, so only the "uni" and "u" forms are then read.
    if (!file.open(QIODevice::ReadOnly))
        return list;
    while (!file.atEnd()) {
        const QString line = QString::fromLatin1(file.readLine()).trimmed();
        const qsizetype semicolon = line.indexOf(QLatin1Char(';'));
        // This skips lines without a semicolon (-1) and lines with an empty name (0), so the empty
        // name is never a key.
        if (line.startsWith(QLatin1Char('#')) || semicolon <= 0)
            continue;
        QString text;
        // Each code becomes one UTF-16 unit, so "0041 0301" gives a text of two units.
        for (const QStringView code : QStringView(line).mid(semicolon + 1).split(QLatin1Char(' ')))
            text += QChar(char16_t(code.toUInt(nullptr, 16)));
        list.insert(line.left(semicolon), text);
    }
    return list;
}

const QHash<QString, QString>& glyphList() {
    // Read on the first lookup and kept for the whole process; a failed read is not tried again.
    static const QHash<QString, QString> list = readGlyphList();
    return list;
}

bool isUpperHex(QStringView digits) {
    for (const QChar digit : digits)
        if (!(digit.isDigit() || (digit >= QLatin1Char('A') && digit <= QLatin1Char('F'))))
            return false;
    return !digits.isEmpty();
}

// A character outside the surrogates and within Unicode's range.
std::optional<QString> textOfCodePoint(char32_t code) {
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    return QString::fromUcs4(&code, 1);
}

std::optional<QString> textOfComponent(QStringView name) {
    // The list comes first, so a listed name that begins with "u" is never taken for hexadecimal
    // digits.
    if (const auto found = glyphList().constFind(name.toString()); found != glyphList().cend())
        return *found;
    // "uni00410042" has eight digits after the prefix, two groups, and gives "AB".
    if (name.startsWith(QLatin1String("uni")) && name.size() > 3 && (name.size() - 3) % 4 == 0 &&
        isUpperHex(name.mid(3))) {
        QString text;
        for (qsizetype i = 3; i < name.size(); i += 4) {
            const std::optional<QString> part = textOfCodePoint(name.mid(i, 4).toUInt(nullptr, 16));
            // One surrogate group rejects the whole name: "uniD83DDE00" is not joined into a pair.
            if (!part)
                return std::nullopt;
            text += *part;
        }
        return text;
    }
    // Four to six digits: "u1F600" gives one character in two UTF-16 units, while "u110000" passes
    // here but is out of range in textOfCodePoint.
    if (name.startsWith(QLatin1Char('u')) && name.size() >= 5 && name.size() <= 7 &&
        isUpperHex(name.mid(1)))
        return textOfCodePoint(name.mid(1).toUInt(nullptr, 16));
    return std::nullopt;
}

} // namespace

std::optional<QString> textOfGlyphName(QStringView name) {
    // Cutting before the split keeps underscores in a suffix from making parts; ".notdef" becomes
    // empty and gives nothing.
    if (const qsizetype period = name.indexOf(QLatin1Char('.')); period >= 0)
        name = name.left(period);
    if (name.isEmpty())
        return std::nullopt;
    QString text;
    for (const QStringView component : name.split(QLatin1Char('_'))) {
        const std::optional<QString> part = textOfComponent(component);
        // One unread part, such as the empty one in "f__i", discards the whole name rather than
        // giving partial text.
        if (!part)
            return std::nullopt;
        text += *part;
    }
    return text;
}

} // namespace pw
