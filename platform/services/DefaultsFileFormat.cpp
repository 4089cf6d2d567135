// The user-defaults file's format: Qt's INI text, read by our own reader.
#include "platform/services/DefaultsFileFormat.h"

#include "platform/services/Logging.h"

#include <QDataStream>
#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <QTimeZone>

#include <optional>
#include <string_view>

namespace pf {

namespace {

// --- Keys: "/" is a backslash, other than letters, digits and "_-." is %XX or %UXXXX ---

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The number written by `count` hex digits at `at`, or -1.
int hexNumber(QByteArrayView text, qsizetype at, int count) {
    // Callers may pass a position at or past the end of the text: too few characters left gives
    // -1, the same answer as a wrong digit.
    if (at + count > text.size())
        return -1;
    int number = 0;
    for (int i = 0; i < count; ++i) {
        const int digit = hexDigit(text[at + i]);
        if (digit < 0)
            return -1;
        number = number * 16 + digit;
    }
    return number;
}

// Undoes the key escapes in one pass from left to right, so "a\b%20c" becomes "a/b c". A "%"
// without the full count of hex digits after it stays in the key as a plain character. "%U" cannot
// be mistaken for the two-digit form, as "U" is no hex digit.
QString unescapedKey(QByteArrayView raw) {
    QString key;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '\\') {
            key += u'/';
        } else if (c == '%' && i + 1 < raw.size() && raw[i + 1] == 'U' &&
                   hexNumber(raw, i + 2, 4) >= 0) {
            key += QChar(char16_t(hexNumber(raw, i + 2, 4)));
            // With the loop's own step this passes the six characters of "%UXXXX"; the two-digit
            // form below passes three in the same way.
            i += 5;
        } else if (c == '%' && hexNumber(raw, i + 1, 2) >= 0) {
            key += QChar(char16_t(hexNumber(raw, i + 1, 2)));
            i += 2;
        } else {
            key += QLatin1Char(c);
        }
    }
    return key;
}

// The counterpart of unescapedKey, working on UTF-16 units: a character outside the basic plane
// becomes two "%U" escapes, which are read back as the same surrogate pair. "=", "]", "#" and ";"
// are escaped too, so a key cannot end early or look like a section or a remark to readDefaults.
QByteArray escapedKey(const QString& key) {
    QByteArray raw;
    for (const QChar qc : key) {
        const char16_t c = qc.unicode();
        if (c == u'/')
            raw += '\\';
        else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                 c == u'_' || c == u'-' || c == u'.')
            raw += char(c);
        else if (c <= 0xFF)
            raw += '%' + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
        else
            raw += "%U" + QByteArray::number(c, 16).toUpper().rightJustified(4, '0');
    }
    return raw;
}

// --- Values: text with C escapes, quoted where needed; unquoted commas make a list ---

char16_t simpleEscape(char c) {
    switch (c) {
    case 'a':
        return u'\a';
    case 'b':
        return u'\b';
    case 'f':
        return u'\f';
    case 'n':
        return u'\n';
    case 'r':
        return u'\r';
    case 't':
        return u'\t';
    case 'v':
        return u'\v';
    case '"':
    case '\'':
    case '?':
    case '\\':
        return char16_t(c);
    default:
        // 0 sends the caller on to the numeric escapes. "\0" takes that way as well, since "0" is
        // not among the letters above.
        return 0;
    }
}

// The letter escaping a control character (n for a newline), or 0.
char controlEscapeLetter(char16_t c) {
    // The two strings run in parallel: a newline is found at index 3 of the first, and index 3 of
    // the second is "n". An entry added to one needs its partner at the same place in the other.
    constexpr std::string_view controls = "\a\b\f\n\r\t\v", letters = "abfnrtv";
    const size_t at = c < 0x20 ? controls.find(char(c)) : std::string_view::npos;
    return at == std::string_view::npos ? 0 : letters[at];
}

// unescapedValue puts at least one part in here, even for empty text, and valueOfStored relies on
// that when it takes the front one. A single comma outside quotes is enough to set isList.
struct StoredText {
    QStringList parts;
    bool isList = false;
};

