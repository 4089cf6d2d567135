// Printing and comparing property values.
#include "model/core/Value.h"

#include <QStringList>

namespace pw {

namespace {

// Renders a Value as text and compares two Values. The description picks a format from the type
// the variant holds; a boxed value answers through its box, which for a ValueList comes back to
// describeList, so nested lists print recursively. Floating-point numbers get seven significant
// digits: 0.1f prints as 0.1 and 12345678.0 as 1.234568e+07.
QString describeFloat(double v) {
    return QString::number(v, 'g', 7);
}

} // namespace

// An empty list prints as "()". Strings are not quoted, so 1, none and "a" give "(1, (null), a)".
QString Value::describeList(const ValueList& list) {
    QStringList parts;
    parts.reserve(qsizetype(list.size()));
    for (const Value& v : list)
        parts << v.description();
    return QStringLiteral("(") + parts.join(QStringLiteral(", ")) + QStringLiteral(")");
}

QString Value::description() const {
    return std::visit(
        [](const auto& held) -> QString {
            using H = std::decay_t<decltype(held)>;
            // The final else takes whatever is left to be the box pointer, so a new inline type in
            // the variant needs a branch before it.
            if constexpr (std::is_same_v<H, std::monostate>)
                return QStringLiteral("(null)");
            else if constexpr (std::is_same_v<H, bool>)
                return held ? QStringLiteral("1") : QStringLiteral("0");
            else if constexpr (std::is_same_v<H, int> || std::is_same_v<H, unsigned>)
                return QString::number(held);
            else if constexpr (std::is_floating_point_v<H>)
                return describeFloat(held);
            else if constexpr (std::is_same_v<H, QString>)
                return held;
            else if constexpr (std::is_same_v<H, pf::Point>)
                return QStringLiteral("{%1, %2}").arg(describeFloat(held.x), describeFloat(held.y));
            else if constexpr (std::is_same_v<H, pf::Size>)
                return QStringLiteral("{%1, %2}")
                    .arg(describeFloat(held.width), describeFloat(held.height));
            else if constexpr (std::is_same_v<H, pf::Rect>)
                return QStringLiteral("{{%1, %2}, {%3, %4}}")
                    .arg(describeFloat(held.origin.x), describeFloat(held.origin.y),
                         describeFloat(held.size.width), describeFloat(held.size.height));
            else
                return held->description();
        },
        _value);
}

bool operator==(const Value& a, const Value& b) {
    using BoxPtr = std::shared_ptr<const Value::Box>;
    const auto* boxA = std::get_if<BoxPtr>(&a._value);
    const auto* boxB = std::get_if<BoxPtr>(&b._value);
    // Comparing the variants directly would compare box addresses, making two separately boxed
    // equal objects differ.
    if (boxA && boxB)
        return *boxA == *boxB || (*boxA)->equals(**boxB);
    // The held types must match too: Value(1) and Value(1.0) are unequal, although value<int>()
    // reads 1 from both. Two nones are equal.
    return a._value == b._value;
}

} // namespace pw
