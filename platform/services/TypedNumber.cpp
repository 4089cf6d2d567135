// Typed numbers with either decimal separator.
#include "platform/services/TypedNumber.h"

#include "platform/services/Localization.h"

#include <cmath>

namespace pf {

namespace {

// Reads a number a person typed and, separately, measures how much of a longer text is a number. A
// text whose one separator is not the locale's decimal point has it swapped for that before
// QLocale parses it, unless the separator might group thousands, in which case the answer is a
// message and no value. The helpers below each settle one of those steps.
bool isSeparator(QChar c) {
    return c == u'.' || c == u',';
}

bool allDigits(QStringView text) {
    for (QChar c : text)
        if (!c.isDigit())
            return false;
    return !text.isEmpty();
}

// Whether a lone separator at `at` could group thousands: 1 to 3 digits (no leading 0) before it,
// exactly 3 after it.
bool couldGroup(QStringView text, qsizetype at) {
    QStringView before = text.left(at);
    if (!before.isEmpty() && (before.front() == u'+' || before.front() == u'-'))
        before = before.mid(1);
    const QStringView after = text.mid(at + 1);
    // allDigits refuses an empty text, so front() is reached only when there is a character to
    // read. "0,125" fails on the leading 0 and ",125" on the empty part before the comma, so
    // neither counts as grouped.
    return allDigits(before) && before.size() <= 3 && before.front() != u'0' &&
           allDigits(after) && after.size() == 3;
}

std::optional<double> localeReading(const QString& text, const QLocale& locale) {
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    // An overflow sets ok to false but yields an infinity, which is passed on so the caller can
    // tell it from text that is no number.
    if (ok || std::isinf(value))
        return value;
    return std::nullopt;
}

QString ambiguityMessage(QStringView text, qsizetype at, const QLocale& locale) {
    QString grouped = text.toString();
    grouped.remove(at, 1);
    QString decimal = text.toString();
    decimal[at] = locale.decimalPoint().front();
    return localizedString("“%1” can be read two ways: type %2 or %3.")
        .arg(text.toString(), grouped, decimal);
}

} // namespace

TypedNumber readTypedNumber(QStringView typed, const QLocale& locale) {
    const QString text = typed.trimmed().toString();
    qsizetype separators = 0;
    qsizetype at = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isSeparator(text.at(i))) {
            ++separators;
            at = i;
        }
    }
    const QString decimalPoint = locale.decimalPoint();
    // With no separator `at` is still -1, and the count test stops before it is used.
    if (separators != 1 || QStringView(text).mid(at, 1) == decimalPoint)
        return {localeReading(text, locale), {}};
    if (couldGroup(text, at))
        return {std::nullopt, ambiguityMessage(text, at, locale)};
    QString decimal = text;
    decimal.replace(at, 1, decimalPoint);
    return {localeReading(decimal, locale), {}};
}

qsizetype typedNumberLength(QStringView text, const QLocale& locale) {
    const QString group = locale.groupSeparator();
    qsizetype i = 0;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    while (i < text.size() &&
           (text.at(i).isDigit() || isSeparator(text.at(i)) || text.mid(i, 1) == group))
        ++i;
    if (i < text.size() && (text.at(i) == u'e' || text.at(i) == u'E')) {
        qsizetype exponent = i + 1;
        if (exponent < text.size() && (text.at(exponent) == u'+' || text.at(exponent) == u'-'))
            ++exponent;
        // "12em" measures 2: the "e" counts only when a digit follows it, after an optional sign.
        if (exponent < text.size() && text.at(exponent).isDigit()) {
            i = exponent;
            while (i < text.size() && text.at(i).isDigit())
                ++i;
        }
    }
    return i;
}

} // namespace pf
