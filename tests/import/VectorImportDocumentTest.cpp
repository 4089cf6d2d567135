// PDF, EPS, Illustrator and SVG files opened as drawings and brought in by the Import command,
// the fonts such a drawing keeps, and hostile ones that must end within their bounds.
#include "import/conversion/plPDFImport.h"

#include "canvas/DrawingExporter.h"
#include "document/files/ImportAlerts.h"
#include "document/files/ImportCommand.h"
#include "document/MyDocument.h"
#include "document/window/PreferenceCache.h"
#include "document/window/plApplicationController.h"
#include "import/pdf/KVPDFParserPanels.h"
#include "model/style/StyleAccess.h"
#include "model/database/DrawingAccess.h"
#include "model/elements/DeletedSlot.h"
#include "model/elements/plDatabaseGroup.h"
#include "model/elements/plDatabaseShape.h"
#include "model/elements/plElementExtra.h"
#include "model/settings/plDocumentProperty.h"
#include "platform/document/DocumentController.h"
#include "platform/document/DocumentInteraction.h"
#include "platform/archives/KeyedArchiver.h"
#include "platform/graphics/KeptFonts.h"
#include "platform/services/ProcessRunner.h"
#include "platform/services/UserDefaults.h"
#include "tests/import/PdfFixture.h"
#include "tests/support/BuildSlowdown.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ResultValue.h"
#include "tests/support/TestSupport.h"
#include "text/TextServicesInstallation.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Sends whole files through the document controller and the import command, then looks at the
// drawing, its undo stack, the alerts and the parser's error window. The fixture collects alerts
// and errors in lists instead of showing them, so a test can check that a refusal was told once.
// The parser panels and TMPDIR belong to the whole process, so they are hidden or restored around
// their use. The kept fonts test starts this same program again as a child. The constant's
// initialiser turns on Qt's test locations before main runs, ahead of any use of the preferences.
const bool userDefaultsOfTests = (QStandardPaths::setTestModeEnabled(true), true);

// Stands in for the dialogs, so that no test waits for a user: changes are dropped, reverting is
// declined, and no path or file is chosen. Errors go into the fixture's list, which must outlive
// this object because only a reference is held.
class RecordingInteraction : public pf::DocumentInteraction {
public:
    explicit RecordingInteraction(QStringList& errors) : _errors(errors) {}
    SaveChoice askToSaveChanges(const pf::Document&) override { return SaveChoice::DontSave; }
    bool askToRevert(const pf::Document&) override { return false; }
    std::optional<QString> chooseSavePath(const pf::Document&, const pf::DocumentType&) override {
        return std::nullopt;
    }
    QStringList chooseFilesToOpen(const std::vector<pf::DocumentType>&) override { return {}; }
    // Keeps the message alone; the document and the last text are dropped, so tests can compare
    // the number and wording of errors but not whose they were.
    void presentError(const pf::Document*, const QString& message, const QString&) override {
        _errors << message;
    }

private:
    QStringList& _errors;
};

class VectorImportDocumentTest : public ::testing::Test {
protected:
    // Runs before each test. Document types and the PDF import must be in place before the first
    // file is opened, and the alert handlers before anything can be refused.
    void SetUp() override {
        (void)userDefaultsOfTests;
        plApplicationController::initialize(pf::UserDefaults::standardUserDefaults());
        ASSERT_TRUE(folder.isValid());
        controller.registerDocumentType(MyDocument::documentType());
        for (pf::DocumentType& type : MyDocument::importDocumentTypes())
            controller.registerDocumentType(std::move(type));
        plPDFImport::install();
        // Recorded as title, colon, message; the expected texts of the tests are written in that
        // form. The handler captures this fixture, so TearDown has to take it away again.
        pw::ImportAlerts::setAlert(
            [this](const QString& title, const QString& message) { alerts << title + ": " + message; });
        // Records the title only and answers with `answer`, which is false unless a test sets it,
        // so an unexpected question is declined.
        pw::ImportAlerts::setQuestion([this](const QString& title, const QString&, const QString&,
                                             const QString&) {
            alerts << title;
            return answer;
        });
        // The error window is one for the whole process. Hidden here, its being visible later in a
        // test means that this test's import opened it.
        KVPDFParserPanels::sharedParserPanels().errorsWindow()->hide();
    }
    void TearDown() override {
        // Empty handlers replace those that captured the fixture; a later alert would otherwise
        // call into an object already destroyed.
        pw::ImportAlerts::setAlert({});
        pw::ImportAlerts::setQuestion({});
        KVPDFParserPanels::sharedParserPanels().errorsWindow()->hide();
    }

    // The QFile closes as the function returns, so the data are on disk when the caller gets the
    // path. An earlier file of the same name is replaced.
    QString write(const QString& name, const QByteArray& data) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return path;
    }

    // A null for a refused file stays null through the cast, so tests can compare the result with
    // nullptr.
    MyDocument* open(const QString& path) {
        return static_cast<MyDocument*>(controller.openDocument(path));
    }

    // One filled red rectangle and one stroked blue line: tests that open or parse this page
    // expect a group of exactly two elements.
    static QByteArray twoShapesPage() {
        return pwtest::pdfWithContent("1 0 0 rg 100 100 200 50 re f 0 0 1 RG 4 w 50 50 m 300 300 l S");
    }

    QTemporaryDir folder;
    QStringList errors;
    QStringList alerts;
    // What the recorded question returns; false declines.
    bool answer = false;
    // Declared after `errors`, so it is destroyed first: its interaction holds a reference to that
    // list to the end.
    pf::DocumentController controller{std::make_unique<RecordingInteraction>(errors)};
};

} // namespace