void chopTrailingSpaces(QString& text, qsizetype limit) {
    while (text.size() > limit && (text.endsWith(u' ') || text.endsWith(u'\t')))
        text.chop(1);
}

// Walks the raw bytes once, building the current part and storing it at each comma outside quotes.
// The raw text "a, b" , c with its quotes gives the two parts "a, b" and "c": the first comma is
// inside the quotes and stays text, the second one separates.
StoredText unescapedValue(QByteArrayView raw) {
    StoredText stored;
    QString part;
    bool inQuotes = false, quoted = false;
    // In a\x20 ,b the escape sets the limit to 2, so the space it wrote stays and the raw space
    // before the comma is chopped.
    qsizetype chopLimit = 0; // escaped spaces stay
    qsizetype i = 0;
    const auto skipSpaces = [&] {
        while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t'))
            ++i;
    };
    // Takes as many digits as follow, with no maximum, and keeps the low 16 bits. So \x41b is the
    // one character 0x41B, not "A" and "b"; escapedText has to write its text with this in mind.
    const auto readNumber = [&](int base) {
        char16_t value = 0;
        while (i < raw.size()) {
            const int digit = hexDigit(raw[i]);
            if (digit < 0 || digit >= base)
                break;
            value = char16_t(value * base + digit);
            ++i;
        }
        return value;
    };
    skipSpaces();
    while (i < raw.size()) {
        const char c = raw[i++];
        if (c == '\\') {
            if (i == raw.size())
                break;
            const char escaped = raw[i++];
            if (const char16_t simple = simpleEscape(escaped)) {
                part += QChar(simple);
            } else if (escaped == 'x' && i < raw.size() && hexDigit(raw[i]) >= 0) {
                part += QChar(readNumber(16));
            } else if (escaped >= '0' && escaped <= '7') {
                // The first octal digit has already been consumed as the escape letter; stepping
                // back lets readNumber count it.
                --i;
                part += QChar(readNumber(8));
            } // any other escaped character is dropped
            chopLimit = part.size();
        } else if (c == '"') {
            inQuotes = !inQuotes;
            quoted = true;
            // Spaces between a closing quote and the next comma are skipped here, because a quoted
            // part is not chopped later and would keep them.
            if (!inQuotes)
                skipSpaces();
        } else if (c == ',' && !inQuotes) {
            if (!quoted)
                chopTrailingSpaces(part, chopLimit);
            stored.parts << part;
            stored.isList = true;
            part.clear();
            quoted = false;
            chopLimit = 0;
            skipSpaces();
        } else {
            // The run starts at the character already consumed and is decoded in one go, so that
            // the bytes of a UTF-8 sequence stay together. The bytes that end a run are ASCII and
            // cannot occur inside such a sequence.
            qsizetype end = i;
            while (end < raw.size() && raw[end] != '\\' && raw[end] != '"' && raw[end] != ',')
                ++end;
            part += QString::fromUtf8(raw.sliced(i - 1, end - i + 1));
            i = end;
        }
    }
    if (!quoted)
        chopTrailingSpaces(part, chopLimit);
    stored.parts << part;
    return stored;
}

