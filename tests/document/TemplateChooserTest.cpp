// Templates: where they are found, new drawings made from them, and drawings saved as templates.
#include "document/MyDocument.h"
#include "document/templates/PredefinedTemplates.h"
#include "document/templates/TemplateChooser.h"
#include "document/templates/TemplateChooserCell.h"
#include "document/templates/TemplateChooserPanel.h"
#include "document/window/plApplicationController.h"

#include "model/style/StyleAccess.h"
#include "model/database/DrawingAccess.h"
#include "model/elements/plDatabaseShape.h"
#include "model/settings/plDocumentProperty.h"
#include "model/elements/plElementExtra.h"
#include "platform/document/DocumentController.h"
#include "platform/services/UserDefaults.h"
#include "tests/support/ResultValue.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Exercises templates from end to end: drawings are saved as packages into a temporary user
// folder, listed next to the predefined ones, and opened again as untitled documents. The folders,
// the alert handler and the user defaults are state shared by the whole process, so the fixture
// sets them before each test and clears the handler and the keys afterwards. New documents learn
// their template only from the defaults "UseTemplate" and "TemplateName". This initializer puts
// QStandardPaths in test mode before any test runs, which keeps standard locations apart from the
// user's own.
const bool userDefaultsOfTests = (QStandardPaths::setTestModeEnabled(true), true);

// The predefined templates, written once for the whole program.
const QString& predefinedFolder() {
    static QTemporaryDir folder;
    // The lambda runs on the first call only, after the folder above has been made. If writing
    // fails, the failure is recorded in the test that called first, and later calls still return
    // the path.
    static const bool written = [] {
        const pf::Result<void> written = pw::writePredefinedTemplates(folder.path());
        if (!written)
            ADD_FAILURE() << written.error().toStdString();
        return written.ok();
    }();
    (void)written;
    static const QString path = folder.path();
    return path;
}

// Gives each test its own user folder and collects alerts in a list instead of showing them. The
// predefined folder is shared by all tests, so they should write only to the user folder.
class TemplateChooserTest : public ::testing::Test {
protected:
    void SetUp() override {
        (void)userDefaultsOfTests;
        pf::UserDefaults& defaults = pf::UserDefaults::standardUserDefaults();
        plApplicationController::initialize(defaults);
        TemplateChooser::setResourceTemplateFolder(predefinedFolder());
        TemplateChooser::setUserTemplateFolder(userFolder.path() + "/MyTemplates");
        // The user folder starts out absent. Tests that put packages there by hand must create it
        // first with mkpath.
        QDir(TemplateChooser::userTemplateFolder()).removeRecursively();
        // The handler captures the fixture, so TearDown has to remove it before the fixture and
        // its list are destroyed.
        MyDocument::setAlert([this](const QString& title, const QString& message) {
            alerts << title + ": " + message;
        });
    }
    void TearDown() override {
        MyDocument::setAlert({});
        pf::UserDefaults& defaults = pf::UserDefaults::standardUserDefaults();
        // Left in place, these keys would make the new documents of a later test start from this
        // test's template.
        defaults.removeObjectForKey("UseTemplate");
        defaults.removeObjectForKey("TemplateName");
        QDir(TemplateChooser::userTemplateFolder()).removeRecursively();
    }

    // Both keys matter: the name says which template, and the flag makes a new document look for
    // one. With the flag set, even an empty name counts as a template that cannot be opened.
    static void useTemplate(const QString& name) {
        pf::UserDefaults& defaults = pf::UserDefaults::standardUserDefaults();
        defaults.setInteger(1, "UseTemplate");
        defaults.setString(name, "TemplateName");
    }

    std::unique_ptr<MyDocument> newDocument() {
        auto document = std::make_unique<MyDocument>();
        QString error;
        // Initialization is expected to succeed even when the template cannot be opened, because
        // the document then falls back to a default page and reports the problem through the
        // alert.
        EXPECT_TRUE(document->initializeUntitled(&error));
        return document;
    }