// The page paints two paths, the filled rectangle and the line, and both must end up inside one
// top-level group. The media box of 400 x 300 is given explicitly so that the page size can only
// have come from the file.
TEST_F(VectorImportDocumentTest, OpenedPdfIsOneGroupOnAPageOfItsMediaBoxAndStaysUnsaved) {
    pwtest::PdfBuilder builder;
    builder.addPage("0 1 0 rg 10 10 100 100 re f 0 0 1 RG 20 20 m 300 200 l S", "<< >>",
                    "[0 0 400 300]");
    MyDocument* document = open(write("Imported Page.pdf", builder.data()));
    ASSERT_NE(document, nullptr) << errors.join('\n').toStdString();
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_EQ(document->documentProperty().documentRect().size, pf::Size(400, 300));
    ASSERT_EQ(pw::elementCount(document->database()), 1);
    const auto* group =
        dynamic_cast<const plDatabaseGroup*>(pw::elementAt(document->database(), 0).get());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->elementsInGroup().size(), 2u);
    // Nothing to undo, nothing edited; saving asks where, proposing the file's base name.
    EXPECT_FALSE(document->undoManager().canUndo());
    EXPECT_FALSE(document->isDocumentEdited());
    // The file's own type must not be writable, or an ordinary save would write the drawing over
    // the PDF.
    EXPECT_FALSE(document->fileType().isWritable());
    EXPECT_EQ(document->displayName(), QStringLiteral("Imported Page"));
    // No error window for a clean page.
    EXPECT_FALSE(KVPDFParserPanels::sharedParserPanels().errorsWindow()->isVisible());
}

// Each refusal has to be told once, as an alert, and not a second time through presentError. The
// second encrypted file has an empty password for its user, yet it is refused like the first.
TEST_F(VectorImportDocumentTest, RefusedFilesAlertOnceAndOpenNoWindow) {
    const struct {
        const char* name;
        QByteArray data;
        const char* alert;
    } cases[] = {
        {"protected.pdf", pwtest::PdfBuilder().encrypted("user", "owner"),
         "Import: The file is protected and can not be imported"},
        {"protected for its owner.pdf", pwtest::PdfBuilder().encrypted("", "owner"),
         "Import: The file is protected and can not be imported"},
        {"not a pdf.pdf", QByteArray("this is no PDF at all"), "Open Document: Impossible to open"},
        {"not xml.svg", QByteArray("this is no SVG at all"), "Open Document: Impossible to open"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The lists grow over the whole test, so they are emptied before each row or the count of
        // one alert would fail from the second row on.
        alerts.clear();
        errors.clear();
        EXPECT_EQ(open(write(test.name, test.data)), nullptr);
        // Fatal, because the next line reads the first alert and there has to be one.
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_TRUE(alerts[0].startsWith(test.alert)) << alerts[0].toStdString();
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    }
}

TEST_F(VectorImportDocumentTest, IllustratorFileWithoutPdfCompatibilityAsksFirst) {
    const QString path = write("artwork.ai", twoShapesPage());
    // Declining the question is the user's choice, not a failure: the file stays closed, the
    // question's title is the only thing recorded, and no error follows.
    answer = false;
    EXPECT_EQ(open(path), nullptr);
    EXPECT_EQ(alerts, QStringList{"Adobe Illustrator Compatibility"});
    EXPECT_TRUE(errors.isEmpty());

    // The same file and path again, now accepted: it is read as the PDF it contains, with both
    // shapes in one group.
    answer = true;
    MyDocument* document = open(path);
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(pw::elementCount(document->database()), 1);
    const auto* group =
        dynamic_cast<const plDatabaseGroup*>(pw::elementAt(document->database(), 0).get());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->elementsInGroup().size(), 2u);
}

// The second argument of importFromPath is the parse switch: true brings the page in as elements,
// false as a single image. Both go through the same command and document, so the second half also
// shows that an import works after an undone one.
TEST_F(VectorImportDocumentTest, ImportIsOneUndoStepOrOneImageWithTheSwitchOff) {
    auto* document = static_cast<MyDocument*>(controller.openUntitledDocument());
    ASSERT_NE(document, nullptr);
    const QString path = write("page.pdf", twoShapesPage());
    pw::ImportCommand command(*document);
    ASSERT_TRUE(command.importFromPath(path, true));
    QCoreApplication::processEvents(); // the event's undo group closes
    ASSERT_EQ(pw::elementCount(document->database()), 1);
    EXPECT_NE(dynamic_cast<const plDatabaseGroup*>(pw::elementAt(document->database(), 0).get()),
              nullptr);
    pf::UndoManager& undo = document->undoManager();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Vector Graphics Import"));
    ASSERT_TRUE(undo.undo());
    // Undoing leaves a deleted slot behind instead of shortening the list. The next import
    // therefore lands at index 1 and the count becomes 2, although only one element is visible.
    EXPECT_TRUE(pw::isDeletedSlot(*pw::elementAt(document->database(), 0)));
    EXPECT_FALSE(undo.canUndo());

    ASSERT_TRUE(command.importFromPath(path, false));
    // Lets the event's undo group close again, as after the first import, before the action name
    // is read.
    QCoreApplication::processEvents();
    ASSERT_EQ(pw::elementCount(document->database()), 2);
    // With the switch off the page is one shape filled with an image, not a group.
    EXPECT_EQ(pw::styleFillMode(*pw::elementAt(document->database(), 1)->attribute()),
              pw::StyleCode::FillImage);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Insert")) << "placed as Insert Image places";
    EXPECT_TRUE(alerts.isEmpty());
}

