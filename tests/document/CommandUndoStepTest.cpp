// A document command's undo step: one when it records, none when it records nothing, and nothing
// at all, in the document or on the undo stack, when it fails halfway.
#include "document/commands/CommandUndoStep.h"
#include "canvas/CanvasDocument.h"
#include "document/pasteboard/PasteboardCommands.h"

#include "tests/document/DocumentCommandsFixture.h"

#include "document/commands/ImageCommands.h"
#include "document/files/VectorImporter.h"

#include "model/database/plDatabaseManager.h"

#include "platform/graphics/Image.h"
#include "platform/services/UndoManager.h"
#include "model/database/DrawingAccess.h"

#include <QImage>
#include <QMimeData>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

// A text that registers the inverse of every edit, as the edit layer does.
struct Text {
    pf::UndoManager& undoManager;
    std::string value;

    void append(char c) {
        value += c;
        undoManager.registerUndoWithTarget(this, [this] { value.pop_back(); });
    }
};

// The undo manager holds "a" as one done step named "Earlier"; command() runs a body as the
// command "Type".
struct Session {
    pf::UndoManager manager;
    Text text{manager, {}};

    Session() {
        manager.setActionName("Earlier");
        text.append('a');
        QCoreApplication::processEvents();
    }
    void command(const std::function<void()>& body) {
        const pw::CommandUndoStep step(manager, "Type");
        body();
    }
};

TEST(CommandUndoStep, ACommandIsOneStepOrNone) {
    const struct {
        const char* name;
        std::function<void(Session&)> body;
        const char* text;
        const char* undoName;
    } cases[] = {
        {"two records: one step",
         [](Session& r) {
             r.text.append('x');
             r.text.append('y');
         },
         "axy", "Type"},
        {"a group left open inside joins it",
         [](Session& r) {
             r.manager.beginUndoGrouping();
             r.text.append('x');
         },
         "ax", "Type"},
        {"no record: no step, the earlier one keeps its name", [](Session&) {}, "a", "Earlier"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Session run;
        run.command([&] { test.body(run); });
        EXPECT_EQ(run.manager.groupingLevel(), 0);
        EXPECT_EQ(run.text.value, test.text);
        EXPECT_EQ(run.manager.undoActionName(), test.undoName);
        ASSERT_TRUE(run.manager.undo());
        EXPECT_EQ(run.text.value, test.undoName == std::string("Type") ? "a" : "");
    }
}

TEST(CommandUndoStep, AFailedCommandLeavesNothingAndTheExceptionGoesOn) {
    Session run;
    EXPECT_THROW(run.command([&] {
        run.text.append('x');
        run.manager.beginUndoGrouping();
        run.text.append('y');
        throw std::runtime_error("halfway");
    }),
                 std::runtime_error);
    EXPECT_EQ(run.manager.groupingLevel(), 0);
    EXPECT_EQ(run.text.value, "a");
    EXPECT_EQ(run.manager.undoActionName(), "Earlier");
    EXPECT_FALSE(run.manager.canRedo());
    ASSERT_TRUE(run.manager.undo());
    EXPECT_FALSE(run.manager.canUndo()) << "the earlier step alone";
}

// A command inside a larger step: it joins it, or when it fails takes back only its own records.
TEST(CommandUndoStep, InsideALargerStepAFailureTakesBackOnlyTheCommand) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing" : "succeeding");
        Session run;
        run.text.append('b'); // opens the event's group
        try {
            run.command([&] {
                run.text.append('x');
                if (fails)
                    throw std::runtime_error("halfway");
            });
        } catch (const std::runtime_error&) {
            EXPECT_TRUE(fails);
        }
        EXPECT_EQ(run.manager.groupingLevel(), 1) << "the event's group stays open";
        QCoreApplication::processEvents();
        EXPECT_EQ(run.manager.groupingLevel(), 0) << "and closes with the event";
        EXPECT_EQ(run.text.value, fails ? "ab" : "abx");
        ASSERT_TRUE(run.manager.undo());
        EXPECT_EQ(run.text.value, "a") << "the event with the command is one step";
    }
}

// A rollback that fails too is only logged: the command's own exception reaches the caller.
TEST(CommandUndoStep, ABrokenRollbackDoesNotHideTheFailure) {
    Session run;
    EXPECT_THROW(run.command([&] {
        run.manager.registerUndoWithTarget(&run, [] { throw std::logic_error("broken inverse"); });
        throw std::runtime_error("halfway");
    }),
                 std::runtime_error);
    EXPECT_EQ(run.manager.groupingLevel(), 0);
    EXPECT_EQ(run.manager.undoActionName(), "Earlier");
}