    // A drawing with one red rectangle on a 300 x 400 page.
    static std::unique_ptr<MyDocument> drawing() {
        auto document = std::make_unique<MyDocument>();
        auto style = pw::newStyle();
        pw::setStyleFillColor(*style, {1, 0, 0, 1});
        // The rectangle leaves a margin of 50 on every side of the page, so the page centre (150,
        // 200) is red. The preview test samples that spot.
        pw::appendElement(document->database(),
                          plDatabaseShape::shapeCreate(plDatabaseShape::ShapeRectangle,
                                                       {50, 50, 200, 300}, style,
                                                       std::make_shared<plElementExtra>()));
        document->documentProperty().setCustomDocumentSize(true);
        document->documentProperty().setDocumentWidth(300);
        document->documentProperty().setDocumentHeight(400);
        return document;
    }

    QTemporaryDir userFolder;
    QStringList alerts;
};

TEST_F(TemplateChooserTest, ANewDocumentFromEachPredefinedTemplateHasItsPaperSize) {
    for (const pw::PaperTemplate& paper : pw::predefinedTemplates()) {
        SCOPED_TRACE(paper.name);
        useTemplate(paper.name);
        std::unique_ptr<MyDocument> document = newDocument();
        const pf::Rect page = document->documentProperty().documentRect();
        EXPECT_NEAR(page.size.width, paper.size.width, 1.0);
        EXPECT_NEAR(page.size.height, paper.size.height, 1.0);
        EXPECT_TRUE(document->isUntitled());
    }
    // Checked once after the loop: an empty list shows that no paper fell back to the default
    // page, which might have had a matching size by chance.
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
    const pw::PaperTemplate& letter = pw::predefinedTemplates().front();
    EXPECT_STREQ(letter.name, "US Letter");
    // Sizes are in points, 72 to the inch: 8.5 x 72 = 612 and 11 x 72 = 792.
    EXPECT_EQ(letter.size, pf::Size(612, 792));
}

TEST_F(TemplateChooserTest, EveryTemplateFailureGivesTheAlertAndAnEmptyDocument) {
    const QString user = TemplateChooser::userTemplateFolder();
    // The cases differ in how far opening gets: the empty name and "Nowhere" have no package, this
    // one is a package without an archive, and the next has an archive that stops after its
    // header.
    QDir().mkpath(user + "/NoArchive.plotdoc");
    QDir().mkpath(user + "/Damaged.plotdoc");
    {
        QFile file(user + "/Damaged.plotdoc/Plotwright");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("bplist00 and then nothing");
    }
    QDir().mkpath(user + "/Unreadable.plotdoc/Plotwright"); // a folder where a file belongs
    for (const char* name : {"", "Nowhere", "NoArchive", "Damaged", "Unreadable"}) {
        SCOPED_TRACE(name);
        // Cleared on each round, so the count of one below belongs to the current name alone.
        alerts.clear();
        useTemplate(name);
        std::unique_ptr<MyDocument> document = newDocument();
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_TRUE(alerts.front().startsWith("Default Template: Impossible to open the template: '" +
                                              QString(name) + "'\nCreating a default page document."))
            << alerts.front().toStdString();
        EXPECT_EQ(pw::elementCount(document->database()), 0u);
        EXPECT_EQ(pw::layersOf(document->database()).size(), 1u);
    }
}

TEST_F(TemplateChooserTest, TemplateNamesThatLeaveTheFolderAreRefused) {
    struct Case {
        QString name;
        bool valid;
    };
    // Refused are names with a path separator, a leading dot, a null character or nothing but
    // blanks. The length limit fits 200 bytes of UTF-8 and not 200 characters: the accented letter
    // takes two bytes, so 100 of them pass and 101, at 202 bytes, fail.
    const Case cases[] = {
        {"Poster", true},          {"Mes modèles", true},     {"../x", false},
        {"a/b", false},            {".hidden", false},        {"   ", false},
        {"", false},               {QString("a") + QChar(0) + "b", false},
        {QString(200, 'x'), true}, {QString(201, 'x'), false}, {QString(100, QChar(0xe9)), true},
        {QString(101, QChar(0xe9)), false},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name.toStdString());
        EXPECT_EQ(TemplateChooser::isValidTemplateName(item.name), item.valid);
    }
    std::unique_ptr<MyDocument> document = drawing();
    EXPECT_FALSE(document->saveAsTemplate("../x", nullptr));
    EXPECT_EQ(alerts.size(), 1);
    // The name would have led to a package beside the user folder, so that is where the test
    // looks.
    EXPECT_FALSE(QFileInfo::exists(TemplateChooser::userTemplateFolder() + "/../x.plotdoc"));
}

