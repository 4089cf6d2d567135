// Documents: edited state, titles, opening, saving, reverting, and closing or quitting with the
// user's consent.
#include "platform/document/Document.h"

#include "platform/document/DocumentController.h"
#include "tests/platform/DocumentFixture.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace pf;
using pwtest::NoteDocument;
using pwtest::ScriptedInteraction;
using Choice = DocumentInteraction::SaveChoice;

namespace {

// Each test gets its own temporary directory and a controller whose questions go to a
// ScriptedInteraction instead of to dialogs. A test queues the answers in savePaths or saveChoices
// before it acts, since the document asks during the call, and afterwards compares the texts
// collected in asked and errors with the exact strings it expects.
class DocumentTest : public ::testing::Test {
protected:
    DocumentTest() {
        auto scripted = std::make_unique<ScriptedInteraction>();
        // The plain pointer has to be taken before the move, which leaves scripted null. From then
        // on the controller owns the object, so user is good for as long as the controller lives.
        user = scripted.get();
        controller = std::make_unique<DocumentController>(std::move(scripted));
        controller->registerDocumentType(pwtest::noteType());
    }
    NoteDocument* newNote() {
        // The cast is unchecked. It holds because noteType() is the one type registered with this
        // controller.
        return static_cast<NoteDocument*>(controller->openUntitledDocument());
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // The title the window shows, the modified marker included.
    static QString shownTitle(const Document* document) {
        // Read from the QWindow and not from the widget: Qt resolves a "[*]" placeholder for the
        // native window, while QWidget::windowTitle() returns the text as it was set.
        // windowHandle() is null until the native window exists, so the document must already have
        // one.
        return document->window()->windowHandle()->title();
    }

    QTemporaryDir dir;
    ScriptedInteraction* user = nullptr;
    // Declared after dir and therefore destroyed before it, so the documents are gone by the time
    // the directory is deleted.
    std::unique_ptr<DocumentController> controller;
};

} // namespace

TEST_F(DocumentTest, EditedStateFollowsEditsUndoSavesAndRevert) {
    NoteDocument* note = newNote();
    const QString file = path("Note.plotdoc");
    // Each row starts from the state the row before it left, so rows cannot be reordered or
    // dropped singly. The expected values describe the document after act. After the first save
    // "a" is the clean text: undoing to "" counts as edited although that was clean while the
    // document was new, and once 'c' is typed no undo or redo leads back to "a", which leaves
    // revert to do it.
    const struct {
        const char* step;
        std::function<void()> act;
        bool edited;
        QByteArray text;
        const char* title;
    } steps[] = {
        {"new", [] {}, false, "", "Untitled"},
        {"edit", [&] { note->append('a'); }, true, "a", "Untitled*"},
        {"undo to the new state", [&] { note->undoManager().undo(); }, false, "", "Untitled"},
        {"redo", [&] { note->undoManager().redo(); }, true, "a", "Untitled*"},
        {"save",
         [&] {
             // The first save asks for a path, so one must be waiting. The later "save in place"
             // row queues none, because the document has its file by then.
             user->savePaths.push_back(file);
             note->saveDocument();
         },
         false, "a", "Note"},
        {"edit", [&] { note->append('b'); }, true, "ab", "Note*"},
        {"undo to the saved state", [&] { note->undoManager().undo(); }, false, "a", "Note"},
        {"undo past it", [&] { note->undoManager().undo(); }, true, "", "Note*"},
        {"a new edit after undo", [&] { note->append('c'); }, true, "c", "Note*"},
        {"undo that edit", [&] { note->undoManager().undo(); }, true, "", "Note*"},
        {"revert", [&] { note->revertDocumentToSaved(); }, false, "a", "Note"},
        {"a change the undo manager does not see",
         [&] { note->updateChangeCount(Document::Change::Done); }, true, "a", "Note*"},
        {"save in place", [&] { note->saveDocument(); }, false, "a", "Note"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.act();
        EXPECT_EQ(note->isDocumentEdited(), s.edited);
        EXPECT_EQ(note->text(), s.text);
        EXPECT_EQ(shownTitle(note), s.title);
        UserInterfaceItem revert("revertDocumentToSaved:");
        // Revert needs both a change and a file to go back to. After the first edit the document
        // is edited but untitled, so the item is disabled; after "ab" it is enabled.
        EXPECT_EQ(note->validateUserInterfaceItem(revert), s.edited && !note->isUntitled());
    }
    EXPECT_FALSE(note->undoManager().canUndo()) << "revert forgets the undo steps";
    // The two saves and the revert give just two questions: the second save already knows its
    // path.
    EXPECT_EQ(user->asked, QStringList({"save path for Untitled", "revert Note"}));
    EXPECT_TRUE(user->errors.isEmpty()) << user->errors.join('\n').toStdString();
}

TEST_F(DocumentTest, UntitledDocumentsAreNumberedFromTheLowestFreeNumber) {
    NoteDocument* first = newNote();
    NoteDocument* second = newNote();
    EXPECT_EQ(first->displayName(), "Untitled");
    EXPECT_EQ(second->displayName(), "Untitled 2");
    EXPECT_EQ(shownTitle(second), "Untitled 2");
    EXPECT_TRUE(second->window()->isVisible());

    // Closing the first document frees number 1, which is shown as plain "Untitled". The next new
    // document takes it, and as "Untitled 2" is still open, the one after becomes "Untitled 3".
    first->close();
    EXPECT_EQ(newNote()->displayName(), "Untitled");
    EXPECT_EQ(newNote()->displayName(), "Untitled 3");
}

TEST_F(DocumentTest, OpensAPackageOnceAndRefusesAHostileOne) {
    const QString file = path("Note.plotdoc");
    FileWrapper package = FileWrapper::directory();
    package.addRegularFile("Plotwright", "saved text");
    pwtest::writeTree(file, package);

    // A null result stays null through the cast, so the assertion below still catches a failed
    // opening.
    auto* note = static_cast<NoteDocument*>(controller->openDocument(file));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), "saved text");
    EXPECT_EQ(note->displayName(), "Note");
    EXPECT_FALSE(note->isDocumentEdited());
    // Opening the same path again must return the very same object, not a second document on one
    // file.
    EXPECT_EQ(controller->openDocument(file), note);
    EXPECT_EQ(controller->documents().size(), 1u);

