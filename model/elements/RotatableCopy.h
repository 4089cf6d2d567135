// RotatableCopy: the copy of an element that a turn about a point may change.
#pragma once

#include <memory>

class plDatabaseElement;

namespace pw {

// A rounded rectangle, polygon or star turned about a point no longer has its parametric form:
// its copy is a plain shape of its outline. Any other element is copied as it is.
std::shared_ptr<plDatabaseElement> rotatableCopy(const plDatabaseElement& element);

} // namespace pw
