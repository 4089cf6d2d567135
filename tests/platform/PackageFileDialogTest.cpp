// File dialogs: a package folder is one document to open; saving proposes the extension.
#include "platform/document/PackageFileDialog.h"

#include "tests/platform/DocumentFixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace pf;

namespace {

// Drives PackageFileDialog the way a user does, through its file list, its name field, acceptance
// and the question before replacing. The fixture puts a package, itself a folder on disk, beside
// an ordinary folder in a temporary directory, so that a test can show the two being treated
// differently. Tests that choose files point the dialog at that directory, act, and read the
// outcome from result(), isVisible() or chosenFiles(). The list and the name field are looked up
// by object name, so the dialog has to keep those names.
class PackageFileDialogTest : public ::testing::Test {
protected:
    PackageFileDialogTest() {
        pwtest::writeTree(dir.filePath("Drawing.plotdoc"), pwtest::samplePackage(1));
        QDir().mkpath(dir.filePath("Folder"));
    }

    // Double-clicks the entry `name` of the dialog's file list once the list shows it.
    static void doubleClick(QFileDialog& dialog, const QString& name) {
        auto* list = dialog.findChild<QAbstractItemView*>("listView");
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_NE(list, nullptr);
        QModelIndex entry;
        // The file model loads folders in the background, so rows may arrive late. Each try reads
        // the root index afresh and scans again until the name turns up or the wait times out.
        const bool shown = QTest::qWaitFor([&] {
            const QModelIndex root = list->rootIndex();
            for (int row = 0; row < list->model()->rowCount(root); ++row) {
                const QModelIndex index = list->model()->index(row, 0, root);
                if (index.data().toString() == name)
                    entry = index;
            }
            return entry.isValid();
        });
        ASSERT_TRUE(shown) << name.toStdString();
        // The list lays its items out after they arrive.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !list->visualRect(entry).isEmpty(); }));
        const QPoint centre = list->visualRect(entry).center();
        // The view acts on a double-click only when the press before it hit the same item, so a
        // single click goes first. Both go to the viewport, whose coordinates visualRect uses.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
    }

    QTemporaryDir dir;
    std::vector<DocumentType> types{pwtest::noteType()};
};

} // namespace

TEST_F(PackageFileDialogTest, OpensAPackageAsOneDocumentAndEntersOtherFolders) {
    PackageFileDialog dialog(PackageFileDialog::Mode::Open, types);
    dialog.setDirectory(dir.path());
    dialog.show();

    doubleClick(dialog, "Folder");
    EXPECT_EQ(dialog.directory().absolutePath(), dir.filePath("Folder"));
    EXPECT_TRUE(dialog.isVisible());

    // The first double-click moved the dialog into “Folder”, so it must be brought back before the
    // package can be listed.
    dialog.setDirectory(dir.path());
    doubleClick(dialog, "Drawing.plotdoc");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.chosenFiles(), QStringList(dir.filePath("Drawing.plotdoc")));
}

TEST_F(PackageFileDialogTest, TheOpenButtonTakesAChosenPackage) {
    PackageFileDialog dialog(PackageFileDialog::Mode::Open, types);
    dialog.setDirectory(dir.path());
    dialog.show();
    dialog.selectFile("Drawing.plotdoc");
    // A plain QFileDialog choosing files would enter a selected folder here; this one has to
    // finish with the package's path.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.chosenFiles(), QStringList(dir.filePath("Drawing.plotdoc")));
}

TEST_F(PackageFileDialogTest, OpeningOffersEveryReadableKindAtOnceFirst) {
    DocumentType pdf{"PortableDocument", "PDF", {"pdf", "ai"}, std::nullopt, 0, nullptr};
    PackageFileDialog dialog(PackageFileDialog::Mode::Open, {pwtest::noteType(), pdf});
    // The combined filter joins the extensions in the order of the types: plotdoc from the first,
    // then pdf and ai from the second.
    EXPECT_EQ(dialog.nameFilters(),
              QStringList({"All Readable Files (*.plotdoc *.pdf *.ai)", "Note (*.plotdoc)",
                           "PDF (*.pdf *.ai)"}));
    EXPECT_EQ(dialog.selectedNameFilter(), dialog.nameFilters().constFirst());
}

TEST_F(PackageFileDialogTest, SavingProposesTheExtensionAndAddsItToATypedName) {
    PackageFileDialog dialog(PackageFileDialog::Mode::Save, types);
    dialog.setDirectory(dir.path());
    dialog.proposeFileName("Untitled 2");
    dialog.show();
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Untitled 2.plotdoc");
    EXPECT_EQ(dialog.nameFilters(), QStringList("Note (*.plotdoc)"));

    // Clearing drops the proposed name together with its extension, so the “.plotdoc” in the
    // chosen path must have been added to the typed “Sketch”.
    name->clear();
    QTest::keyClicks(name, "Sketch");
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.chosenFiles(), QStringList(dir.filePath("Sketch.plotdoc")));
}

TEST_F(PackageFileDialogTest, SavingOverAPackageAsksFirst) {
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(answer == QMessageBox::Yes ? "replace" : "keep");
        PackageFileDialog dialog(PackageFileDialog::Mode::Save, types);
        dialog.setDirectory(dir.path());
        dialog.show();
        QString question;
        // The timer must be set before accept(), which does not return until the question is
        // answered. It fires inside the message box's own event loop and clicks the button from
        // there.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            question = box->text();
            box->button(answer)->click();
        });
        // The name is given without its extension, yet the question names “Drawing.plotdoc”: the
        // extension is added before the check for an existing package.
        dialog.selectFile("Drawing");
        dialog.accept();
        EXPECT_EQ(question.toStdString(),
                  "“Drawing.plotdoc” already exists. Do you want to replace it?");
        EXPECT_EQ(dialog.result() == QDialog::Accepted, answer == QMessageBox::Yes);
        // Answering No leaves the dialog open, so another name can be chosen.
        EXPECT_EQ(dialog.isVisible(), answer == QMessageBox::No);
    }
}
