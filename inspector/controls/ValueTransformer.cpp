// The registry of named value transformers and the float value they read.
#include "inspector/controls/ValueTransformer.h"

#include <charconv>
#include <map>
#include <stdexcept>
#include <string>

namespace pw {

namespace {

// Keeps shared transformers in one map by name, created on first use, which setValueTransformer
// writes and valueTransformerForName reads. Apart from that, floatValueOf turns a Value into a
// float: numbers and booleans directly, text through leadingFloat, and other kinds throw with a
// name from className.
std::map<QString, std::shared_ptr<const ValueTransformer>>& registry() {
    static std::map<QString, std::shared_ptr<const ValueTransformer>> transformers;
    return transformers;
}

// The leading number of a text in the C locale, 0 when there is none.
float leadingFloat(const QString& text) {
    const std::string s = text.trimmed().toStdString();
    const char* begin = s.data();
    const char* end = s.data() + s.size();
    // std::from_chars takes a minus sign but not a plus, so "+5" would otherwise read as 0.
    if (begin != end && *begin == '+')
        ++begin;
    float value = 0.0f;
    // Parsing stops at the first character that does not fit: "3.5px" gives 3.5 and "3,5" gives 3.
    const auto result = std::from_chars(begin, end, value);
    // A number out of float's range, such as "1e99", also gives 0.
    return result.ec == std::errc{} ? value : 0.0f;
}

QString className(const Value& value) {
    if (value.getIf<pf::Point>())
        return QStringLiteral("pf::Point");
    if (value.getIf<pf::Size>())
        return QStringLiteral("pf::Size");
    if (value.getIf<pf::Rect>())
        return QStringLiteral("pf::Rect");
    if (value.getIf<ValueList>())
        return QStringLiteral("pw::ValueList");
    return QStringLiteral("object");
}

} // namespace

// The default for one-way transformers; one that can reverse overrides it.
Value ValueTransformer::reverseTransformedValue(const Value&) const {
    throw std::logic_error("reverse value transformation not allowed by this transformer");
}

void ValueTransformer::setValueTransformer(std::shared_ptr<const ValueTransformer> transformer,
                                           const QString& name) {
    // A null transformer removes the name, so the map never stores null and a null lookup result
    // means the name is not registered.
    if (transformer)
        registry()[name] = std::move(transformer);
    else
        registry().erase(name);
}

std::shared_ptr<const ValueTransformer>
ValueTransformer::valueTransformerForName(const QString& name) {
    const auto found = registry().find(name);
    return found != registry().end() ? found->second : nullptr;
}

float ValueTransformer::floatValueOf(const Value& value) {
    if (value.getIf<bool>() || value.getIf<int>() || value.getIf<unsigned>() ||
        value.getIf<float>() || value.getIf<double>())
        return value.value<float>();
    if (const QString* text = value.getIf<QString>())
        return leadingFloat(*text);
    throw std::logic_error(QStringLiteral("Value (%1) does not respond to -floatValue.")
                               .arg(className(value))
                               .toStdString());
}

} // namespace pw