// Two separate problems on one page: a colour space of five colorants set with a single component,
// and a font that is neither embedded nor known. Neither makes the import fail; the command still
// returns true and the problems are listed for the user.
TEST_F(VectorImportDocumentTest, ProblemsOfThePageOpenTheErrorWindow) {
    auto* document = static_cast<MyDocument*>(controller.openUntitledDocument());
    const QString path = write(
        "problems.pdf",
        pwtest::pdfWithContent(
            "/CS0 cs 0.5 sc 10 10 50 50 re f BT /F1 12 Tf 72 600 Td (Hello) Tj ET",
            "<< /ColorSpace << /CS0 [/DeviceN [/A /B /C /D /E] /DeviceCMYK 5 0 R] >> "
            "/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /NoSuchFontAnywhere "
            "/Encoding /WinAnsiEncoding >> >> >>"));
    ASSERT_TRUE(pw::ImportCommand(*document).importFromPath(path, true));
    QWidget* window = KVPDFParserPanels::sharedParserPanels().errorsWindow();
    // SetUp hid the window, so it can only have been opened by this import.
    EXPECT_TRUE(window->isVisible());
    const QString text = KVPDFParserPanels::sharedParserPanels().errorsTextView()->toPlainText();
    EXPECT_TRUE(text.contains("NoSuchFontAnywhere")) << text.toStdString();
    // Only the word is looked for, in any case, so the message can be reworded around it.
    EXPECT_TRUE(text.contains("colorspace", Qt::CaseInsensitive)) << text.toStdString();
}

// PostScript measures y from the bottom and the drawing from the top. The rectangle spans 20 to 70
// of a page 100 high, so its top edge lies at 100 - 70 = 30, while x stays 20.
TEST_F(VectorImportDocumentTest, EpsOpensOnAPageOfItsBoundingBox) {
    // The conversion needs ghostscript, so a machine without it skips the test instead of failing
    // it.
    if (QStandardPaths::findExecutable("gs").isEmpty())
        GTEST_SKIP() << "ghostscript is not installed";
    const QByteArray eps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 200 100\n%%EndComments\n"
                           "1 0 0 setrgbcolor 20 20 100 50 rectfill\nshowpage\n%%EOF\n";
    MyDocument* document = open(write("figure.eps", eps));
    ASSERT_NE(document, nullptr) << (errors + alerts).join('\n').toStdString();
    EXPECT_EQ(document->documentProperty().documentRect().size, pf::Size(200, 100));
    ASSERT_EQ(pw::elementCount(document->database()), 1);
    const pf::Rect bounds = pw::elementAt(document->database(), 0)->bounds();
    // Half a point of tolerance leaves room for rounding in the conversion, but not for a missed
    // flip, which would give 20 instead of 30 for y.
    EXPECT_NEAR_TOL(bounds.origin.x, 20, 0.5);
    EXPECT_NEAR_TOL(bounds.origin.y, 30, 0.5);
    EXPECT_NEAR_TOL(bounds.size.width, 100, 0.5);
}

TEST_F(VectorImportDocumentTest, ParseSwitchIsOnlyForVectorFiles) {
    // One check box serves all rows in turn, so each row also has to undo what the one before set:
    // the empty path comes after an SVG and must switch it off again.
    QCheckBox parseImport;
    const struct {
        const char* path;
        bool vector;
    } cases[] = {{"/a/photo.png", false}, {"/a/page.PDF", true}, {"/a/figure.eps", true},
                 {"/a/art.ai", true},     {"/a/drawing.svg", true}, {"", false}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.path);
        // The suffix decides regardless of case, as the row with page.PDF shows. An empty path,
        // for nothing selected, counts as no vector file.
        pw::ImportCommand::panelSelectionDidChange(parseImport, test.path);
        // Enabled and checked go together: the switch is on when it applies, and cleared as well
        // as greyed when it does not.
        EXPECT_EQ(parseImport.isEnabled(), test.vector);
        EXPECT_EQ(parseImport.isChecked(), test.vector);
    }
}

TEST_F(VectorImportDocumentTest, OpenedSvgGetsThePageItDeclaresWithTheImageBesideIt) {
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(Qt::green);
    // The picture has to be in the folder before the SVG is opened, since its relative reference
    // is resolved against the place of the SVG file.
    ASSERT_TRUE(picture.save(folder.filePath("beside.png")));
    MyDocument* document =
        open(write("shapes.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='600' height='600'>"
                                 "<rect x='50' y='50' width='100' height='100' fill='red'/>"
                                 "<image x='150' y='250' width='100' height='100' "
                                 "href='beside.png'/></svg>"));
    ASSERT_NE(document, nullptr) << errors.join('\n').toStdString()
                                 << alerts.join('\n').toStdString();
    EXPECT_EQ(document->documentProperty().documentRect().size, pf::Size(600, 600));
    ASSERT_EQ(pw::elementCount(document->database()), 1);
    const auto* group =
        dynamic_cast<const plDatabaseGroup*>(pw::elementAt(document->database(), 0).get());
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->elementsInGroup().size(), 2u);
    // The image follows the rectangle in the document, so it is the second member; it arrives as a
    // shape filled with a picture.
    EXPECT_EQ(pw::styleFillMode(*group->elementsInGroup()[1]->attribute()),
              pw::StyleCode::FillImage);
    EXPECT_FALSE(document->undoManager().canUndo());

    // Without a size of its own, the page reaches to the far corner of the drawing.
    MyDocument* unsized =
        open(write("unsized.svg", "<svg xmlns='http://www.w3.org/2000/svg'><rect x='50' y='50' "
                                  "width='200' height='300' fill='red'/></svg>"));
    ASSERT_NE(unsized, nullptr);
    // Measured from the origin, not from the rectangle's own corner: 50 + 200 = 250 wide and 50 +
    // 300 = 350 high.
    EXPECT_EQ(unsized->documentProperty().documentRect().size, pf::Size(250, 350));
}

