// The front window's canvas, database and text editor, reached here so that the tests see the
// document and the database only where they use them.
#include "tests/user/WindowUser.h"

#include "model/database/DrawingAccess.h"
#include "model/elements/DeletedSlot.h"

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
    for (int index = 0; index < pw::elementCount(database()); ++index)
        if (!pw::isDeletedSlot(*pw::elementAt(database(), index)))
            live.push_back(index);
    return live;
}

const plDatabaseShape& WindowUser::shapeAt(int index) {
    return dynamic_cast<const plDatabaseShape&>(*pw::elementAt(database(), index));
}

size_t WindowUser::selectedCount() {
    return pw::selectedIndexes(database()).size();
}
