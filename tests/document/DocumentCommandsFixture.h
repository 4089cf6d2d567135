// A document with its window and a few shapes on given layers, for the command tests.
#pragma once

#include "document/window/PreferenceCache.h"
#include "document/window/plApplicationController.h"
#include "tests/document/TestDocument.h"

#include "platform/graphics/Rect.h"
#include "platform/services/SystemBeep.h"
#include "platform/services/UndoManager.h"
#include "platform/services/UserDefaults.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

// Public throughout: tables of cases reach it through a reference.
class DocumentCommandsFixture : public ::testing::Test {
public:
    void SetUp() override {
        QStandardPaths::setTestModeEnabled(true);
        pf::UserDefaults& defaults = pf::UserDefaults::standardUserDefaults();
        plApplicationController::initialize(defaults);
        pw::preferenceCache().keepToolActive = false;
        newDocument();
        _previousBeep = pf::setBeepHandler([this] { ++beeps; });
    }

    void newDocument() {
        document.reset();
        document = std::make_unique<pwtest::TestDocument>();
        document->makeWindowControllers();
        beeps = 0;
    }

    void TearDown() override { pf::setBeepHandler(_previousBeep); }

    plDatabase& database() { return document->database(); }

    // A rectangle on `layer` (an identifier), appended without an undo step.
    int addRectangle(pf::Rect rect, uint32_t layer = 0);

    // A new layer at position 0 (the top), without an undo step; answers its identifier.
    uint32_t addLayer();

    // Runs queued refreshes, then forgets what the set-up recorded.
    void startClean() {
        settle();
        document->undoManager().removeAllActions();
    }

    // One event ends: queued refreshes run and the event's undo group closes.
    void settle() { QCoreApplication::processEvents(); }

    std::unique_ptr<pwtest::TestDocument> document;
    int beeps = 0;

private:
    std::function<void()> _previousBeep;
};

// One row of a command table: set-up, the command, its check and the undo step's name.
template <class Fixture> struct CommandRow {
    const char* name;
    std::function<void(Fixture&)> setUp;
    std::function<void(Fixture&)> command;
    std::function<void(Fixture&)> check;
    const char* undoName;
};

// Each row on a new document: the command changes the archive as one named step; undo gives the
// archive back byte for byte, redo the changed one.
template <class Fixture>
void runCommandCases(Fixture& f, std::span<const CommandRow<Fixture>> cases) {
    for (const CommandRow<Fixture>& test : cases) {
        SCOPED_TRACE(test.name);
        f.newDocument();
        test.setUp(f);
        f.startClean();
        const QByteArray before = f.document->archivedContents();
        test.command(f);
        f.settle();
        test.check(f);
        const QByteArray after = f.document->archivedContents();
        EXPECT_NE(after, before);
        EXPECT_EQ(f.document->undoManager().undoActionName(), test.undoName);
        ASSERT_TRUE(f.document->undoManager().undo());
        f.settle();
        EXPECT_EQ(f.document->archivedContents(), before);
        EXPECT_FALSE(f.document->undoManager().canUndo()) << "one step";
        ASSERT_TRUE(f.document->undoManager().redo());
        f.settle();
        EXPECT_EQ(f.document->archivedContents(), after);
    }
}