TEST_F(TemplateChooserTest, SavingAsTemplateSavesACopyAndAsksBeforeReplacing) {
    std::unique_ptr<MyDocument> document = drawing();
    // The file name and the edited mark are set so that the test can see that saving a template
    // changes neither.
    document->setFileName("/nonexistent/Mine.plotdoc");
    document->updateChangeCount(pf::Document::Change::Done);

    EXPECT_FALSE(document->saveAsTemplate("A4", nullptr)) << "a predefined name";
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts.front().contains("'A4' is a predefined template name."));
    // No question is needed here because no template has this name yet, so the null callback is
    // enough.
    EXPECT_TRUE(document->saveAsTemplate("poster", nullptr));
    const QString saved = TemplateChooser::urlforNewTemplateWithName("poster");
    EXPECT_EQ(TemplateChooser::templateURLforName("poster"), saved);
    EXPECT_EQ(document->fileName(), "/nonexistent/Mine.plotdoc") << "the document keeps its file";
    EXPECT_TRUE(document->isDocumentEdited());

    int asked = 0;
    // The comma expression counts the question and then answers no, which must make the save
    // return false.
    EXPECT_FALSE(document->saveAsTemplate("poster", [&](const QString&) { return ++asked, false; }));
    EXPECT_EQ(asked, 1);
    // The new width tells the two versions apart: 350 in the document made below proves that the
    // second save replaced the first, which had 300.
    document->documentProperty().setDocumentWidth(350);
    EXPECT_TRUE(document->saveAsTemplate("poster", [&](const QString&) { return ++asked, true; }));
    EXPECT_EQ(asked, 2);

    useTemplate("poster");
    std::unique_ptr<MyDocument> fromTemplate = newDocument();
    EXPECT_EQ(fromTemplate->documentProperty().documentWidth(), 350.0f);
    EXPECT_EQ(pw::elementCount(fromTemplate->database()), 1u);
    EXPECT_TRUE(fromTemplate->isUntitled());
}

TEST_F(TemplateChooserTest, TheListHoldsBothFoldersSortedAndOnlyPackagesWithAPreview) {
    std::unique_ptr<MyDocument> document = drawing();
    ASSERT_TRUE(document->saveAsTemplate("b poster", nullptr));
    // Only an exact match with a predefined name is refused, so "a5" is accepted although "A5"
    // exists.
    ASSERT_TRUE(document->saveAsTemplate("a5", nullptr)) << "a user name clashing in case only";
    // A package folder without a preview must be left out of the list.
    QDir().mkpath(TemplateChooser::userTemplateFolder() + "/NoPreview.plotdoc");
    QStringList names;
    for (const TemplateChooser::Template& item : TemplateChooser::loadTemplates()) {
        names << item.name;
        EXPECT_FALSE(item.image.isNull());
    }
    // Six predefined and two user templates, ordered without regard to case: "b poster" stands
    // before "Tabloid", whereas a plain character order would put it last.
    EXPECT_EQ(names, QStringList({"A3", "A4", "A5", "a5", "b poster", "Tabloid", "US Legal",
                                  "US Letter"}));

    // A user template shadows a predefined one of the same name.
    ASSERT_TRUE(QDir().mkpath(TemplateChooser::userTemplateFolder()));
    // Written directly to the package path, because saveAsTemplate refuses the predefined name
    // "A4".
    ASSERT_TRUE(pwtest::succeeded(document->writeToFile(
        TemplateChooser::urlforNewTemplateWithName("A4"), MyDocument::documentType())));
    EXPECT_EQ(TemplateChooser::templateURLforName("A4"),
              TemplateChooser::urlforNewTemplateWithName("A4"));

    // The preview shows the drawing.
    const QImage preview =
        TemplateChooser::previewOfPackage(TemplateChooser::urlforNewTemplateWithName("b poster"));
    ASSERT_FALSE(preview.isNull());
    preview.save(QString::fromStdString(pwtest::outputPath("template_preview.png")));
    // The centre of the image falls inside the red rectangle, whatever the scale of the preview.
    EXPECT_EQ(QColor(preview.pixel(preview.width() / 2, preview.height() / 2)), QColor(Qt::red));
}

