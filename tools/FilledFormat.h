// filledFormat: a localised format whose "%@" places take texts in order.
#pragma once

#include <QString>

#include <initializer_list>

namespace pw {

// `format` with each "%@" replaced by the next of `values`; places beyond the values stay.
inline QString filledFormat(QString format, std::initializer_list<QString> values) {
    qsizetype from = 0;
    for (const QString& value : values) {
        const qsizetype at = format.indexOf(QStringLiteral("%@"), from);
        if (at < 0)
            break;
        format.replace(at, 2, value);
        from = at + value.size();
    }
    return format;
}

} // namespace pw
