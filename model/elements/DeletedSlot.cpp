/*
 * Tells the empty slot by exact dynamic type, so subclasses never match.
 */
#include "model/elements/DeletedSlot.h"

#include "model/elements/plDatabaseElement.h"

#include <typeinfo>

bool pw::isDeletedSlot(const plDatabaseElement& element) {
    return typeid(element) == typeid(plDatabaseElement);
}
