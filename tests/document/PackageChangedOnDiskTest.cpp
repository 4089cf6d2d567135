// Two programs saving one package: the later save asks before it replaces the other's version.
#include "document/files/DrawingPackage.h"
#include "document/window/plApplicationController.h"
#include "tests/document/TestDocument.h"
#include "tests/support/ResultValue.h"

#include "model/database/DrawingAccess.h"
#include "model/elements/plDatabaseShape.h"
#include "model/elements/plElementExtra.h"
#include "model/style/StyleAccess.h"
#include "platform/document/Document.h"
#include "platform/document/DocumentController.h"
#include "platform/document/DocumentInteraction.h"
#include "platform/services/UserDefaults.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Opens one package from one or two document controllers, each standing for a program, and checks
// when a save asks before it overwrites. SetUp makes the package with a short-lived Program; a
// test then opens it, changes it through addShape, and compares the archive on disk with the bytes
// it expects. ChangedFileInteraction supplies the answers and counts the questions, and the count
// runs on through a test without a reset. This constant's initializer turns on the test mode of
// the standard paths before a test here runs.
const bool userDefaultsOfTests = (QStandardPaths::setTestModeEnabled(true), true);

// Answers the question about a package changed on disk as told, and counts it.
class ChangedFileInteraction : public pf::DocumentInteraction {
public:
    bool saveOverChange = false;
    int asked = 0;
    QStringList errors;

    SaveChoice askToSaveChanges(const pf::Document&) override { return SaveChoice::Save; }
    bool askToRevert(const pf::Document&) override { return false; }
    bool askToSaveOverChangedFile(const pf::Document&) override {
        ++asked;
        return saveOverChange;
    }
    std::optional<QString> chooseSavePath(const pf::Document&, const pf::DocumentType&) override {
        return std::nullopt;
    }
    QStringList chooseFilesToOpen(const std::vector<pf::DocumentType>&) override { return {}; }
    void presentError(const pf::Document*, const QString& message,
                      const QString& reason) override {
        errors << message + " / " + reason;
    }
};

// One program: its own controller and its answers.
struct Program {
    // The controller owns this object; the plain pointer stays so that a test can set the answer
    // and read the count. It must be declared before controller, whose initializer uses it.
    ChangedFileInteraction* answers = new ChangedFileInteraction;
    pf::DocumentController controller{std::unique_ptr<pf::DocumentInteraction>(answers)};
    Program() { controller.registerDocumentType(pw::DrawingPackage::documentType()); }

    pf::Document* open(const QString& path) { return controller.openDocument(path); }
};

// A shape added, and the document marked edited.
void addShape(pf::Document& document, float x) {
    pw::appendElement(pwtest::DocumentAccess::of(document).database(),
                      plDatabaseShape::shapeCreate(plDatabaseShape::ShapeRectangle,
                                                   {x, 100, 50, 50}, pw::newStyle(),
                                                   std::make_shared<plElementExtra>()));
    document.updateChangeCount(pf::Document::Change::Done);
}

class PackageChangedOnDiskTest : public ::testing::Test {
protected:
    void SetUp() override {
        (void)userDefaultsOfTests;
        plApplicationController::initialize(pf::UserDefaults::standardUserDefaults());
        ASSERT_TRUE(folder.isValid());
        path = folder.filePath("Shared.plotdoc");
        // Lives only until SetUp returns, so the tests open the package with controllers that have
        // never seen it.
        Program maker;
        pf::Document* document = maker.controller.openUntitledDocument();
        addShape(*document, 0);
        ASSERT_TRUE(
            pwtest::succeeded(document->saveToFile(path, pw::DrawingPackage::documentType())));
        document->close();
    }

    // Gives empty bytes when the archive cannot be opened, so a comparison with a real archive
    // then fails.
    QByteArray archiveOnDisk() const {
        QFile file(path + "/Plotwright");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    QString path;
};

TEST_F(PackageChangedOnDiskTest, ASaveOverAnotherProgramsSaveAsksAndDeclinedKeepsItsVersion) {
    Program first, second;
    pf::Document* mine = first.open(path);
    pf::Document* theirs = second.open(path);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);

    addShape(*theirs, 200);
    ASSERT_TRUE(theirs->saveDocument());
    EXPECT_EQ(second.answers->asked, 0) << "opened by another program is not a change";
    const QByteArray theirVersion = archiveOnDisk();
    ASSERT_EQ(theirVersion, pwtest::DocumentAccess::of(*theirs).archivedContents());

    addShape(*mine, 300);
    // The answer is still false: the save reports failure, leaves the disk alone and keeps the
    // document edited.
    EXPECT_FALSE(mine->saveDocument());
    EXPECT_EQ(first.answers->asked, 1);
    EXPECT_EQ(archiveOnDisk(), theirVersion);
    EXPECT_TRUE(mine->isDocumentEdited());
    // canClose finds the document edited, gets Save from askToSaveChanges, and that save asks
    // again, which makes the second question.
    EXPECT_FALSE(mine->canClose()) << "closing with Save asks the same and keeps it open";
    EXPECT_EQ(first.answers->asked, 2);
    EXPECT_EQ(archiveOnDisk(), theirVersion);

    first.answers->saveOverChange = true;
    ASSERT_TRUE(mine->saveDocument());
    EXPECT_EQ(first.answers->asked, 3);
    EXPECT_EQ(archiveOnDisk(), pwtest::DocumentAccess::of(*mine).archivedContents());
    EXPECT_FALSE(mine->isDocumentEdited());

    // Its own save is no change to it; it is one to the other program.
    addShape(*mine, 400);
    ASSERT_TRUE(mine->saveDocument());
    // Still 3: after the agreed save the document takes its own version as the one on disk, so
    // saving again raises no question.
    EXPECT_EQ(first.answers->asked, 3);
    addShape(*theirs, 500);
    // The other program last saw its own save, and the package has been saved twice since. Its
    // answer was never changed from false, so the disk keeps the newer version.
    EXPECT_FALSE(theirs->saveDocument());
    EXPECT_EQ(second.answers->asked, 1);
    EXPECT_EQ(archiveOnDisk(), pwtest::DocumentAccess::of(*mine).archivedContents());
    EXPECT_TRUE(first.answers->errors.isEmpty()) << first.answers->errors.join('\n').toStdString();
}

// An entry rewritten in place (a folder's own stamp stays) is a change as well.
TEST_F(PackageChangedOnDiskTest, AnEntryRewrittenInPlaceCountsAsAChange) {
    Program program;
    pf::Document* document = program.open(path);
    ASSERT_NE(document, nullptr);
    const QByteArray before = archiveOnDisk();
    QThread::msleep(20); // past the file system clock's tick
    {
        QFile file(path + "/Plotwright");
        // ReadWrite does not truncate or replace the file, so the entry stays the same one. The
        // enclosing block closes it, which flushes the bytes before the save below looks at the
        // disk.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.write(before); // the same bytes, written again
    }
    addShape(*document, 200);
    EXPECT_FALSE(document->saveDocument());
    // The bytes and their number are as before, so the question cannot come from comparing
    // contents or size.
    EXPECT_EQ(program.answers->asked, 1);
    EXPECT_EQ(archiveOnDisk(), before);
}

} // namespace
