// Number patterns: reading the pattern text, formatting and parsing numbers with it.
#include "platform/services/NumberPattern.h"

#include "platform/services/TypedNumber.h"

#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace pf {

namespace {

// More fraction digits than a double carries are noise; the cap bounds the digit buffer.
constexpr int MaxFractionDigits = 40;

// A comma belongs to the number so that parsePart passes over it instead of ending the number
// there: "#,##0.00" reads like "###0.00".
bool isNumberCharacter(QChar c) {
    return c == u'#' || c == u'0' || c == u'.' || c == u',';
}

// The pattern cut at the semicolons that stand outside quotes.
QStringList splitParts(const QString& pattern) {
    // Starts with one empty part, so the list is never empty and an empty pattern still has a
    // positive part.
    QStringList parts(QString{});
    bool quoted = false;
    for (QChar c : pattern) {
        // The quotes stay in the text for parsePart to interpret. A doubled quote flips the state
        // twice and so leaves it as it was.
        if (c == u'\'')
            quoted = !quoted;
        if (c == u';' && !quoted)
            parts.append(QString{});
        else
            parts.last().append(c);
    }
    return parts;
}

// ASCII digits and point of `fixed` in the locale's digits and decimal separator.
QString localizedDigits(const std::string& fixed, const QLocale& locale) {
    // The other digits are reached by their offset from the locale's zero, which works when that
    // zero is a single UTF-16 unit; otherwise the ASCII digits stay.
    const QString zero = locale.zeroDigit();
    QString result;
    for (char c : fixed) {
        if (c == '.')
            result += locale.decimalPoint();
        else if (zero.size() == 1)
            result += QChar(zero.at(0).unicode() + (c - '0'));
        else
            result += QLatin1Char(c);
    }
    return result;
}

// The magnitude written with at most `maximum` and at least `minimum` fraction digits and at
// least `minimumInteger` integer digits, in ASCII. to_chars rounds the exact binary value,
// ties to even, as printf does.
std::string fixedDigits(double magnitude, int minimumInteger, int minimum, int maximum) {
    // The largest double has 309 integer digits; with the point and at most 40 fraction digits
    // that makes 350 characters, which fit. Infinity is handled in formatPart and does not come
    // here.
    char buffer[512];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, maximum);
    std::string text(buffer, result.ptr);
    const std::size_t point = text.find('.');
    if (point != std::string::npos) {
        std::size_t keep = text.size();
        // Drops zeros beyond the minimum: with minimum 1 and maximum 3, 2.5 arrives as "2.500" and
        // leaves as "2.5".
        while (keep > point + 1 + std::size_t(minimum) && text[keep - 1] == '0')
            --keep;
        if (keep == point + 1)
            keep = point; // no fraction digits left: no point either
        text.resize(keep);
    }
    // Without a point, find gives npos, the largest size, and min then picks the whole length.
    // With minimumInteger 3, "5" becomes "005".
    const std::size_t integerDigits = std::min(text.find('.'), text.size());
    if (integerDigits < std::size_t(minimumInteger))
        text.insert(0, std::size_t(minimumInteger) - integerDigits, '0');
    return text;
}

bool allZero(const std::string& digits) {
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0' || c == '.'; });
}

} // namespace

QString NumberPattern::Affix::shown(const QLocale& locale) const {
    QString result;
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const QChar c = characters.at(i);
        // isSymbol runs parallel to characters, one entry for each. parsePart marks only "%" and
        // "-", so a symbol that is not the percent sign is the minus.
        if (!isSymbol[std::size_t(i)])
            result += c;
        else if (c == u'%')
            result += locale.percent();
        else
            result += locale.negativeSign();
    }
    return result;
}

// A quoted minus is plain text and does not count as the part's sign.
bool NumberPattern::Affix::hasMinus() const {
    for (qsizetype i = 0; i < characters.size(); ++i) {
        if (isSymbol[std::size_t(i)] && characters.at(i) == u'-')
            return true;
    }
    return false;
}

NumberPattern::NumberPattern(const QString& pattern) {
    const QStringList parts = splitParts(pattern);
    _positive = parsePart(parts.at(0));
    // With two parts the second is the negative one, not the zero one. Parts after the third are
    // ignored.
    if (parts.size() > 2) {
        _zero = parsePart(parts.at(1));
        _negative = parsePart(parts.at(2));
    } else if (parts.size() == 2) {
        _negative = parsePart(parts.at(1));
    }
}

