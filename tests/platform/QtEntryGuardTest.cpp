// The guard at every entry from Qt: failures are reported, and what they left open is rolled back.
#include "platform/services/QtEntryGuard.h"

#include "platform/services/UndoManager.h"

#include <QCoreApplication>
#include <QStringList>

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

using namespace pf;

namespace {

// Records what the user would be told, for the fixture's lifetime.
class QtEntryGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        _previous = setFailureReporter([this](const QString& message, const QString& detail) {
            reported << message << detail;
        });
    }
    void TearDown() override { setFailureReporter(_previous); }

    // Appends `c` to `text`, registering its removal.
    void append(char c) {
        text += c;
        undoManager.registerUndoWithTarget(&text, [this] { text.pop_back(); });
    }

    UndoManager undoManager;
    std::string text;
    QStringList reported;

private:
    FailureReporter _previous;
};

TEST_F(QtEntryGuardTest, WorkThatReturnsIsLeftAlone) {
    EXPECT_TRUE(guardQtEntry("Bold", &undoManager, [this] { append('a'); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(reported.isEmpty());
    EXPECT_EQ(text, "a");
    EXPECT_TRUE(undoManager.canUndo());
}

// A command or a gesture that fails half way is rolled back whole and leaves no step to undo
// or redo, whatever groups it had opened.
TEST_F(QtEntryGuardTest, AFailureRollsBackTheOpenGroups) {
    append('a');
    QCoreApplication::processEvents();
    undoManager.clearChangeCount(); // saved
    EXPECT_FALSE(guardQtEntry("Bold", &undoManager, [this] {
        append('b');
        undoManager.beginUndoGrouping(); // a gesture's group, never closed
        append('c');
        throw std::runtime_error("disk full");
    }));
    EXPECT_EQ(reported, QStringList({"“Bold” could not be completed.", "disk full"}));
    EXPECT_EQ(text, "a");
    EXPECT_EQ(undoManager.groupingLevel(), 0);
    EXPECT_FALSE(undoManager.canRedo());
    EXPECT_FALSE(undoManager.isDocumentEdited()); // back to what was saved
    EXPECT_TRUE(undoManager.undo());
    EXPECT_EQ(text, "");
}

TEST_F(QtEntryGuardTest, EveryKindOfExceptionIsStopped) {
    const struct {
        const char* name;
        std::function<void()> work;
        const char* detail;
    } cases[] = {
        {"logic error", [] { throw std::logic_error("endUndoGrouping without a group"); },
         "endUndoGrouping without a group"},
        {"memory", [] { throw std::bad_alloc(); }, "There is not enough memory."},
        {"not an exception", [] { throw 42; }, "An unexpected error occurred."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reported.clear();
        EXPECT_FALSE(guardQtEntry("Redo", nullptr, c.work));
        EXPECT_EQ(reported, QStringList({"“Redo” could not be completed.", c.detail}));
    }
}

} // namespace
