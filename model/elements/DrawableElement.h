// Drawable elements: the soundness check paste and opening share, and the repair opening makes.
#pragma once

#include <memory>

class plDatabaseElement;

namespace pw {

// True when `element` draws something of its own: it is not an empty slot and, when a group,
// it has members and every member, at any depth, is drawable.
bool isDrawable(const plDatabaseElement& element);

// What drawablePart() took out.
struct DroppedParts {
    int emptyGroups = 0; // groups left without a drawable member, nested ones included
    int emptySlots = 0;
    bool any() const { return emptyGroups > 0 || emptySlots > 0; }
};

// `element` with every empty slot and every group without a drawable member taken out, at any
// depth; a group that keeps members is changed in place and keeps their order. Null when nothing
// drawable remains. What is taken out is added to `dropped`. A drawable element comes back as it
// is, at the cost of one isDrawable() walk.
std::shared_ptr<plDatabaseElement> drawablePart(std::shared_ptr<plDatabaseElement> element,
                                                DroppedParts& dropped);

} // namespace pw
