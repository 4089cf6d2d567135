// The front window's canvas, database and text editor, reached here so that the tests see the
// document and the database only where they use them.
#include "tests/user/WindowUser.h"

#include "model/database/plDatabase.h"

plView& WindowUser::canvas() {
    return front().view();
}

plDatabase& WindowUser::database() {
    return front().database();
}

plTextView* WindowUser::editor() {
    return front().textView();
}

std::vector<int> WindowUser::liveElements() {
    std::vector<int> live;
    for (int index = 0; index < database().nextIndex(); ++index)
        if (!plDatabase::isDeletedSlot(*database().getElement(index)))
            live.push_back(index);
    return live;
}

const plDatabaseShape& WindowUser::shapeAt(int index) {
    return dynamic_cast<const plDatabaseShape&>(*database().getElement(index));
}

size_t WindowUser::selectedCount() {
    return database().selectedElements().size();
}