// Walks the text once, from prefix through number to suffix, and never goes back. "$#0.0#%" gives
// the prefix "$", one integer digit, one to two fraction digits and the suffix "%", which makes it
// a percent part.
NumberPattern::Part NumberPattern::parsePart(const QString& text) {
    Part part;
    enum class Region { Prefix, Number, Suffix } region = Region::Prefix;
    bool quoted = false;
    bool afterPoint = false;
    int integerZeros = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\'') {
            if (i + 1 < text.size() && text.at(i + 1) == u'\'') {
                ++i; // a doubled quote is one quote, inside quotes or out
            } else {
                quoted = !quoted;
                continue;
            }
        }
        if (!quoted && region != Region::Suffix && isNumberCharacter(c)) {
            region = Region::Number;
            if (c == u'.')
                afterPoint = true;
            else if (c == u'0' && !afterPoint)
                ++integerZeros;
            else if (c == u'0' && afterPoint)
                ++part.minimumFractionDigits, ++part.maximumFractionDigits;
            else if (c == u'#' && afterPoint)
                ++part.maximumFractionDigits;
            continue;
        }
        // The first character outside the number ends it for good, so later digits are literal: "0
        // of 10" has the suffix " of 10".
        if (region == Region::Number)
            region = Region::Suffix;
        Affix& affix = region == Region::Prefix ? part.prefix : part.suffix;
        const bool symbol = !quoted && (c == u'%' || c == u'-');
        part.percent = part.percent || (symbol && c == u'%');
        affix.characters += c;
        affix.isSymbol.push_back(symbol);
    }
    // A number always shows at least one integer digit ("###" shows 0 as "0").
    part.minimumIntegerDigits = std::max(1, integerZeros);
    part.maximumFractionDigits = std::min(part.maximumFractionDigits, MaxFractionDigits);
    // Comes after the maximum is capped, so that the minimum cannot exceed it even for a pattern
    // with more than 40 required fraction digits.
    part.minimumFractionDigits = std::min(part.minimumFractionDigits, part.maximumFractionDigits);
    return part;
}

QString NumberPattern::quotedLiteral(const QString& text) {
    // An empty text is not quoted, because two quotes side by side would be read as one literal
    // quote.
    if (text.isEmpty())
        return text;
    QString escaped = text;
    escaped.replace(u'\'', QStringLiteral("''"));
    return u'\'' + escaped + u'\'';
}

QString NumberPattern::format(double value, const QLocale& locale) const {
    // NaN is neither equal to zero nor below it, so without this test it would reach the digit
    // code as a positive number.
    if (std::isnan(value))
        return locale.toString(value);
    if (value == 0.0) // either zero: no sign
        return formatPart(_zero ? *_zero : _positive, 0.0, false, locale);
    if (value < 0.0)
        return formatPart(_negative ? *_negative : _positive, -value, true, locale);
    return formatPart(_positive, value, false, locale);
}

QString NumberPattern::formatPart(const Part& part, double magnitude, bool negative,
                                  const QLocale& locale) const {
    // Scaled before rounding, so the fraction digits count in percent: 0.1234 with "0.0%" shows
    // 12.3. A huge value may overflow to infinity here, hence the test for it comes afterwards.
    if (part.percent)
        magnitude *= 100.0;
    QString number;
    bool shownAsZero = false;
    if (std::isinf(magnitude)) {
        number = locale.toString(magnitude);
    } else {
        const std::string digits =
            fixedDigits(magnitude, part.minimumIntegerDigits, part.minimumFractionDigits,
                        part.maximumFractionDigits);
        shownAsZero = allZero(digits);
        number = localizedDigits(digits, locale);
    }
    QString text = part.prefix.shown(locale) + number + part.suffix.shown(locale);
    const bool ownSign = part.prefix.hasMinus() || part.suffix.hasMinus();
    // The sign is judged on the rounded digits, not on the value: -0.001 with "0.00" shows zero
    // without a minus. A part with its own minus gets no second one.
    if (negative && !ownSign && !shownAsZero)
        text.prepend(locale.negativeSign());
    return text;
}

std::optional<double> NumberPattern::parse(const QString& text, const QLocale& locale,
                                           QString* ambiguity) const {
    const QString trimmed = text.trimmed();
    // The first part that reads the text wins, and the negative one is asked first. With "0;-0",
    // "-5" goes to the negative part, while "5" lacks its prefix and falls to the positive part.
    for (const Part* part :
         {_negative ? &*_negative : nullptr, &_positive, _zero ? &*_zero : nullptr}) {
        if (!part)
            continue;
        if (const auto value = parseWithPart(*part, trimmed, locale, ambiguity))
            return value;
    }
    return std::nullopt;
}

std::optional<double> NumberPattern::parseWithPart(const Part& part, const QString& text,
                                                   const QLocale& locale, QString* ambiguity) {
    const QString prefix = part.prefix.shown(locale);
    const QString suffix = part.suffix.shown(locale);
    // The length is tested first so that prefix and suffix cannot claim the same characters: with
    // "%" as both, the text "%" would pass the other two tests and leave a middle of length -1.
    if (text.size() < prefix.size() + suffix.size() || !text.startsWith(prefix) ||
        !text.endsWith(suffix))
        return std::nullopt;
    const QString middle = text.mid(prefix.size(), text.size() - prefix.size() - suffix.size());
    const TypedNumber read = readTypedNumber(middle, locale);
    // Noted even though a later part may still read the text, so a caller has to look at the value
    // first.
    if (!read.ambiguity.isEmpty() && ambiguity)
        *ambiguity = read.ambiguity;
    if (!read.value || !std::isfinite(*read.value))
        return std::nullopt;
    double value = *read.value;
    // Undoes the scaling of formatPart: with "0%", "50%" reads as 50 and gives 0.5.
    if (part.percent)
        value /= 100.0;
    // The part's minus was cut off with its prefix or suffix, so the number read lacks it and is
    // negated here.
    if (part.prefix.hasMinus() || part.suffix.hasMinus())
        value = -value;
    return value;
}

} // namespace pf
