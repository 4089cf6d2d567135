// Text forms and comparison of filter values, and the builders of input descriptors.
#include "platform/filters/FilterValue.h"
#include "platform/filters/FilterDescription.h"

namespace pf {

namespace {
// Turns filter values into short text, compares them and fills in the descriptors of filter
// inputs. Both value functions let std::visit find the held type and choose a branch for it at
// compile time, so a new kind of value in the variant needs a look at each. The builders share no
// state: each starts from a fresh descriptor and sets only the fields its kind of input uses.
QString number(double v) {
    // Nine significant digits without trailing zeros: 0.5 gives "0.5" and 1234567890 gives
    // "1.23456789e+09". Close values can print alike, so the text is no test of equality.
    return QString::number(v, 'g', 9);
}
} // namespace

QString describeFilterValue(const FilterValue& value) {
    return std::visit(
        [](const auto& v) -> QString {
            using T = std::decay_t<decltype(v)>;
            // The choice must be made with if constexpr, as a branch need not compile for the
            // other types. The last one returns v itself and so fits only QString.
            if constexpr (std::is_same_v<T, std::monostate>)
                return QStringLiteral("(null)");
            else if constexpr (std::is_same_v<T, double>)
                return number(v);
            else if constexpr (std::is_same_v<T, FilterVector>) {
                QStringList parts;
                for (double c : v)
                    parts.append(number(c));
                // The values 1 and 2 give "[1 2]", an empty vector "[]".
                return QLatin1Char('[') + parts.join(QLatin1Char(' ')) + QLatin1Char(']');
            } else if constexpr (std::is_same_v<T, Color>)
                return QStringLiteral("(%1 %2 %3 %4)")
                    .arg(number(v.red), number(v.green), number(v.blue), number(v.alpha));
            else if constexpr (std::is_same_v<T, AffineTransform>)
                return QStringLiteral("[%1 %2 %3 %4 %5 %6]")
                    .arg(number(v.m11), number(v.m12), number(v.m21), number(v.m22), number(v.tX),
                         number(v.tY));
            else if constexpr (std::is_same_v<T, FilterImage>) {
                const FilterRect e = v.extent();
                return QStringLiteral("<image %1 %2 %3 %4>")
                    .arg(number(e.x), number(e.y), number(e.width), number(e.height));
            } else if constexpr (std::is_same_v<T, QByteArray>)
                return QStringLiteral("<%1 bytes>").arg(v.size());
            else
                return v;
        },
        value);
}

bool sameFilterValue(const FilterValue& a, const FilterValue& b) {
    // Must come first: std::get below throws when b holds another type. A number and a one-element
    // vector are therefore never the same.
    if (a.index() != b.index())
        return false;
    // Numbers compare exactly, with no tolerance, and a NaN differs even from itself.
    return std::visit(
        [&b](const auto& v) -> bool {
            using T = std::decay_t<decltype(v)>;
            const T& w = std::get<T>(b);
            if constexpr (std::is_same_v<T, std::monostate>)
                return true;
            else if constexpr (std::is_same_v<T, FilterImage>)
                return v.isSameAs(w);
            else
                return v == w;
        },
        a);
}

namespace FilterInputs {

FilterInputAttribute image(const QString& key, const QString& displayName) {
    FilterInputAttribute input;
    input.key = key;
    input.className = FilterAttributeClass::Image;
    input.displayName = displayName;
    return input;
}

FilterInputAttribute number(const QString& key, const QString& type, const QString& displayName,
                            double defaultValue, std::optional<double> identity,
                            std::optional<double> minimum, std::optional<double> maximum,
                            double sliderMinimum, double sliderMaximum) {
    FilterInputAttribute input;
    input.key = key;
    input.className = FilterAttributeClass::Number;
    input.type = type;
    input.displayName = displayName;
    input.defaultValue = defaultValue;
    // Without an identity the field stays as the descriptor constructed it.
    if (identity)
        input.identity = *identity;
    // Either limit may be absent, while the slider range must always be given. The default is not
    // clamped to them.
    input.minimum = minimum;
    input.maximum = maximum;
    input.sliderMinimum = sliderMinimum;
    input.sliderMaximum = sliderMaximum;
    return input;
}

FilterInputAttribute vector(const QString& key, const QString& type, const QString& displayName,
                            FilterVector defaultValue) {
    FilterInputAttribute input;
    input.key = key;
    input.className = FilterAttributeClass::Vector;
    input.type = type;
    input.displayName = displayName;
    input.defaultValue = std::move(defaultValue);
    return input;
}

FilterInputAttribute color(const QString& key, const QString& displayName, Color defaultValue) {
    FilterInputAttribute input;
    input.key = key;
    input.className = FilterAttributeClass::Color;
    input.displayName = displayName;
    input.defaultValue = defaultValue;
    return input;
}

FilterInputAttribute transform(const QString& key, const QString& displayName) {
    FilterInputAttribute input;
    input.key = key;
    input.className = FilterAttributeClass::Transform;
    input.displayName = displayName;
    // Default and identity are both the matrix 1 0 0 1 0 0, so the input starts out at its
    // identity value.
    input.defaultValue = AffineTransform{};
    input.identity = AffineTransform{};
    return input;
}

} // namespace FilterInputs

} // namespace pf