// SVG files become elements whatever the parse switch shows; one without a size of its own is
// cut at the rendering size read afresh from the preferences on every import.
TEST_F(VectorImportDocumentTest, ImportedSvgIsOneUndoableGroupCutAtTheMaximumSize) {
    auto* document = static_cast<MyDocument*>(controller.openUntitledDocument());
    ASSERT_NE(document, nullptr);
    const QString path = write("wide.svg", "<svg xmlns='http://www.w3.org/2000/svg'><rect "
                                           "width='800' height='100' fill='green'/></svg>");
    pw::ImportCommand command(*document);
    // Below the drawing's width of 800, so the limit cuts: the bounds come back as 500 wide, while
    // the height of 100 is within the limit and stays.
    pw::preferenceCache().svgImportMaxSize = 500;
    // The parse switch is off, and still a group of elements is expected, unlike a PDF, which
    // would come in as one image.
    ASSERT_TRUE(command.importFromPath(path, false));
    QCoreApplication::processEvents(); // the event's undo group closes
    ASSERT_EQ(pw::elementCount(document->database()), 1);
    const auto* group =
        dynamic_cast<const plDatabaseGroup*>(pw::elementAt(document->database(), 0).get());
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->elementsInGroup().size(), 1u);
    EXPECT_EQ(group->elementsInGroup()[0]->bounds(), pf::Rect(0, 0, 500, 100));
    pf::UndoManager& undo = document->undoManager();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Vector Graphics Import"));
    ASSERT_TRUE(undo.undo());
    EXPECT_TRUE(pw::isDeletedSlot(*pw::elementAt(document->database(), 0)));
    EXPECT_FALSE(undo.canUndo());

    // Now above the drawing's width, so nothing is cut. The same command object is used again: a
    // limit it had remembered from the first import would still give 500.
    pw::preferenceCache().svgImportMaxSize = 1400;
    ASSERT_TRUE(command.importFromPath(path, false));
    QCoreApplication::processEvents();
    ASSERT_EQ(pw::elementCount(document->database()), 2);
    // Index 1, because the undone import still holds slot 0.
    EXPECT_EQ(pw::elementAt(document->database(), 1)->bounds(), pf::Rect(0, 0, 800, 100));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

// Icon themes hold their SVG files as symbolic links: one the user chooses is followed, to open
// and to import, while links inside a package stay refused.
TEST_F(VectorImportDocumentTest, ChosenSymbolicLinksAreFollowed) {
    const QString svg = write("drawn.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='200' "
                                           "height='100'><rect x='10' y='10' width='50' "
                                           "height='30' fill='green'/></svg>");
    const QString pdf = write("page.pdf", twoShapesPage());
    for (const QString& target : {svg, pdf}) {
        SCOPED_TRACE(target.toStdString());
        // The link keeps the suffix of its target, so it is taken for the same kind of file, and
        // the two rounds make links with different names in the one folder.
        const QString link = folder.filePath("link." + QFileInfo(target).suffix());
        ASSERT_TRUE(QFile::link(target, link));
        MyDocument* opened = open(link);
        ASSERT_NE(opened, nullptr) << (errors + alerts).join('\n').toStdString();
        EXPECT_EQ(pw::elementCount(opened->database()), 1);

        // A fresh drawing in each round, so that its count of 1 comes from this import alone.
        auto* document = static_cast<MyDocument*>(controller.openUntitledDocument());
        ASSERT_TRUE(pw::ImportCommand(*document).importFromPath(link, true))
            << alerts.join('\n').toStdString();
        EXPECT_EQ(pw::elementCount(document->database()), 1);
    }
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();

    // A link that names nothing is missing, not a document's symbolic link.
    const QString dangling = folder.filePath("gone.svg");
    // The link itself exists but the file it names was never written.
    ASSERT_TRUE(QFile::link(folder.filePath("nowhere.svg"), dangling));
    EXPECT_EQ(open(dangling), nullptr);
    // Only the wording is tested here: the failure may be told as an error or as an alert, so both
    // lists are searched.
    EXPECT_FALSE((errors + alerts).join('\n').contains("symbolic link"));
}

namespace {

// A page whose form draws `fanOut` copies of the next form, `levels` deep: each level multiplies
// the forms entered.
QByteArray formFanOut(int levels, int fanOut) {
    // An object's number is its position in this list plus one, so the order matters: the
    // references such as 2 0 R are written by hand to fit it.
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>",
                                        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"};
    // The length comes from the body alone; the line breaks after stream and before endstream are
    // not part of it.
    const auto stream = [](const std::string& dictionary, const std::string& body) {
        return "<< /Length " + std::to_string(body.size()) + " " + dictionary + " >>\nstream\n" +
               body + "\nendstream";
    };
    // Page and forms share this content. The name F means something else at each level, because
    // each form's own resources bind it to the next object.
    std::string calls;
    for (int i = 0; i < fanOut; ++i)
        calls += "/F Do ";
    // Objects: 3 page, 4 its content, 5... the forms, the last one a square.
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R "
                      "/Resources << /XObject << /F 5 0 R >> >> >>");
    objects.push_back(stream("", calls));
    for (int level = 0; level < levels; ++level) {
        // The form of level 0 is object 5 and refers to 6, and so on. The last form's reference
        // leads past the end of the list, but its body is a square and does not draw F.
        const int next = 5 + level + 1;
        // The page and every level but the last draw `fanOut` forms. With 9 levels of 10, the
        // square of the last form would be painted 10 to the power of 9 times, from a file of only
        // 13 objects.
        const std::string body = level + 1 == levels ? "0 0 1 1 re f" : calls;
        objects.push_back(stream("/Type /XObject /Subtype /Form /BBox [0 0 200 200] /Resources "
                                 "<< /XObject << /F " +
                                     std::to_string(next) + " 0 R >> >>",
                                 body));
    }
    return pwtest::handWrittenPdf(objects);
}

// A page setting an ICC colour space `uses` times whose profile inflates to 4 MB of nothing.
QByteArray iccBomb(int uses) {
    // 4 MiB of zero bytes deflate to very little. Used 2000 times and inflated anew each time,
    // they would come to about 8000 MiB, so the cost lies in the repetition and not in the file's
    // size.
    const std::string profile = pwtest::deflated("", '\0', size_t{4} << 20, "");
    std::string content;
    // The colour space is set again before each square, so each use asks for the profile once
    // more. Three components match the N of 3 that the profile declares.
    for (int i = 0; i < uses; ++i)
        content += "/CS0 cs 0.5 0.5 0.5 sc 0 0 10 10 re f\n";
    return pwtest::handWrittenPdf(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R "
         "/Resources << /ColorSpace << /CS0 [/ICCBased 5 0 R] >> >> >>",
         "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
         "<< /N 3 /Filter /FlateDecode /Length " + std::to_string(profile.size()) +
             " >>\nstream\n" + profile + "\nendstream"});
}

