/*
 * Picks how to copy an element by its exact class: three parametric shapes become plain shapes,
 * and the rest use their own copy().
 */
#include "model/elements/RotatableCopy.h"

#include "model/elements/plDatabaseShapePolygon.h"
#include "model/elements/plDatabaseShapeRoundRect.h"
#include "model/elements/plDatabaseShapeStar.h"

#include <typeinfo>

namespace pw {

std::shared_ptr<plDatabaseElement> rotatableCopy(const plDatabaseElement& element) {
    // A subclass of these three would not match and would keep its own form.
    const std::type_info& kind = typeid(element);
    if (kind == typeid(plDatabaseShapeRoundRect) || kind == typeid(plDatabaseShapePolygon) ||
        kind == typeid(plDatabaseShapeStar))
        return static_cast<const plDatabaseShape&>(element).plainShapeCopy();
    return element.copy();
}

} // namespace pw
