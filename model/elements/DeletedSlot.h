// The drawing's empty slot: what a deleted element leaves at its index.
#pragma once

class plDatabaseElement;

namespace pw {

// True for a deleted slot: an element of class exactly plDatabaseElement.
bool isDeletedSlot(const plDatabaseElement& element);

} // namespace pw