TEST_F(TemplateChooserTest, TheWindowShowsRowsOfFourWithTheFirstSelected) {
    std::unique_ptr<MyDocument> document = drawing();
    ASSERT_TRUE(document->saveAsTemplate("My Drawing", nullptr));
    TemplateChooserPanel panel(TemplateChooserPanel::WindowColumns, true);
    panel.loadTemplates();
    // Six predefined templates and one saved here. In sorted order "My Drawing" comes fourth, at
    // index 3, so it ends the first row and index 4 begins the second.
    ASSERT_EQ(panel.cells().size(), 7u);
    panel.show();
    // Pending layout events have to run before the cell positions are read.
    QCoreApplication::processEvents();
    const auto& cells = panel.cells();
    EXPECT_TRUE(cells[0]->isChecked());
    EXPECT_EQ(cells[0]->y(), cells[3]->y()) << "four in a row";
    EXPECT_GT(cells[4]->y(), cells[0]->y());
    EXPECT_EQ(cells[4]->x(), cells[0]->x());
    EXPECT_EQ(cells[3]->representedObject().name, "My Drawing");
    panel.grab().save(QString::fromStdString(pwtest::outputPath("template_chooser.png")));
}

TEST_F(TemplateChooserTest, ThePreferencesSheetPreselectsAndWritesTheTemplateName) {
    pf::UserDefaults& defaults = pf::UserDefaults::standardUserDefaults();
    // Only the name is set, not the flag, so the check of "UseTemplate" below shows that ending
    // the sheet writes both keys.
    defaults.setString("A4", "TemplateName");
    TemplateChooserPanel sheet(TemplateChooserPanel::SheetColumns, false);
    sheet.loadTemplates();
    ASSERT_TRUE(sheet.selectTemplateNamed(defaults.stringForKey("TemplateName")));
    EXPECT_EQ(sheet.selectedTemplate()->name, "A4");
    ASSERT_TRUE(sheet.selectTemplateNamed("Tabloid"));
    TemplateChooser::endPreferenceTemplatePanel(sheet);
    EXPECT_EQ(defaults.stringForKey("TemplateName"), "Tabloid");
    EXPECT_TRUE(defaults.boolForKey("UseTemplate"));
    std::unique_ptr<MyDocument> document = newDocument();
    // Tabloid is 11 x 17 inches, so 11 x 72 = 792 and 17 x 72 = 1224 points.
    EXPECT_EQ(document->documentProperty().documentRect().size, pf::Size(792, 1224));
}

TEST_F(TemplateChooserTest, ChoosingAnOpenTemplateMakesANewUntitledDocument) {
    pf::DocumentController controller;
    controller.registerDocumentType(MyDocument::documentType());
    std::unique_ptr<MyDocument> source = drawing();
    ASSERT_TRUE(source->saveAsTemplate("Open One", nullptr));
    const QString url = TemplateChooser::urlforNewTemplateWithName("Open One");
    // The template package itself is opened as a document first. Making a drawing from the same
    // path must then give a second document and not return this one.
    pf::Document* open = controller.openDocument(url);
    ASSERT_NE(open, nullptr);
    pf::Document* made = TemplateChooser::newDocumentFromTemplate(controller, url);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, open);
    EXPECT_TRUE(made->isUntitled());
    EXPECT_EQ(open->fileName(), QFileInfo(url).absoluteFilePath());
    // The cast is valid because MyDocument's type is the only one registered with this controller.
    EXPECT_EQ(pw::elementCount(static_cast<MyDocument*>(made)->database()), 1u);
}

} // namespace
