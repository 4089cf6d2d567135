// Numbers as people type them: with the locale's decimal separator or the other one.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

#include <optional>

namespace pf {

// What a typed number reads as. A text with a lone "." or "," that is not the locale's decimal
// separator reads with it as the decimal separator ("0.3" is 0.3 in a German locale, "0,5" is
// 0.5 in an English one), unless the separator could as well group thousands: one to three
// digits not starting with 0 before it and exactly three after it ("1.250" in a German locale,
// "1,250" in an English one). Such a text is ambiguous and reads as no number; `ambiguity`
// tells the user the two ways to type what they mean. Every other text is read by the locale
// (its own decimal and group separators, sign, exponent). A number too large for a double
// reads as infinite, for the caller to refuse.
struct TypedNumber {
    std::optional<double> value;
    QString ambiguity; // not empty only for an ambiguous text
};
TypedNumber readTypedNumber(QStringView text, const QLocale& locale);

// The length of the number at the start of `text`: an optional sign, then digits, "." and ","
// and the locale's group separator, then an exponent when digits follow its "e".
qsizetype typedNumberLength(QStringView text, const QLocale& locale);

} // namespace pf
