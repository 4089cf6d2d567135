// Reading numbers out of graphics-state parameter sets.
#include "import/pdf/PdfParameterDictionary.h"

#include <QRegularExpression>

namespace pw {

namespace {

// Turns a parameter value of any of the four variant types into a float: floatValueForKey looks
// the key up and hands what it finds to floatValueOf, whose visitor has an overload for each type,
// and text goes through a pattern anchored at its start, so "12.5pt" gives 12.5 and "pt12" gives
// 0.
float leadingNumberOf(const QString& text) {
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)"));
    const QRegularExpressionMatch match = number.match(text);
    // The match may begin with white space, which is trimmed off before the conversion.
    return match.hasMatch() ? match.captured(0).trimmed().toFloat() : 0.0f;
}

} // namespace

float floatValueOf(const PdfParameterValue& value) {
    struct Visitor {
        float operator()(bool flag) const { return flag ? 1.0f : 0.0f; }
        float operator()(long long integer) const { return static_cast<float>(integer); }
        float operator()(float real) const { return real; }
        float operator()(const QString& text) const { return leadingNumberOf(text); }
    };
    return std::visit(Visitor{}, value);
}

std::optional<float> floatValueForKey(const PdfParameterDictionary& dictionary,
                                      const QString& key) {
    const auto found = dictionary.find(key);
    if (found == dictionary.end())
        return std::nullopt;
    return floatValueOf(found->second);
}

} // namespace pw