    const QString hostile = path("Hostile.plotdoc");
    QDir().mkpath(hostile);
    // The link points to the readable file inside the valid package, so the refusal comes from its
    // being a link and not from missing or bad content.
    QFile::link(file + "/Plotwright", hostile + "/Plotwright");
    EXPECT_EQ(controller->openDocument(hostile), nullptr);
    EXPECT_EQ(user->errors,
              QStringList("The document “Hostile.plotdoc” could not be opened. | “Plotwright” is "
                          "a symbolic link, which a document never holds."));
    // The one document left is Note; the refused package adds none.
    EXPECT_EQ(controller->documents().size(), 1u);
}

TEST_F(DocumentTest, AFailedSaveKeepsTheDocumentEditedUnderItsOldTitle) {
    const QString file = path("Note.plotdoc");
    NoteDocument* note = newNote();
    note->append('a');
    user->savePaths.push_back(file);
    ASSERT_TRUE(note->saveDocument());
    note->append('b');
    // Taken after 'b' is typed but before the second save, so it holds the package with "a" alone.
    const auto saved = pwtest::snapshot(file);

    // Mode 0555 takes write permission from the directory that holds the package, so no entry can
    // be created, renamed or removed there. The package's own permissions stay as they were.
    chmod(QFile::encodeName(dir.path()).constData(), 0555);
    // Starts as true so that the expectation below passes only if the save itself reported
    // failure.
    bool savedAgain = true;
    {
        // Lives to the end of this block, so the save runs inside its scope and the chmod that
        // follows does not. A process with root's rights would otherwise write in spite of the
        // mode bits.
        pwtest::WithoutFileAccessOverride asAnyUser;
        savedAgain = note->saveDocument();
    }
    // Restored ahead of the expectations, so that the temporary directory can be emptied at the
    // end whatever they find.
    chmod(QFile::encodeName(dir.path()).constData(), 0755);

    EXPECT_FALSE(savedAgain);
    EXPECT_EQ(user->errors, QStringList("The document “Note” could not be saved. | "
                                        "“Note.plotdoc” could not be saved: Permission denied."));
    EXPECT_TRUE(note->isDocumentEdited());
    EXPECT_EQ(shownTitle(note), "Note*");
    EXPECT_EQ(note->fileName(), file);
    EXPECT_EQ(pwtest::snapshot(file), saved);
}