// Commands of the document failing halfway, after an earlier step: the archive is byte for byte
// what it was, and undo takes back the earlier step alone.
class FailingCommandTest : public DocumentCommandsFixture {
public:
    void SetUp() override {
        DocumentCommandsFixture::SetUp();
        _parsePastePDF = pw::preferenceCache().parsePastePDF;
    }
    void TearDown() override {
        pw::setVectorImporter(nullptr);
        pw::preferenceCache().parsePastePDF = _parsePastePDF;
        DocumentCommandsFixture::TearDown();
    }
    // Two rectangles and an earlier "Duplicate" of the first; then `selection` names an element
    // that exists and one that does not, so the command fails at the second.
    void prepare() {
        addRectangle({10, 10, 50, 50});
        addRectangle({100, 10, 50, 50});
        startClean();
        original = document->archivedContents();
        document->setSelectedElements({0});
        document->canvasDocument().duplicate();
        settle();
        pw::setSelection(database(), {1, 7});
    }

    QByteArray original; // before the earlier step

private:
    bool _parsePastePDF = false;
};

pf::Image snapshot() {
    QImage pixels(40, 30, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(QColor(200, 30, 30));
    return pf::Image(pixels);
}

// An import that appends an element through the edit layer, then fails.
class HalfwayImport : public pw::VectorImport {
public:
    explicit HalfwayImport(MyDocument& document) : _document(document) {}
    bool setFileToParse(const QString&) override { return false; }
    bool setData(const QByteArray&, const QString&) override { return true; }
    bool isProtected() override { return false; }
    bool possiblyIncopatibleAIFile() const override { return false; }
    bool parse() override { return true; }
    plDatabaseGroup::Members databaseElements() override { return {}; }
    void appendDatabaseElements(bool) override {
        _document.serverDispatcher().setUndoActionName("Vector Graphics Import");
        _document.serverDispatcher().appendElement(pw::elementAt(_document.database(), 0)->copy());
        throw std::runtime_error("the page broke off");
    }
    pf::Rect documentBounds() override { return {}; }
    void displayErrors() override {}
    QString problem() const override { return {}; }

private:
    pwtest::DocumentAccess _document;
};

class HalfwayImporter : public pw::VectorImporter {
public:
    bool canImportFromFile(const QString&) const override { return true; }
    bool isWebkitSupportingSVG() const override { return true; }
    std::unique_ptr<pw::VectorImport> importFor(MyDocument& document) const override {
        return std::make_unique<HalfwayImport>(document);
    }
};

TEST_F(FailingCommandTest, ACommandFailingHalfwayLeavesTheDocumentAndTheStepsAsTheyWere) {
    const struct {
        const char* name;
        std::function<void(FailingCommandTest&)> command;
    } cases[] = {
        {"camera snapshot into a selection that names a lost element",
         [](FailingCommandTest& f) {
             pw::ImageCommands(f.document->myDocument()).capturedImage(snapshot());
         }},
        {"rasterize a selection that names a lost element",
         [](FailingCommandTest& f) {
             pw::ImageCommands(f.document->myDocument()).convertVectorToRaster();
         }},
        {"paste of a PDF whose import fails after an element",
         [](FailingCommandTest& f) {
             pw::setVectorImporter(std::make_unique<HalfwayImporter>());
             pw::preferenceCache().parsePastePDF = true;
             QMimeData data;
             data.setData(QStringLiteral("application/pdf"), "%PDF-1.4");
             pw::PasteboardCommands(f.document->myDocument()).pasteFromMimeData(data);
         }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        newDocument();
        prepare();
        const QByteArray before = document->archivedContents();
        EXPECT_ANY_THROW(test.command(*this));
        settle();
        pf::UndoManager& undo = document->undoManager();
        EXPECT_EQ(undo.groupingLevel(), 0);
        EXPECT_EQ(document->archivedContents(), before);
        EXPECT_EQ(undo.undoActionName(), "Duplicate");
        EXPECT_FALSE(undo.canRedo());
        ASSERT_TRUE(undo.undo());
        EXPECT_EQ(document->archivedContents(), original);
        EXPECT_FALSE(undo.canUndo()) << "the earlier step alone";
    }
}

} // namespace