// Wraps a PostScript program in the least that makes it an EPS file with a bounding box of 200 x
// 100. The showpage comes after the program, so what the program painted belongs to the page.
QByteArray eps(const QByteArray& program) {
    return "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 200 100\n%%EndComments\n" + program +
           "\nshowpage\n%%EOF\n";
}

// An SVG document of `content`, with the namespaces references take.
QByteArray svg(const QByteArray& content,
               const QByteArray& size = R"(width="200" height="100")") {
    // All prefixes are declared on the root, so that a reference or an include in the content is
    // well-formed XML and the file is not refused merely for an unknown prefix.
    return R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
           R"(xmlns:xi="http://www.w3.org/2001/XInclude" )" +
           size + ">" + content + "</svg>";
}

// Something harmless to draw. A row that expects exactly one element shows that this square came
// in and that the reference beside it brought nothing.
QByteArray square() {
    return R"(<rect x="10" y="10" width="50" height="50" fill="red"/>)";
}

// Ten entities, each ten of the one before: ten gigabytes of text once expanded.
QByteArray entityBomb() {
    QByteArray entities = R"(<!ENTITY e0 "laughter">)";
    // Each entity names the one before it ten times: e1 holds 10 copies of the word, e2 holds 100,
    // and e10 holds 10 to the power of 10, in a document of about a kilobyte.
    for (int level = 1; level <= 10; ++level)
        entities += "<!ENTITY e" + QByteArray::number(level) + " \"" +
                    ("&e" + QByteArray::number(level - 1) + ";").repeated(10) + "\">";
    return "<?xml version=\"1.0\"?><!DOCTYPE svg [" + entities + "]>" +
           svg(R"(<text x="10" y="20">&e10;</text>)");
}

// Opening and closing tags balance, so only the depth is unusual: 100,000 levels take 7 bytes
// each, a file of some 700 KB.
QByteArray nestedGroups(int depth) {
    return svg(QByteArray("<g>").repeated(depth) + square() + QByteArray("</g>").repeated(depth));
}

// The elements an opened file brought in: those of the group it is imported as.
size_t importedElements(MyDocument& document) {
    // Looks at the first element only: an empty drawing counts 0, a group counts its direct
    // members, and a single element that is no group counts 1.
    if (pw::elementCount(document.database()) == 0)
        return 0;
    const auto* group =
        dynamic_cast<const plDatabaseGroup*>(pw::elementAt(document.database(), 0).get());
    return group ? group->elementsInGroup().size() : 1;
}

// While it lives, the temporary folder of this process (and of the programs it starts) is a
// folder of its own holding one file of someone else's.
class PlantedTemporaryFolder {
public:
    // The folder member is built before TMPDIR is changed, so it lies in the ordinary temporary
    // folder. The old value is saved in the initialiser, before the body overwrites it.
    PlantedTemporaryFolder() : _previous(qgetenv("TMPDIR")) {
        QFile secret(_folder.filePath("someone-elses.txt"));
        secret.open(QIODevice::WriteOnly);
        secret.write("SECRET-BYTES-1234");
        // Set in this process's environment, which the programs it starts inherit; that is how a
        // converter is led to the planted file.
        qputenv("TMPDIR", QFile::encodeName(_folder.path()));
    }
    ~PlantedTemporaryFolder() {
        // A null value means the variable was not set at all, which is different from set but
        // empty, so it is removed again instead of being set to nothing.
        if (_previous.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", _previous);
    }
    QString path() const { return _folder.path(); }
    // What lies there besides the runtime folder Qt makes itself when none is set.
    QStringList entries() const {
        // Hidden files are listed too, so a leftover whose name starts with a dot is noticed.
        QStringList names =
            QDir(_folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        names.removeIf([](const QString& name) { return name.startsWith("runtime-"); });
        return names;
    }

private:
    QTemporaryDir _folder;
    QByteArray _previous;
};

} // namespace

// Hostile files opened as drawings: each ends within its bound, opening with the problem listed
// or refused with a message, reads nothing outside its folder nor from the network, and leaves
// the drawing open meanwhile as it was.
TEST_F(VectorImportDocumentTest, HostileFilesEndWithinTheirBoundsWithAMessage) {
    // A drawing that stays open while the files are opened. It holds one shape, so that there is
    // content that could be changed by mistake.
    auto* drawing = static_cast<MyDocument*>(controller.openUntitledDocument());
    ASSERT_NE(drawing, nullptr);
    pw::appendElement(drawing->database(),
                      plDatabaseShape::shapeCreate(1, {10, 10, 50, 50}, pw::newStyle(),
                                                   std::make_shared<plElementExtra>()));
    // Taken before the first file is opened; after each row the drawing is archived again and must
    // give the same bytes.
    const QByteArray archive = drawing->archivedContents();
    const bool hasGhostscript = !QStandardPaths::findExecutable("gs").isEmpty();
    // Files an SVG may name outside its folder, and a server it may name on the network.
    QTemporaryDir outside;
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(outside.filePath("outside.png")));
    QFile shapes(outside.filePath("shapes.svg"));
    ASSERT_TRUE(shapes.open(QIODevice::WriteOnly));
    shapes.write(svg(R"(<rect id="r" width="90" height="90"/>)"));
    // Closed now, so that the content is on disk before a row names this file.
    shapes.close();
    const QByteArray outsideUrl = QUrl::fromLocalFile(outside.path()).toEncoded();
    // The same folder as a relative path, climbing out with two dots, so that both ways of naming
    // a file elsewhere are tried: as a URL and relative to the SVG.
    const QByteArray upAndOut =
        QFile::encodeName(QDir(folder.path()).relativeFilePath(outside.path()));
    // Answers any request with an empty reply and counts connections. It has to be a live server:
    // without one, an attempt to reach the network would leave no trace.
    pwtest::LoopbackServer server(
        [&](const pwtest::LoopbackRequest&) { return pwtest::LoopbackReply{}; });
    const QByteArray network = server.baseUrl().toEncoded();
    // Declared after `outside`, whose folder would otherwise be created in the planted one and
    // show up among its entries.
    PlantedTemporaryFolder temporary;
    const QString secret = temporary.path() + "/someone-elses.txt";

