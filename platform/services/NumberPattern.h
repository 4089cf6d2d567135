// A number pattern as the platform's number formatter takes it: "##0.00", "0%;0%;-0%", ...
#pragma once

#include <QLocale>
#include <QString>

#include <optional>
#include <vector>

namespace pf {

// Up to three parts separated by ";": positive, zero and negative. Each part is a literal
// prefix, a number ("#" optional digit, "0" required digit, "." decimal separator; "," is
// accepted and ignored, numbers are not grouped) and a literal suffix. In prefix and suffix,
// "%" is the percent sign (the number shows multiplied by 100), "-" the minus sign, and text in
// single quotes is taken as it is ("''" is one quote); everything else is literal.
//
// Formatting rounds half to even on the value's exact decimal expansion and writes digits,
// decimal separator, percent and minus signs as the locale does. The zero part serves exactly
// zero; a negative value takes the negative part, with a minus sign in front when that part has
// none of its own (so the sign is never lost), or the positive part behind a minus sign when
// there is no negative part. A negative value that rounds to zero shows no sign.
//
// Parsing takes the whole text (spaces trimmed): the prefix and suffix of one part, then a
// number the locale reads (sign, digits, decimal separator, group separators, exponent), or the
// same typed with the other decimal separator (readTypedNumber). A percent part divides by 100,
// a negative part with its own minus sign negates. Text that fits no part, a number that is not
// finite ("1e999", "nan"), or an ambiguous one, is no number; `ambiguity` receives why the last.
class NumberPattern {
public:
    explicit NumberPattern(const QString& pattern = QStringLiteral("#"));

    QString format(double value, const QLocale& locale) const;
    std::optional<double> parse(const QString& text, const QLocale& locale,
                                QString* ambiguity = nullptr) const;

    // A text that the pattern shows as it is: quoted where needed.
    static QString quotedLiteral(const QString& text);

private:
    struct Affix {
        QString characters;
        std::vector<bool> isSymbol; // per character: "%" or "-" to be shown as the locale's
        QString shown(const QLocale& locale) const;
        bool hasMinus() const;
    };
    struct Part {
        Affix prefix;
        Affix suffix;
        int minimumIntegerDigits = 1;
        int minimumFractionDigits = 0;
        int maximumFractionDigits = 0;
        bool percent = false;
    };

    static Part parsePart(const QString& text);
    QString formatPart(const Part& part, double magnitude, bool negative,
                       const QLocale& locale) const;
    static std::optional<double> parseWithPart(const Part& part, const QString& text,
                                               const QLocale& locale, QString* ambiguity);

    Part _positive;
    std::optional<Part> _zero;
    std::optional<Part> _negative;
};

} // namespace pf