QByteArray escapedText(const QString& text) {
    // Serialised text carries one byte per character, so characters from 0x7F up are written as \x
    // escapes instead of UTF-8. Ordinary text beginning with "@" does not match here, because
    // textOfValue has doubled its "@".
    const bool binary = text.startsWith(QLatin1String("@ByteArray(")) ||
                        text.startsWith(QLatin1String("@Variant(")) ||
                        text.startsWith(QLatin1String("@DateTime("));
    QByteArray raw;
    bool quote = false, hexFollows = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u';' || c == u',' || c == u'=')
            quote = true;
        // A hex digit after a numeric escape would read as part of it.
        if (hexFollows && c < 0x80 && hexDigit(char(c)) >= 0) {
            // hexFollows stays set, since this escape is numeric too. The characters 0x01, "a",
            // "g" become \x1\x61g: "a" is escaped so that it does not lengthen \x1, and "g" ends
            // the chain.
            raw += "\\x" + QByteArray::number(c, 16);
            continue;
        }
        hexFollows = false;
        if (c == 0) {
            raw += "\\0";
            hexFollows = true;
        } else if (c == u'"' || c == u'\\') {
            raw += '\\';
            raw += char(c);
        } else if (const char letter = controlEscapeLetter(c)) {
            raw += '\\';
            raw += letter;
        } else if (c <= 0x1F || (c >= 0x7F && binary)) {
            raw += "\\x" + QByteArray::number(c, 16);
            hexFollows = true;
        } else if (binary) {
            raw += char(c);
        } else {
            // A run of plain text at once, so that surrogate pairs stay together.
            qsizetype end = i + 1;
            // The run also stops at ";", "," and "=", though they are written unchanged, so that
            // the next turn of the loop sees them and sets quote.
            while (end < text.size() && text[end].unicode() > 0x1F && text[end] != u'"' &&
                   text[end] != u'\\' && text[end] != u';' && text[end] != u',' &&
                   text[end] != u'=')
                ++end;
            raw += text.mid(i, end - i).toUtf8();
            i = end - 1;
        }
    }
    // The reader skips spaces around an unquoted value, so a space at either end needs the quotes
    // as much as a separator does.
    if (quote || raw.startsWith(' ') || raw.endsWith(' '))
        raw = '"' + raw + '"';
    return raw;
}

// --- Serialised values: only plain types are taken from the stream ---

// The number a type goes by in streams of `version`, as Qt writes it (Qt 4 and 5 numbered some
// types apart from Qt 6).
quint32 streamedTypeNumber(QMetaType::Type type, QDataStream::Version version) {
    // Finds the number by experiment: an empty value of the type is serialised, and the first four
    // bytes of the result are its type number in that version.
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(version);
    out << QVariant(QMetaType(type));
    quint32 number = 0;
    QDataStream(payload) >> number;
    return number;
}

// Numbers, text, bytes, dates and times and colours: their reading allocates no more than the
// stream holds.
bool isPlainStreamedType(quint32 number, QDataStream::Version version) {
    static const auto numbers = [](QDataStream::Version v) {
        QList<quint32> plain;
        for (const QMetaType::Type type :
             {QMetaType::Bool, QMetaType::Int, QMetaType::UInt, QMetaType::LongLong,
              QMetaType::ULongLong, QMetaType::Double, QMetaType::Float, QMetaType::QString,
              QMetaType::QByteArray, QMetaType::QDate, QMetaType::QTime, QMetaType::QDateTime,
              QMetaType::QColor})
            plain << streamedTypeNumber(type, v);
        return plain;
    };
    // One list for each of the two versions valueOfText reads with, built on first use. Reading
    // with a further version would need a list of its own.
    static const QList<quint32> qt4 = numbers(QDataStream::Qt_4_0);
    static const QList<quint32> qt5 = numbers(QDataStream::Qt_5_6);
    // A type named in the stream (a user type's number) is never plain.
    constexpr quint32 NamedType = 127;
    return number != NamedType && (version < QDataStream::Qt_5_0 ? qt4 : qt5).contains(number);
}

// A date and time in a named zone is read by looking the name up among the system's zone files:
// only names the system lists are looked up.
bool namesKnownZone(const QByteArray& payload, QDataStream::Version version) {
    // Steps by hand through the fields that come before the zone name, without building a
    // QDateTime, as that would already look the zone up.
    QDataStream in(payload);
    in.setVersion(version);
    quint32 type = 0;
    qint8 isNull = 0, spec = 0;
    qint64 day = 0;
    quint32 time = 0;
    in >> type >> isNull >> day >> time >> spec;
    // The older layout differs, so for it the fields read above mean nothing and are not used. A
    // payload that ends before the spec leaves it 0 and passes here; streamedValue then finds the
    // failure in its own stream's status.
    if (version < QDataStream::Qt_5_2 || spec != Qt::TimeZone)
        return true;
    QString zone;
    in >> zone;
    return in.status() == QDataStream::Ok && (zone == QLatin1String("OffsetFromUtc") ||
                                              QTimeZone::isTimeZoneIdAvailable(zone.toUtf8()));
}