    const QString tooComplex = "The page is too complex: part of it was not imported.";
    const struct {
        const char* name;
        const char* file;
        QByteArray data;
        bool opens;
        QString message; // in the error window when it opens, else in the alert
        bool needsGhostscript;
        // Left at -1, the count is not checked.
        int elements = -1; // those the opened drawing brought in, where they tell what was read
    } cases[] = {
        {"a page tree that loops", "loop.pdf",
         pwtest::handWrittenPdf(
             {"<< /Type /Catalog /Pages 2 0 R >>",
              "<< /Type /Pages /Kids [3 0 R 2 0 R] /Count 1 >>",
              "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>",
              "<< /Length 25 >>\nstream\n1 0 0 rg 10 10 50 50 re f\nendstream"}),
         true, "The file is damaged: the page was imported from a copy drawn again", false},
        {"forms drawing ten forms a level", "fanout.pdf", formFanOut(9, 10), true, tooComplex,
         false},
        {"a flate-bombed profile used again and again", "icc.pdf", iccBomb(2000), true,
         tooComplex, false},
        {"an EPS reading the temporary folder", "reads.eps",
         eps("/Helvetica findfont 12 scalefont setfont 10 10 moveto (" + QFile::encodeName(secret) +
             ") (r) file 100 string readstring pop show"),
         false, "Impossible to open", true},
        {"an EPS listing the temporary folder", "lists.eps",
         eps("/Helvetica findfont 12 scalefont setfont 10 10 moveto (" +
             QFile::encodeName(temporary.path()) +
             "/*) { (r) file 100 string readstring pop show } 200 string filenameforall "
             "0 0 1 1 rectfill"),
         true, "", true},
        {"an EPS writing into the temporary folder", "writes.eps",
         eps("(planted) (w) .tempfile exch pop dup (written) writestring closefile "
             "0 0 1 1 rectfill"),
         true, "", true},
        {"an SVG of entities ten gigabytes long", "entities.svg", entityBomb(), false,
         "Impossible to open", false},
        {"an SVG of groups 100,000 deep", "deep.svg", nestedGroups(100000), false,
         "Impossible to open", false},
        {"an SVG a billion points square", "huge.svg",
         svg(square(), R"(width="1e9" height="1e9")"), true, "", false, 1},
        {"an SVG using itself", "self.svg", svg(square() + R"(<use id="u" xlink:href="#u"/>)"),
         true, "", false, 1},
        {"two uses using each other", "mutual.svg",
         svg(square() + R"(<g id="a"><use xlink:href="#b"/></g>)"
                        R"(<g id="b"><use xlink:href="#a"/></g>)"),
         true, "", false, 1},
        {"an SVG drawing an image outside its folder", "image.svg",
         svg(square() + R"(<image width="8" height="8" xlink:href=")" + outsideUrl +
             R"(/outside.png"/>)"),
         true, "", false, 1},
        {"an SVG using a shape of a file outside its folder", "use.svg",
         svg(square() + R"(<use xlink:href=")" + upAndOut + R"(/shapes.svg#r"/>)"), true, "",
         false, 1},
        {"an SVG including the text of a file outside its folder", "include.svg",
         svg(square() + R"(<text x="10" y="90"><xi:include parse="text" href=")" +
             QUrl::fromLocalFile(secret).toEncoded() + R"("/></text>)"),
         true, "", false, 1},
        {"an SVG drawing an image from the network", "network.svg",
         svg(square() + R"(<image width="8" height="8" xlink:href=")" + network +
             R"(/picture.png"/>)"),
         true, "", false, 1},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Without ghostscript the EPS rows are passed over, and the rest of the table still runs.
        if (test.needsGhostscript && !hasGhostscript)
            continue;
        alerts.clear();
        errors.clear();
        // Window and lists are shared by the rows, so each one starts with them cleared or hidden.
        KVPDFParserPanels::sharedParserPanels().errorsWindow()->hide();
        QElapsedTimer clock;
        clock.start();
        MyDocument* opened = open(write(test.file, test.data));
        // Ten seconds, stretched by the factor for slow builds. The clock covers writing and
        // opening the file, not the checks after it.
        EXPECT_LT(clock.elapsed(), 10000 * pwtest::BuildSlowdown);
        // The messages show once the new drawing's window is up.
        QCoreApplication::processEvents();
        EXPECT_EQ(opened != nullptr, test.opens) << (errors + alerts).join('\n').toStdString();
        const QString text =
            KVPDFParserPanels::sharedParserPanels().errorsTextView()->toPlainText();
        if (opened) {
            EXPECT_TRUE(text.contains(test.message)) << text.toStdString();
            // The start of the planted file's text. Finding it in the archive would mean that a
            // document had read the file and carried its content into the drawing.
            EXPECT_FALSE(opened->archivedContents().contains("SECRET-BYTES"));
            if (test.elements >= 0) {
                EXPECT_EQ(importedElements(*opened), size_t(test.elements));
            }
            // Closed again, so that the drawings of earlier rows do not stay open through the
            // later ones.
            opened->close();
        } else {
            ASSERT_EQ(alerts.size(), 1) << errors.join('\n').toStdString();
            EXPECT_TRUE(alerts[0].contains(test.message)) << alerts[0].toStdString();
        }
        // Exactly the planted file must remain: nothing added by the document, no working file
        // left over by a conversion, and the planted one not removed.
        EXPECT_EQ(temporary.entries(), QStringList{"someone-elses.txt"})
            << temporary.entries().join(", ").toStdString();
        EXPECT_EQ(drawing->archivedContents(), archive);
    }
    // Gives connections still waiting in the event queue the chance to be counted before the check
    // for none.
    QCoreApplication::processEvents();
    EXPECT_EQ(server.connectionCount(), 0);
}

