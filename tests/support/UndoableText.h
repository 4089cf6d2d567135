// A text that registers the inverse of every edit with an undo manager, as the edit layer
// does: the smallest model for tests of undo grouping.
#pragma once

#include "platform/services/UndoManager.h"

#include <string>

namespace pwtest {

struct UndoableText {
    pf::UndoManager& undoManager;
    std::string value;

    void append(char c) {
        value += c;
        undoManager.registerUndoWithTarget(this, [this] { removeLast(); });
    }
    void removeLast() {
        const char c = value.back();
        value.pop_back();
        undoManager.registerUndoWithTarget(this, [this, c] { append(c); });
    }
};

} // namespace pwtest
