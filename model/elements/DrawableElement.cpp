// Drawable elements: the soundness check paste and opening share, and the repair opening makes.
#include "model/elements/DeletedSlot.h"
#include "model/elements/DrawableElement.h"

#include "model/elements/plDatabaseElement.h"
#include "model/elements/plDatabaseGroup.h"

#include <algorithm>

namespace pw {

// An empty slot draws nothing, nor does a group without members.
bool isDrawable(const plDatabaseElement& element) {
    // Tested first because a slot is no group and would otherwise pass below as a drawable
    // element.
    if (pw::isDeletedSlot(element))
        return false;
    const auto* group = dynamic_cast<const plDatabaseGroup*>(&element);
    if (!group)
        return true;
    const plDatabaseGroup::Members& members = group->elementsInGroup();
    // A null member makes the whole group undrawable, as an empty slot does.
    return !members.empty() && std::all_of(members.begin(), members.end(), [](const auto& member) {
        return member && isDrawable(*member);
    });
}

std::shared_ptr<plDatabaseElement> drawablePart(std::shared_ptr<plDatabaseElement> element,
                                                DroppedParts& dropped) {
    // Null comes back as null, so the loop below leaves a null member out without counting it.
    if (!element || isDrawable(*element))
        return element;
    auto* group = dynamic_cast<plDatabaseGroup*>(element.get());
    // isDrawable refuses only slots and groups, so what is no group here is a slot.
    if (!group) {
        ++dropped.emptySlots;
        return nullptr;
    }
    // A group of a shape, a slot and an empty group keeps the shape and counts one of each dropped
    // kind.
    plDatabaseGroup::Members kept;
    for (const auto& member : group->elementsInGroup())
        if (auto part = drawablePart(member, dropped))
            kept.push_back(std::move(part));
    if (kept.empty()) {
        ++dropped.emptyGroups;
        return nullptr;
    }
    group->setElementsInGroup(kept);
    return element;
}

} // namespace pw