namespace {

// Names the package that VectorImportDocumentTest.ExportsAKeptFontsDrawing opens and exports
// beside it, as a program of its own.
const char* const KeptFontsPackageVariable = "PW_TEST_KEPT_FONTS_PACKAGE";

// The kept fonts (a drawing's own, from the files it imported) the text of `elements` is set
// in, through groups.
QSet<QString> keptFamiliesOf(const plDatabaseGroup::Members& elements) {
    QSet<QString> families;
    for (const std::shared_ptr<plDatabaseElement>& element : elements) {
        // Text may sit in groups within groups, so a group contributes what its members yield and
        // is not looked at for text of its own.
        if (const auto* group = dynamic_cast<const plDatabaseGroup*>(element.get()))
            families += keptFamiliesOf(group->elementsInGroup());
        else if (element->attribute())
            for (const pf::AttributedString::Run& run :
                 pw::styleFillText(*element->attribute()).runs())
                if (pf::KeptFonts::programOf(run.attributes.fontFamily))
                    families.insert(run.attributes.fontFamily);
    }
    return families;
}

// Gathers the top-level elements, leaving out empty places, and hands them to the overload above,
// which does the descending.
QSet<QString> keptFamiliesOf(const plDatabase& database) {
    plDatabaseGroup::Members elements;
    for (int index = 0; index < pw::elementCount(database); ++index)
        if (std::shared_ptr<plDatabaseElement> element = pw::elementAt(database, index))
            elements.push_back(element);
    return keptFamiliesOf(elements);
}

// The words of three letters or more pdftotext finds on the first page, in compatibility form
// (a ligature as its letters).
QSet<QString> wordsOf(const QString& pdf) {
    // The dash sends the text to standard output. The compatibility form writes a ligature as its
    // letters, so a word matches whether the PDF stores the ligature as one character or spells it
    // out.
    const QString text =
        QString::fromUtf8(
            pwtest::programOutput("pdftotext", {"-l", "1", pdf, "-"}).value_or(QByteArray()))
            .normalized(QString::NormalizationForm_KC);
    QSet<QString> words;
    // Compiled once and kept. Runs of one or two letters are ignored, and the set drops repeats,
    // so what is compared is which words occur, not how often or where.
    static const QRegularExpression word(QStringLiteral("\\p{L}{3,}"));
    for (const QRegularExpressionMatch& match : word.globalMatch(text))
        words.insert(match.captured());
    return words;
}

// The names of the fonts pdffonts lists embedded in the PDF.
QStringList embeddedFontsOf(const QString& pdf) {
    // The first two lines that pdffonts prints are the column headings and a row of dashes; the
    // fonts start at the third.
    const QStringList lines =
        QString::fromUtf8(pwtest::programOutput("pdffonts", {pdf}).value_or(QByteArray()))
            .split('\n', Qt::SkipEmptyParts)
            .mid(2);
    QStringList names;
    for (const QString& line : lines) {
        const QStringList columns = line.split(' ', Qt::SkipEmptyParts);
        // Counted from the end, because a type such as Type 1 or CID TrueType splits into several
        // words. The last five columns are embedded, subset, Unicode map, object number and
        // generation, so the fifth from the end is the embedded one.
        if (columns.size() >= 7 && columns[columns.size() - 5] == QLatin1String("yes"))
            names << columns.front();
    }
    return names;
}

QString texPage() {
    return QString::fromStdString(pwtest::dataPath("import/tex-maths.pdf"));
}

} // namespace

// Run as a program of its own by the test below, where no font was kept before: opens the
// package the variable names and exports its page beside it.
TEST_F(VectorImportDocumentTest, ExportsAKeptFontsDrawing) {
    // Set only by the parent test for its child. In an ordinary run the variable is empty and this
    // test steps aside.
    const QString package = qEnvironmentVariable(KeptFontsPackageVariable);
    if (package.isEmpty())
        GTEST_SKIP() << "the program run by EmbeddedFontsStayWithTheDrawing";
    pw::installTextServices();
    MyDocument* document = open(package);
    ASSERT_NE(document, nullptr) << errors.join('\n').toStdString();
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
    // This process has not opened the original file, so fonts found here can only have come out of
    // the package.
    EXPECT_FALSE(keptFamiliesOf(document->database()).isEmpty());
    // The parent looks for the result under this very name, the package's path with .pdf added;
    // change both together.
    QFile exported(package + ".pdf");
    ASSERT_TRUE(exported.open(QIODevice::WriteOnly));
    exported.write(
        pw::DrawingExporter(document->database(), document->documentProperty()).pagePdfData());
}

