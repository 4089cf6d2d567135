// PdfParameterDictionary: a graphics-state parameter set (ExtGState) as plain values by PDF key.
#pragma once

#include <QString>

#include <map>
#include <optional>
#include <variant>

namespace pw {

// A PDF boolean, integer, real, or a name or string as its text.
using PdfParameterValue = std::variant<bool, long long, float, QString>;
using PdfParameterDictionary = std::map<QString, PdfParameterValue>;

// The value as a number: a boolean gives 0 or 1, a text its leading decimal number (0 when it
// has none).
float floatValueOf(const PdfParameterValue& value);

// The number under `key`; nothing when the key is absent.
std::optional<float> floatValueForKey(const PdfParameterDictionary& dictionary, const QString& key);

} // namespace pw