TEST_F(DocumentTest, ClosingAnEditedWindowAsksSaveDontSaveOrCancel) {
    const struct {
        const char* name;
        bool titled;
        bool edited;
        Choice choice;
        // No value stands for a save dialog that was cancelled. Rows that never reach that dialog
        // leave it empty too.
        std::optional<QString> savePath;
        QStringList asked;
        bool stillOpen;
        bool savedToFile;
    } cases[] = {
        {"Cancel keeps the window",
         false,
         true,
         Choice::Cancel,
         {},
         {"save changes to Untitled"},
         true,
         false},
        {"Don't Save closes",
         false,
         true,
         Choice::DontSave,
         {},
         {"save changes to Untitled"},
         false,
         false},
        {"Save on a titled document saves in place",
         true,
         true,
         Choice::Save,
         {},
         {"save changes to Note"},
         false,
         true},
        {"Save on an untitled document asks where first",
         false,
         true,
         Choice::Save,
         "Note.plotdoc",
         {"save changes to Untitled", "save path for Untitled"},
         false,
         true},
        {"a cancelled save dialog keeps the window",
         false,
         true,
         Choice::Save,
         std::nullopt,
         {"save changes to Untitled", "save path for Untitled"},
         true,
         false},
        {"an unedited document closes without asking",
         false,
         false,
         Choice::Cancel,
         {},
         {},
         false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path("Note.plotdoc");
        // The cases share one directory, so a package saved by the case before would otherwise
        // count as saved by this one.
        QDir(file).removeRecursively();
        NoteDocument* note = newNote();
        if (c.titled) {
            // Saving once gives the document its title and file. The package is then deleted, so
            // if it exists at the end, closing wrote it.
            user->savePaths = {file};
            note->saveDocument();
            QDir(file).removeRecursively();
        }
        if (c.edited)
            note->append('x');
        // Drops the save path question that a titled case asked during its setup.
        user->asked.clear();
        // Assigned, not appended, so an answer left unused by the last case, as when an unedited
        // document closes without asking, cannot reach this one.
        user->saveChoices = {c.choice};
        user->savePaths = {c.savePath ? std::optional<QString>(path(*c.savePath)) : std::nullopt};

        // A QPointer becomes null when its widget is deleted, so it can still be tested after the
        // close.
        QPointer<QWidget> window = note->window();
        window->close();
        // A deleteLater() takes effect only when its event is delivered, and no event loop runs
        // here, so the event is sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_EQ(user->asked, c.asked);
        EXPECT_EQ(!window.isNull() && window->isVisible(), c.stillOpen);
        EXPECT_EQ(controller->documents().size(), c.stillOpen ? 1u : 0u);
        EXPECT_EQ(QFileInfo::exists(file + "/Plotwright"), c.savedToFile);
        // A window kept open by Cancel is closed here, so that the next case starts with no
        // documents and its new one is called "Untitled" again.
        if (c.stillOpen)
            controller->documents().front()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(DocumentTest, QuittingStopsAtTheFirstCancel) {
    newNote()->append('a');
    newNote(); // unedited: never asked about
    newNote()->append('c');

    // The answers are used up in the order of the questions. The unedited second document takes
    // none, so Cancel goes to the third.
    user->saveChoices = {Choice::DontSave, Choice::Cancel};
    EXPECT_FALSE(controller->closeAllDocuments());
    EXPECT_EQ(user->asked, QStringList({"save changes to Untitled", "save changes to Untitled 3"}));
    // The first document was answered with Don't Save and is still open, so closing has to wait
    // until all the answers are in.
    EXPECT_EQ(controller->documents().size(), 3u) << "no document closes when quitting stops";

    // The second attempt asks about both edited documents again; the earlier Don't Save is not
    // remembered.
    user->saveChoices = {Choice::DontSave, Choice::DontSave};
    EXPECT_TRUE(controller->closeAllDocuments());
    EXPECT_TRUE(controller->documents().empty());
}

// The real question box: its three buttons, and Cancel keeping the window.
TEST(DocumentDialogs, TheCloseQuestionOffersSaveDontSaveAndCancel) {
    // Built without a scripted interaction, so the question appears as a real message box.
    DocumentController controller;
    controller.registerDocumentType(pwtest::noteType());
    auto* note = static_cast<NoteDocument*>(controller.openUntitledDocument());
    note->append('a');

    QStringList buttons;
    // Must be queued before close(), which does not return until the box is answered. The timer
    // fires in the box's own event loop, where the box is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* button : box->buttons())
            buttons << button->text();
        for (QAbstractButton* button : box->buttons())
            if (button->text() == "Cancel")
                button->click();
    });
    note->window()->close();

    // Sorted so that the comparison does not depend on the order in which the box lists its
    // buttons.
    buttons.sort();
    EXPECT_EQ(buttons, QStringList({"Cancel", "Don't Save", "Save"}));
    EXPECT_TRUE(note->window()->isVisible());
    EXPECT_EQ(controller.documents().size(), 1u);
    // Clears the edited state before the controller and its document go out of scope.
    note->updateChangeCount(Document::Change::Cleared);
}