// Reads the payload twice: the first stream takes the type number alone and decides, and the
// second builds the value. The check has to come first, because reading a QVariant constructs
// whatever type the stream names.
std::optional<QVariant> streamedValue(const QByteArray& payload, QDataStream::Version version) {
    QDataStream peek(payload);
    peek.setVersion(version);
    quint32 type = 0;
    peek >> type;
    if (peek.status() != QDataStream::Ok || !isPlainStreamedType(type, version) ||
        (type == streamedTypeNumber(QMetaType::QDateTime, version) &&
         !namesKnownZone(payload, version)))
        return std::nullopt;
    QDataStream in(payload);
    in.setVersion(version);
    QVariant value;
    in >> value;
    if (in.status() != QDataStream::Ok)
        return std::nullopt;
    return value;
}

// Latin-1 maps each byte to one character, so the toLatin1() in valueOfText gives back exactly
// these bytes.
QString streamedText(const QVariant& value, QDataStream::Version version) {
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(version);
    out << value;
    return QString::fromLatin1(payload);
}

// One stored text as a value, as Qt's own INI reader takes it; nothing for a serialised value
// that is not plain.
std::optional<QVariant> valueOfText(const QString& text) {
    if (!text.startsWith(u'@'))
        return QVariant(text);
    // A doubled "@" marks ordinary text that begins with one: "@@home" is read as "@home". This
    // test must come before the tests for the serialised forms.
    if (text.startsWith(QLatin1String("@@")))
        return QVariant(text.mid(1));
    if (!text.endsWith(u')'))
        return QVariant(text);
    // The argument is the length of the form's opening, 11 for "@ByteArray(", and chopped(1) drops
    // the closing parenthesis: "@ByteArray(abc)" gives "abc".
    const auto inside = [&](qsizetype prefix) { return text.mid(prefix).chopped(1); };
    if (text.startsWith(QLatin1String("@ByteArray(")))
        return QVariant(inside(11).toLatin1());
    if (text.startsWith(QLatin1String("@String(")))
        return QVariant(inside(8));
    if (text.startsWith(QLatin1String("@Variant(")))
        return streamedValue(inside(9).toLatin1(), QDataStream::Qt_4_0);
    if (text.startsWith(QLatin1String("@DateTime(")))
        return streamedValue(inside(10).toLatin1(), QDataStream::Qt_5_6);
    if (text == QLatin1String("@Invalid()"))
        return QVariant();
    // An "@" form not known here is kept as the text it is, not refused.
    return QVariant(text);
}

// One item that cannot be read makes the whole list unreadable, rather than giving a list with
// shifted positions.
std::optional<QVariant> valueOfStored(const StoredText& stored) {
    if (!stored.isList)
        return valueOfText(stored.parts.front());
    QVariantList items;
    QStringList texts;
    for (const QString& part : stored.parts) {
        const std::optional<QVariant> item = valueOfText(part);
        if (!item)
            return std::nullopt;
        items << *item;
        if (item->typeId() == QMetaType::QString)
            texts << item->toString();
    }
    // A list of strings alone becomes a QStringList; one item of another type, such as bytes or an
    // invalid value, makes it a QVariantList.
    return texts.size() == items.size() ? QVariant(texts) : QVariant(items);
}

// The counterpart of valueOfText; each prefix and stream version here must match the one used
// there.
QString textOfValue(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return QStringLiteral("@Invalid()");
    case QMetaType::QByteArray:
        return QStringLiteral("@ByteArray(") + QString::fromLatin1(value.toByteArray()) + u')';
    case QMetaType::QString: {
        const QString text = value.toString();
        return text.startsWith(u'@') ? u'@' + text : text;
    }
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        // Numbers and booleans are written bare and lose their type: 42 is read back as the string
        // "42", which QVariant converts when asked for a number.
        return value.toString();
    case QMetaType::QDateTime:
        return QStringLiteral("@DateTime(") + streamedText(value, QDataStream::Qt_5_6) + u')';
    default:
        // Dates, times and colours come this way. A type written here is read back only if
        // isPlainStreamedType lists it.
        return QStringLiteral("@Variant(") + streamedText(value, QDataStream::Qt_4_0) + u')';
    }
}

