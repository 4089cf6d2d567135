// The values a filter input holds: numbers, vectors, colours, transforms, images, data, text.
#pragma once

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Color.h"
#include "platform/filters/FilterImage.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace pf {

// A vector of up to four numbers: a position (x, y), an offset, or a rectangle (x, y, w, h).
using FilterVector = std::vector<double>;

// Empty (no value), a number, a vector, a colour (non-premultiplied sRGB components), an affine
// transform, an image, raw bytes or a string.
using FilterValue = std::variant<std::monostate, double, FilterVector, Color, AffineTransform,
                                 FilterImage, QByteArray, QString>;

inline bool isEmptyValue(const FilterValue& value) {
    return std::holds_alternative<std::monostate>(value);
}

// A short text form of a value for descriptions and logs ("0.5", "[1 2]", "(r g b a)").
QString describeFilterValue(const FilterValue& value);

// True when both hold the same kind and the same contents; images compare by identity.
bool sameFilterValue(const FilterValue& a, const FilterValue& b);

} // namespace pf