// Fonts that no installed font sets alike come in as text in the fonts the file embeds, kept
// with the drawing: saved, opened again by a program that never saw the file and exported,
// every word of the page reads as text, in those fonts, embedded. TeX's Computer Modern as
// pdfTeX embeds it (Type 1) and as ghostscript does (compact CFF), and STIX as ReportLab embeds
// it (TrueType subsets) and as matplotlib does (composite TrueType subsets), and URW's C059
// under another name as cairo embeds it (compact subsets, simple and composite CID-keyed ones).
TEST_F(VectorImportDocumentTest, EmbeddedFontsStayWithTheDrawing) {
    // Has to come before the files are opened; the child installs the services for itself in the
    // same way.
    pw::installTextServices();
    const struct {
        const char* file;
        // The least number of kept fonts expected, not the exact one.
        int families;
    } pages[] = {
        {"import/tex-maths.pdf", 2},
        {"import/tex-maths-dvips.pdf", 2},
        {"import/reportlab-truetype.pdf", 3},
        {"import/matplotlib-truetype42.pdf", 2},
        {"import/cairo-composite-cff.pdf", 2},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.file);
        const QString path = QString::fromStdString(pwtest::dataPath(page.file));
        MyDocument* document = open(path);
        ASSERT_NE(document, nullptr) << errors.join('\n').toStdString();
        const QSet<QString> families = keptFamiliesOf(document->database());
        EXPECT_GE(families.size(), page.families) << QStringList(families.values()).join(", ").toStdString();
        // Named after the source file, so that the five packages and their exports do not
        // overwrite each other in the one folder.
        const QString package = folder.filePath(QFileInfo(path).completeBaseName() + ".plotdoc");
        ASSERT_TRUE(pwtest::succeeded(document->saveToFile(package, MyDocument::documentType())));
        // The fonts are stored in this entry of the package. Checking it first separates a font
        // that was not saved from one that was not read back.
        ASSERT_TRUE(QFileInfo(package + "/Fonts/Kept").isFile());

        QProcessEnvironment environment;
        environment.insert(KeptFontsPackageVariable, package);
        pf::ProcessLimits limits;
        // Five minutes for the child, which opens the package, lays out the text and exports the
        // page.
        limits.timeoutMs = 300000;
        // Runs this same executable, narrowed to the one exporting test. A new process is
        // essential: in this one the fonts are already kept from opening the original, and a
        // package without them would still seem to work.
        const pf::ProcessResult run = pf::ProcessRunner::run(
            QCoreApplication::applicationFilePath(),
            {"--gtest_filter=VectorImportDocumentTest.ExportsAKeptFontsDrawing"}, {}, limits,
            environment);
        // Shows the end of the child's messages, where the failed check is to be found.
        ASSERT_TRUE(run.succeeded()) << run.messages.right(6000).toStdString();

        const QString exported = package + ".pdf";
        // Words of the original that the export lacks. Extra words in the export are not looked
        // at.
        QStringList lost = (wordsOf(path) - wordsOf(exported)).values();
        EXPECT_TRUE(lost.isEmpty()) << lost.join(' ').toStdString();
        const QStringList embedded = embeddedFontsOf(exported);
        for (const QString& family : families) {
            // Only the first word of the family takes part in the match with the embedded font's
            // name.
            const QString base = family.section(' ', 0, 0);
            // Matches a name such as ABCDEF+CMR10, with or without a dash and twelve hexadecimal
            // digits after it. The name is escaped because it may hold characters with a meaning
            // in a pattern, and indexOf needs the pattern to match the whole entry.
            const QRegularExpression subset(".*\\+" + QRegularExpression::escape(base) +
                                            "(-[0-9a-f]{12})?");
            EXPECT_TRUE(embedded.indexOf(subset) >= 0)
                << base.toStdString() << " among " << embedded.join(' ').toStdString();
        }
    }
}

// A fonts entry that is not what this program keeps is refused with a word, and the drawing
// opens, its text in other fonts.
TEST_F(VectorImportDocumentTest, HostileKeptFontsAreRefusedWithAMessage) {
    MyDocument* document = open(texPage());
    ASSERT_NE(document, nullptr) << errors.join('\n').toStdString();
    // Any one of the kept families will do; the tests below change the bytes of its program.
    const QString family = *keptFamiliesOf(document->database()).begin();
    const QByteArray program = *pf::KeptFonts::programOf(family);
    QByteArray tampered = program;
    // Flips a single bit in the middle, so length and beginning stay as they were and only a check
    // of the whole content can notice.
    tampered[tampered.size() / 2] = char(tampered[tampered.size() / 2] ^ 0x20);
    QFile installedFile(QStringLiteral("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1"));
    ASSERT_TRUE(installedFile.open(QIODevice::ReadOnly));
    const QByteArray installed = installedFile.readAll();
    // Keeps the readable header up to eexec and the one character after it, then puts 4000 equal
    // bytes where the encrypted part was. Named as a kept font is named, it gets past the check
    // that stops the first two rows and fails only when it is read.
    const QByteArray unreadable = *pf::KeptFonts::named(
        installed.left(installed.indexOf("eexec") + 6) + QByteArray(4000, '\x5a'), "Unreadable");
    // Wraps a font program as an array of one under the key Fonts, so the three font rows arrive
    // in a well-formed archive and are refused for the font itself; the last row is no archive at
    // all.
    const auto entryOf = [](const QByteArray& program) {
        pf::KeyedArchiver coder;
        coder.encodeValue(pf::ArchiveValue(pf::ArchiveValue::Array{program}), "Fonts");
        return coder.encodedData();
    };
    const struct {
        const char* name;
        QByteArray entry;
        const char* message;
    } cases[] = {
        {"a kept font changed", entryOf(tampered), "it is not a font this program kept"},
        {"an installed font as it is", entryOf(installed), "it is not a font this program kept"},
        {"a well-named program FreeType cannot read", entryOf(unreadable),
         "it is not a readable Type 1 font"},
        {"no archive", QByteArray("not an archive"), "damaged"},
    };
    const QString package = folder.filePath("Hostile fonts.plotdoc");
    // Saved once. Each row then overwrites only the fonts entry, so the rest of the package stays
    // sound and an alert can be put down to that entry.
    ASSERT_TRUE(pwtest::succeeded(document->saveToFile(package, MyDocument::documentType())));
    for (const auto& hostile : cases) {
        SCOPED_TRACE(hostile.name);
        alerts.clear();
        QFile entry(package + "/Fonts/Kept");
        // Truncated, because the entries differ in length and the end of a longer one before would
        // stay behind a shorter one.
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly | QIODevice::Truncate));
        entry.write(hostile.entry);
        // Closed before the package is read, so that the new content is on disk.
        entry.close();
        MyDocument reopened;
        // A bad fonts entry must not fail the reading as a whole: the drawing opens, and the one
        // alert tells what was left out.
        ASSERT_TRUE(pwtest::succeeded(reopened.readFromFile(package, MyDocument::documentType())));
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_TRUE(alerts.front().contains(QLatin1String(hostile.message)))
            << alerts.front().toStdString();
        EXPECT_GT(pw::elementCount(reopened.database()), 0);
    }
}