QByteArray escapedValue(const QVariant& value) {
    if (value.typeId() != QMetaType::QStringList && value.typeId() != QMetaType::QVariantList)
        return escapedText(textOfValue(value));
    const QVariantList items = value.toList();
    // Empty text would be read back as one empty string, so an empty list is written as an invalid
    // value, which converts to an empty list.
    if (items.isEmpty())
        return "@Invalid()";
    QByteArray raw;
    for (const QVariant& item : items)
        raw += (raw.isEmpty() ? "" : ", ") + escapedText(textOfValue(item));
    return raw;
}

// --- The file ---

// A key as the log shows it: a damaged file's control characters become "?".
QString printable(QString key) {
    for (QChar& c : key)
        if (!c.isPrint())
            c = u'?';
    return key;
}

bool readDefaults(QIODevice& device, QSettings::SettingsMap& map) {
    const auto* file = qobject_cast<const QFile*>(&device);
    QString section;
    for (const QByteArray& fileLine : device.readAll().split('\n')) {
        // Trimming also removes the carriage return of a Windows line end. Spaces that belong to a
        // value's end are inside quotes and survive.
        const QByteArray line = fileLine.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            const qsizetype end = line.indexOf(']');
            // Without a closing bracket the rest of the line is the name, since a length of -1
            // means everything to the end.
            section = unescapedKey(line.mid(1, end < 0 ? -1 : end - 1).trimmed());
            if (section == QLatin1String("General"))
                section.clear();
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        // Skips a line with no "=" and one with nothing before it. The first "=" ends the key, as
        // one within a key is written as %3D.
        if (equals <= 0)
            continue;
        QString key = unescapedKey(line.left(equals).trimmed());
        if (!section.isEmpty())
            key = section + u'/' + key;
        // With nothing after "=" the slice is empty and the value is an empty string. When a key
        // occurs twice, the later readable value replaces the earlier.
        if (const std::optional<QVariant> value =
                valueOfStored(unescapedValue(QByteArrayView(line).sliced(equals + 1))))
            map.insert(key, *value);
        else
            logMessage(QStringLiteral("The preferences file %1 holds a value of \"%2\" that cannot "
                                      "be read: the setting is left out.")
                           .arg(file ? file->fileName() : QString(), printable(key)));
    }
    // A damaged line costs its own setting and the others are kept; returning false would have
    // QSettings report the file as a format error.
    return true;
}

bool writeDefaults(QIODevice& device, const QSettings::SettingsMap& map) {
    // Keys of one part under [General], the others under their first part, as Qt writes them.
    QMap<QString, QByteArray> sections;
    for (auto it = map.begin(); it != map.end(); ++it) {
        // "View/bar/width" goes under View as bar\width. Without a slash the index is -1, so
        // mid(slash + 1) below takes the whole key.
        const qsizetype slash = it.key().indexOf(u'/');
        const QString section = slash < 0 ? QStringLiteral("General") : it.key().left(slash);
        sections[section] +=
            escapedKey(it.key().mid(slash + 1)) + '=' + escapedValue(it.value()) + '\n';
    }
    QByteArray raw;
    const auto writeSection = [&](const QString& name, const QByteArray& lines) {
        raw += (raw.isEmpty() ? "[" : "\n[") + escapedKey(name) + "]\n" + lines;
    };
    // take() removes the section as it is written, so the loop below does not write it again; the
    // others follow in the map's key order.
    if (sections.contains(QStringLiteral("General")))
        writeSection(QStringLiteral("General"), sections.take(QStringLiteral("General")));
    for (auto it = sections.begin(); it != sections.end(); ++it)
        writeSection(it.key(), it.value());
    // The text is complete before the single write, and a short or failed write returns false to
    // QSettings.
    return device.write(raw) == raw.size();
}

} // namespace

QSettings::Format defaultsFileFormat() {
    // The static makes the registration happen once, even with several threads calling: each
    // registerFormat call would use up another of Qt's limited custom formats.
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("ini"), readDefaults, writeDefaults);
    return format;
}

} // namespace pf
