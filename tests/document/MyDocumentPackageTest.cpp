// The drawing's package: saved, closed and reopened equal; damaged packages refused whole.
#include "document/MyDocument.h"
#include "document/files/ImportAlerts.h"
#include "document/files/KeptFontsEntry.h"
#include "document/window/plApplicationController.h"

#include "canvas/DrawingExporter.h"

#include "model/style/StyleAccess.h"
#include "model/database/plDatabase.h"
#include "model/elements/plDatabaseShape.h"
#include "model/settings/plDocumentProperty.h"
#include "model/elements/plElementExtra.h"
#include "model/images/KVImage.h"
#include "model/images/TiffFormJob.h"
#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"
#include "platform/document/DocumentController.h"
#include "platform/document/DocumentInteraction.h"
#include "platform/document/PackageReader.h"
#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/KeptFonts.h"
#include "platform/graphics/PdfDocument.h"
#include "platform/services/UserDefaults.h"
#include "tests/support/ResultValue.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs while the program is loaded, before any test asks for the standard defaults. Qt then takes
// its standard folders from a test location, so the user's own settings are not touched. The comma
// expression gives the constant its value.
const bool userDefaultsOfTests = (QStandardPaths::setTestModeEnabled(true), true);

// Records errors; never asks anything.
class RecordingInteraction : public pf::DocumentInteraction {
public:
    // Stores a reference, so the list must outlive the interaction and the controller that owns
    // it.
    explicit RecordingInteraction(QStringList& errors) : _errors(errors) {}
    // Lets a test close an edited drawing without saving it and without a question.
    SaveChoice askToSaveChanges(const pf::Document&) override { return SaveChoice::DontSave; }
    bool askToRevert(const pf::Document&) override { return false; }
    // No path means that the user cancelled, so a save that needs to ask for one does not go on.
    std::optional<QString> chooseSavePath(const pf::Document&, const pf::DocumentType&) override {
        return std::nullopt;
    }
    QStringList chooseFilesToOpen(const std::vector<pf::DocumentType>&) override { return {}; }
    void presentError(const pf::Document*, const QString& message,
                      const QString& reason) override {
        // One entry for each error presented. Tests count the entries to see that a refusal is
        // told once.
        _errors << message + " / " + reason;
    }

private:
    QStringList& _errors;
};

// Makes a new style at each call, so changing one shape's style leaves the others alone.
std::shared_ptr<plAttribute> styleWithFill(pf::Color fill) {
    auto style = pw::newStyle();
    pw::setStyleFillColor(*style, fill);
    return style;
}

class MyDocumentPackageTest : public ::testing::Test {
protected:
    void SetUp() override {
        (void)userDefaultsOfTests;
        // The application's defaults must be in place before the first document is made.
        plApplicationController::initialize(pf::UserDefaults::standardUserDefaults());
        ASSERT_TRUE(folder.isValid());
        path = folder.filePath("Drawing.plotdoc");
        // The controller makes and opens documents of registered types, and this is the one
        // registered here. That is also why the casts in drawing() and reopen() hold.
        controller.registerDocumentType(MyDocument::documentType());
    }

    // A new document with two shapes and settings changed from their defaults.
    MyDocument* drawing() {
        auto* document = static_cast<MyDocument*>(controller.openUntitledDocument());
        auto extra = std::make_shared<plElementExtra>();
        document->database().appendDbElement(plDatabaseShape::shapeCreate(
            plDatabaseShape::ShapeRectangle, {100, 100, 200, 150}, styleWithFill({1, 0, 0, 1}),
            extra));
        document->database().appendDbElement(plDatabaseShape::shapeCreate(
            plDatabaseShape::ShapeOval, {320, 400, 120, 80}, styleWithFill({0, 0, 1, 1}), extra));
        // The width and height below belong to a page of custom size, so the page becomes 500 x
        // 700 points.
        document->documentProperty().setCustomDocumentSize(true);
        document->documentProperty().setDocumentWidth(500);
        document->documentProperty().setDocumentHeight(700);
        // Lets work queued by the changes above finish, so a test starts from a drawing at rest.
        QCoreApplication::processEvents();
        return document;
    }

    // Gives null when the package is refused, and the reason is then in errors.
    MyDocument* reopen() {
        return static_cast<MyDocument*>(controller.openDocument(path));
    }

    QByteArray savedArchive() const {
        QFile file(path + "/Plotwright");
        // A missing entry gives an empty array. Tests that compare with it first check that the
        // saved archive is not empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The page as the preview draws it, in pixels.
    static QImage pagePixels(MyDocument& document) {
        // A preview that fails becomes empty data, which gives a null image. Callers check for
        // that before comparing, as two null images would count as equal.
        return pagePixels(document.previewPdf().valueOr(QByteArray()));
    }

    // The first page of `data` as poppler draws it at 72 dpi.
    static QImage pagePixels(const QByteArray& data) {
        auto pdf = pf::PdfDocument::fromData(data).valueOr(nullptr);
        if (!pdf)
            return {};
        const pf::Size size = *pdf->pageSize(0);
        pf::BitmapSurface surface(int(size.width), int(size.height));
        pdf->drawPage(0, surface.context());
        // The surface ends with this function, so the image is copied to have pixels of its own.
        return surface.image().qImage().copy();
    }

    // Writes a package by hand: `archive` as its "Plotwright" entry unless null.
    void writePackage(const QByteArray& archive) {
        QDir().mkpath(path);
        // A null array leaves an empty package folder, while an array that is merely empty would
        // still write an entry.
        if (archive.isNull())
            return;
        QFile file(path + "/Plotwright");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(archive);
    }

    QTemporaryDir folder;
    QString path;
    // Declared before the controller, whose interaction writes to it, so it is destroyed after the
    // controller.
    QStringList errors;
    pf::DocumentController controller{std::make_unique<RecordingInteraction>(errors)};
};

TEST_F(MyDocumentPackageTest, SavedClosedAndReopenedGivesTheSameArchive) {
    MyDocument* document = drawing();
    ASSERT_TRUE(pwtest::succeeded(document->saveToFile(path, MyDocument::documentType())));
    const QByteArray saved = savedArchive();
    ASSERT_FALSE(saved.isEmpty());
    const QImage drawn = pagePixels(*document);
    ASSERT_FALSE(drawn.isNull());
    // Encoding the same drawing again must give the same bytes. The comparisons after reopening
    // rely on this.
    EXPECT_EQ(saved, document->archivedContents());
    // A seed for the unarchiver's fuzzer.
    QFile seed(QString::fromStdString(pwtest::outputPath("keyed_document_package")));
    if (seed.open(QIODevice::WriteOnly))
        seed.write(saved);
    // Closed first, so that what follows comes from the package and not from a document still
    // open.
    document->close();

    MyDocument* reopened = reopen();
    ASSERT_NE(reopened, nullptr) << errors.join('\n').toStdString();
    EXPECT_EQ(reopened->archivedContents(), saved) << "byte-equal after the round trip";
    EXPECT_EQ(pagePixels(*reopened), drawn) << "the same pixels";
    EXPECT_EQ(reopened->database().count(), 2u);
    EXPECT_EQ(reopened->documentProperty().documentRect().size, pf::Size(500, 700));
    // Reading the package fills the database and the settings, and none of this may count as an
    // edit.
    EXPECT_FALSE(reopened->isDocumentEdited());
    EXPECT_EQ(reopened->fileName(), QFileInfo(path).absoluteFilePath());

    // Saved again, the package keeps both entries.
    ASSERT_TRUE(pwtest::succeeded(reopened->saveToFile(path, MyDocument::documentType())));
    EXPECT_EQ(savedArchive(), saved);
    EXPECT_TRUE(QFileInfo(path + "/QuickLook/Preview.pdf").isFile());
    // Its text is in installed fonts: no fonts are kept, and a program that knows no such
    // entry may still save over the package.
    EXPECT_FALSE(QFileInfo::exists(path + "/Fonts"));
}

TEST_F(MyDocumentPackageTest, AnUnchangedDrawingKeepsItsPreviewAndAChangedOneIsDrawnAgain) {
    const pf::DocumentType type = MyDocument::documentType();
    const auto contents = [](const QString& file) {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    };
    MyDocument* document = drawing();
    ASSERT_TRUE(pwtest::succeeded(document->saveToFile(path, type)));
    document->close();
    // A preview the program never draws: it stays only as long as the drawing it came with.
    const QByteArray marker = "%PDF-1.4 kept as it was read";
    {
        QFile preview(path + "/QuickLook/Preview.pdf");
        // Written past the program into the finished package, as a mark that no drawing code would
        // produce.
        ASSERT_TRUE(preview.open(QIODevice::WriteOnly | QIODevice::Truncate));
        preview.write(marker);
    }
    MyDocument* reopened = reopen();
    ASSERT_NE(reopened, nullptr) << errors.join('\n').toStdString();
    // Saving under another name must carry the preview along from what was read, since the new
    // package has none of its own yet.
    const QString copy = folder.filePath("Copy.plotdoc");
    ASSERT_TRUE(pwtest::succeeded(reopened->saveToFile(copy, type)));
    EXPECT_EQ(contents(copy + "/QuickLook/Preview.pdf"), marker);
    EXPECT_EQ(contents(copy + "/Plotwright"), savedArchive());

    // The width is changed without marking the document edited. The save must notice it from the
    // archive's contents, or the copy would keep the mark.
    reopened->documentProperty().setDocumentWidth(400);
    ASSERT_TRUE(pwtest::succeeded(reopened->saveToFile(copy, type)));
    const QByteArray drawn = contents(copy + "/QuickLook/Preview.pdf");
    auto pdf = pf::PdfDocument::fromData(drawn).valueOr(nullptr);
    ASSERT_TRUE(pdf) << "a changed drawing is drawn again";
    EXPECT_NEAR(pdf->pageSize(0)->width, 400, 1);
    // Nothing has changed since the last save, so the preview just drawn is now the one that is
    // kept.
    ASSERT_TRUE(pwtest::succeeded(reopened->saveToFile(copy, type)));
    EXPECT_EQ(contents(copy + "/QuickLook/Preview.pdf"), drawn);

    // Marked edited, a save draws the preview while it encodes, and still keeps the last one
    // when the archive came out the same.
    reopened->updateChangeCount(pf::Document::Change::Done);
    ASSERT_TRUE(pwtest::succeeded(reopened->saveToFile(copy, type)));
    EXPECT_EQ(contents(copy + "/QuickLook/Preview.pdf"), drawn);
    // This time the archive really differs, so the preview drawn beside it must replace the kept
    // one: the page is 300 wide and no longer 400.
    reopened->documentProperty().setDocumentWidth(300);
    reopened->updateChangeCount(pf::Document::Change::Done);
    ASSERT_TRUE(pwtest::succeeded(reopened->saveToFile(copy, type)));
    pdf = pf::PdfDocument::fromData(contents(copy + "/QuickLook/Preview.pdf")).valueOr(nullptr);
    ASSERT_TRUE(pdf);
    EXPECT_NEAR(pdf->pageSize(0)->width, 300, 1);
    EXPECT_EQ(contents(copy + "/Plotwright"), reopened->archivedContents());
}

// The preview is not the drawing: a damaged one is skipped on opening and made again at the
// next save. Opening also clears what a killed save left beside the package.
TEST_F(MyDocumentPackageTest, ADamagedPreviewOpensAndTheNextSaveWritesANewOne) {
    MyDocument* document = drawing();
    ASSERT_TRUE(pwtest::succeeded(document->saveToFile(path, MyDocument::documentType())));
    const QByteArray saved = savedArchive();
    document->close();
    const QString preview = path + "/QuickLook/Preview.pdf";
    // Has the form of the folder a save works in: hidden, beside the package, and named after it.
    const QString leftover = folder.filePath(".Drawing.plotdoc.saving-1x2y");
    // One way to spoil the preview. An ASSERT inside the function leaves that function alone, so
    // the checks in the loop still run after it.
    const struct {
        const char* name;
        std::function<void()> spoil;
    } damages[] = {
        {"oversized",
         [&] {
             QFile file(preview);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             // One byte more than 64 MB. The file has a length but takes hardly any disk space.
             ASSERT_TRUE(file.resize((qint64(64) << 20) + 1)); // sparse
         }},
        {"a FIFO",
         [&] {
             QFile::remove(preview);
             // Opening a FIFO for reading waits until someone writes to it, so a reader that does
             // not look at the file type first would hang here.
             ASSERT_EQ(mkfifo(QFile::encodeName(preview).constData(), 0600), 0);
         }},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        // The second round spoils the sound preview that the first round's save wrote.
        damage.spoil();
        // Made again in every round, because opening the package is expected to remove it.
        QDir().mkpath(leftover + "/QuickLook");
        QFile::copy(path + "/Plotwright", leftover + "/Plotwright");

        errors.clear();
        MyDocument* reopened = reopen();
        ASSERT_NE(reopened, nullptr) << errors.join('\n').toStdString();
        // The drawing comes through whole, although its preview could not be used.
        EXPECT_EQ(reopened->archivedContents(), saved);
        EXPECT_FALSE(QFileInfo::exists(leftover));
        ASSERT_TRUE(pwtest::succeeded(reopened->saveToFile(path, MyDocument::documentType())));
        // A regular file again: the save must replace the FIFO and not write into it.
        EXPECT_TRUE(QFileInfo(preview).isFile());
        QFile written(preview);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(pf::PdfDocument::fromData(written.readAll()).valueOr(nullptr));
        reopened->close();
    }
}

TEST_F(MyDocumentPackageTest, ThePreviewIsOnePageOfThePageSizeShowingTheDrawing) {
    MyDocument* document = drawing();
    ASSERT_TRUE(pwtest::succeeded(document->saveToFile(path, MyDocument::documentType())));
    QFile file(path + "/QuickLook/Preview.pdf");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    auto pdf = pf::PdfDocument::fromData(file.readAll()).valueOr(nullptr);
    ASSERT_TRUE(pdf);
    ASSERT_EQ(pdf->pageCount(), 1);
    // The size is optional, so it is checked before the lines below use it.
    ASSERT_TRUE(pdf->pageSize(0));
    EXPECT_NEAR(pdf->pageSize(0)->width, 500, 1);
    EXPECT_NEAR(pdf->pageSize(0)->height, 700, 1);
    pf::BitmapSurface surface(500, 700);
    ASSERT_TRUE(pdf->drawPage(0, surface.context()));
    surface.image().qImage().save(QString::fromStdString(pwtest::outputPath("package_preview.png")));
    // Document space is y-down from the page's top-left; pixelAt counts from the top left.
    EXPECT_EQ(surface.pixelAt(200, 175), 0xffff0000u) << "the rectangle's centre";
    EXPECT_EQ(surface.pixelAt(380, 440), 0xff0000ffu) << "the oval's centre";
    // Nothing is drawn near the corner, so it may be transparent or white, depending on whether
    // the page paints a background.
    const uint32_t corner = surface.pixelAt(20, 20);
    EXPECT_TRUE(corner == 0u || corner == 0xffffffffu) << "no desk, grid or guides";
}

// The preview a save writes shows the page the exporter draws, its picture as a picture,
// whichever way the save comes to it: written on a worker beside the archive after
// an edit, or kept from the last save, byte for byte the one drawn.
TEST_F(MyDocumentPackageTest, ThePreviewSavedIsThePagePdfOfShapesTextAndAPicture) {
    MyDocument* document = drawing();
    pf::TextAttributes font;
    font.fontFamily = QStringLiteral("DejaVu Sans");
    font.fontSize = 18;
    // The first shape loses its plain fill and shows green words, so the preview has to carry
    // text.
    const std::shared_ptr<plAttribute> text = styleWithFill({0, 1, 0, 1});
    pw::setStyleHasFillText(*text, true);
    pw::setStyleFillText(*text, pf::AttributedString(QStringLiteral("Preview words"), font));
    document->database().getElement(0)->setAttribute(text);
    QImage picture(40, 30, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 6, y * 8, 128));
    const std::shared_ptr<plAttribute> photo = styleWithFill({1, 1, 1, 1});
    pw::setStyleFillImage(*photo, KVImage::imageWithNSImage(pf::Image(picture, 72.0)));
    pw::setStyleFillMode(*photo, pw::StyleCode::FillImage);
    document->database().getElement(1)->setAttribute(photo);
    QCoreApplication::processEvents();

    // The reference is drawn straight by the exporter, independent of any save.
    const QImage page = pagePixels(
        pw::DrawingExporter(document->database(), document->documentProperty()).pagePdfData());
    ASSERT_FALSE(page.isNull());
    const auto savedPreview = [&] {
        QFile file(path + "/QuickLook/Preview.pdf");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QByteArray edited;
    // The first pass saves a changed drawing, which draws the preview. The second saves it
    // untouched, which keeps the one before.
    for (const char* save : {"edited", "unchanged"}) {
        SCOPED_TRACE(save);
        ASSERT_TRUE(pwtest::succeeded(document->saveToFile(path, MyDocument::documentType())));
        const QByteArray preview = savedPreview();
        // The picture is in the PDF as an image object and has not been turned into drawn shapes.
        EXPECT_TRUE(preview.contains("/Subtype /Image"));
        EXPECT_EQ(pagePixels(preview), page);
        // The first pass supplies the bytes the second is compared with. Equal pixels would not be
        // enough, as the kept preview must be the same file.
        if (edited.isEmpty())
            edited = preview;
        else
            EXPECT_EQ(preview, edited);
    }
}

TEST_F(MyDocumentPackageTest, TheTypeNameIsComparedInAnyCase) {
    MyDocument* document = drawing();
    const QByteArray archive = document->archivedContents();
    pf::FileWrapper wrapper = pf::FileWrapper::directory();
    wrapper.addRegularFile("Plotwright", archive);
    // The same document reads the wrapper several times, so reading into one that already has
    // contents is covered as well.
    MyDocument other;
    QString error;
    EXPECT_TRUE(other.readFromFileWrapper(wrapper, "plotwrightdocument", &error));
    EXPECT_TRUE(other.readFromFileWrapper(wrapper, "PLOTWRIGHTDocument", &error));
    EXPECT_FALSE(other.readFromFileWrapper(wrapper, "pdf", &error));
}

// Each damaged package is refused with a message, and a document that reads it keeps its own
// drawing.
TEST_F(MyDocumentPackageTest, HostilePackagesAreRefusedWholeWithAMessage) {
    MyDocument* source = drawing();
    const QByteArray archive = source->archivedContents();
    // A well-formed archive with the settings but no "Database" key, so the refusal has to come
    // from the missing root and not from the decoding.
    pf::KeyedArchiver settingsOnly;
    // The shared pointer is built from an empty owner and a plain address, so it points to the
    // settings without owning them. The encoder can take it and nothing is deleted afterwards, but
    // the source document must live longer than the pointer.
    settingsOnly.encodeObject(
        std::shared_ptr<const pf::Coding>(std::shared_ptr<void>(), &source->documentProperty()),
        "DocumentProperty");
    // Both keys are present but their objects have changed places, so each decodes well and has
    // the wrong class.
    pf::KeyedArchiver swapped;
    swapped.encodeObject(
        std::shared_ptr<const pf::Coding>(std::shared_ptr<void>(), &source->database()),
        "DocumentProperty");
    swapped.encodeObject(
        std::shared_ptr<const pf::Coding>(std::shared_ptr<void>(), &source->documentProperty()),
        "Database");
    struct Case {
        const char* name;
        QByteArray archive; // null: no entry at all
    };
    const Case cases[] = {
        {"no Plotwright entry", QByteArray()},
        {"a truncated archive", archive.left(archive.size() / 2)},
        {"not an archive", QByteArray("hello")},
        {"a missing root key", settingsOnly.encodedData()},
        {"an archive of the wrong class", swapped.encodedData()},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // Each case begins without a package, otherwise the case with no entry would find an
        // earlier one.
        QDir(path).removeRecursively();
        writePackage(item.archive);
        MyDocument target;
        // One shape of its own, so that a read that fails halfway would show as a changed count or
        // a new database.
        target.database().appendDbElement(plDatabaseShape::shapeCreate(
            1, {0, 0, 10, 10}, styleWithFill({0, 1, 0, 1}), std::make_shared<plElementExtra>()));
        // The address is kept because a refused read may not exchange the database for another,
        // not even for one with equal contents.
        plDatabase* before = &target.database();
        const pf::Result<void> read = target.readFromFile(path, MyDocument::documentType());
        ASSERT_FALSE(read);
        EXPECT_FALSE(read.error().isEmpty());
        EXPECT_EQ(&target.database(), before) << "the document keeps its drawing";
        EXPECT_EQ(target.database().count(), 1u);
        errors.clear();
        // The same package through the controller: no document comes back, and the user is told
        // once.
        EXPECT_EQ(reopen(), nullptr);
        EXPECT_EQ(errors.size(), 1);
    }
}

TEST_F(MyDocumentPackageTest, SymlinkedAndHugeEntriesAreRefused) {
    MyDocument* source = drawing();
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath("archive");
    {
        QFile file(outside);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The link's target is a sound archive, so only the link itself can be the reason for the
        // refusal.
        file.write(source->archivedContents());
    }
    QDir().mkpath(path);
    ASSERT_EQ(::symlink(outside.toLocal8Bit().constData(),
                        (path + "/Plotwright").toLocal8Bit().constData()),
              0);
    MyDocument target;
    pf::Result<void> read = target.readFromFile(path, MyDocument::documentType());
    ASSERT_FALSE(read);
    // The message names the entry, so the user learns which part of the package was refused.
    EXPECT_TRUE(read.error().contains("Plotwright")) << read.error().toStdString();

    // Removes the link first. Otherwise the huge file would be written through it, onto the
    // archive outside.
    QDir(path).removeRecursively();
    writePackage(QByteArray());
    {
        QFile file(path + "/Plotwright");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte more than 256 MB, so the size has to be checked before the entry is read into
        // memory.
        ASSERT_TRUE(file.resize((qint64(256) << 20) + 1)); // sparse
    }
    read = target.readFromFile(path, MyDocument::documentType());
    ASSERT_FALSE(read);
    EXPECT_FALSE(read.error().isEmpty());

    // The kept fonts' entry is read under the same rules.
    QDir(path).removeRecursively();
    // The archive is sound this time, so the refusal can only come from the fonts entry that is
    // added next.
    writePackage(source->archivedContents());
    QDir().mkpath(path + "/Fonts");
    ASSERT_EQ(::symlink(outside.toLocal8Bit().constData(),
                        (path + "/Fonts/Kept").toLocal8Bit().constData()),
              0);
    read = target.readFromFile(path, MyDocument::documentType());
    ASSERT_FALSE(read);
    EXPECT_TRUE(read.error().contains("Fonts/Kept")) << read.error().toStdString();
}

} // namespace

// A photo filling a shape that was duplicated is one picture: stored once, and still one after
// every reopening and save, whichever shape's style holds it.
TEST_F(MyDocumentPackageTest, ASharedPictureStaysSharedThroughOpenAndSave) {
    MyDocument* document = drawing();
    // Noise, so that the picture's stored form is far larger than everything else.
    QImage noise(300, 300, QImage::Format_ARGB32_Premultiplied);
    // A fixed seed gives the same noise in every run, so the sizes compared below are repeatable.
    std::mt19937 random(86);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb(int(random() % 256), int(random() % 256), 0));
    const std::shared_ptr<plAttribute> photo = styleWithFill({1, 1, 1, 1});
    pw::setStyleFillImage(*photo, KVImage::imageWithNSImage(pf::Image(noise, 72.0)));
    pw::setStyleFillMode(*photo, pw::StyleCode::FillImage);
    document->database().getElement(0)->setAttribute(photo);
    // The copy is appended as element 2 and must use the same picture as element 0.
    document->setSelectedElements({0});
    document->duplicate();
    QCoreApplication::processEvents();
    const qsizetype pictureBytes =
        pw::styleFillImage(*document->database().getElement(0)->attribute())->imageData().size();
    ASSERT_GT(pictureBytes, 100000);

    // Gives the stored bytes of the picture in an element's style, so two elements can be compared
    // by where these bytes lie in memory.
    const auto pictureOf = [](MyDocument& drawing, unsigned index) {
        return pw::styleFillImage(*drawing.database().getElement(index)->attribute())->imageData();
    };
    ASSERT_TRUE(pwtest::succeeded(document->saveToFile(path, MyDocument::documentType())));
    const qsizetype firstSave = savedArchive().size();
    // Two stored copies would need at least twice the picture's bytes, so a smaller archive proves
    // that there is one.
    EXPECT_LT(firstSave, 2 * pictureBytes) << "the picture is stored once";
    document->close();
    // Two rounds are needed: if opening split the picture in two, the save after it would store
    // both, and the following round would read them as separate pictures.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        MyDocument* reopened = reopen();
        ASSERT_NE(reopened, nullptr) << errors.join('\n').toStdString();
        ASSERT_EQ(reopened->database().count(), 3u);
        // Compares addresses and not contents, since two equal copies would also have the same
        // contents.
        EXPECT_EQ(pictureOf(*reopened, 0).constData(), pictureOf(*reopened, 2).constData())
            << "one picture's bytes";
        ASSERT_TRUE(pwtest::succeeded(reopened->saveToFile(path, MyDocument::documentType())));
        EXPECT_EQ(savedArchive().size(), firstSave);
        reopened->close();
    }
}

namespace {

// What an encoder out of memory gives.
TiffFormJob::Form failedForm(const QImage&) {
    // Only the error text is filled in, with no bytes beside it. This text has to reach the user
    // through the failed save.
    return {{}, QStringLiteral("The picture's TIFF form could not be made: out of memory"), {}};
}

} // namespace

// A picture whose stored form could not be made is never stored empty, to reopen as a crossed
// box: the save fails with the reason and the file saved before stays as it was.
TEST_F(MyDocumentPackageTest, APictureThatCannotBeStoredFailsTheSaveWithItsReason) {
    MyDocument* document = drawing();
    // A good save comes first, so there is a file that the failing one could damage.
    ASSERT_TRUE(pwtest::succeeded(document->saveToFile(path, MyDocument::documentType())));
    const QByteArray saved = savedArchive();
    QImage bitmap(40, 30, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(qRgba(20, 40, 60, 128));
    // The maker is exchanged for the whole program, so it is put back as soon as the picture
    // exists. The failure stays with this picture, which is why the later save still fails with
    // the normal maker in place.
    TiffFormJob::replaceMaker(&failedForm);
    const std::shared_ptr<KVImage> picture = KVImage::imageWithNSImage(pf::Image(bitmap));
    TiffFormJob::replaceMaker(nullptr);
    ASSERT_TRUE(picture);
    // Losing the stored form does not touch the pixels in memory, so the picture can still be
    // shown on the page.
    EXPECT_TRUE(picture->hasRaster()) << "it still draws";
    const std::shared_ptr<plAttribute> photo = styleWithFill({1, 1, 1, 1});
    pw::setStyleFillImage(*photo, picture);
    pw::setStyleFillMode(*photo, pw::StyleCode::FillImage);
    document->database().getElement(0)->setAttribute(photo);
    // Marks the drawing edited, since the style was set directly on the element.
    document->updateChangeCount(pf::Document::Change::Done);

    const pf::Result<void> refused = document->saveToFile(path, MyDocument::documentType());
    ASSERT_FALSE(refused);
    // The message must say both what happened and why: the save's own words and the maker's
    // reason.
    EXPECT_TRUE(refused.error().contains("could not be saved")) << refused.error().toStdString();
    EXPECT_TRUE(refused.error().contains("out of memory")) << refused.error().toStdString();
    // Byte for byte the earlier archive, so the failing save did not begin to replace it.
    EXPECT_EQ(savedArchive(), saved);
}

// A drawing that keeps more fonts than its package's fonts entry holds is saved with those that
// fit, and the user is told which were left out, as their text will open in other fonts.
TEST_F(MyDocumentPackageTest, KeptFontsPastWhatThePackageHoldsAreLeftOutWithAWord) {
    QFile installed(QStringLiteral("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1"));
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly)) << "fonts-urw-base35 is installed";
    QByteArray padded = installed.readAll();
    // A comment of 13 MB: four such fonts fit the entry, a fifth does not.
    padded.insert(padded.indexOf('\n') + 1, '%' + QByteArray(13 << 20, 'x') + '\n');
    // The padding went in after the first line, which identifies the font file and has to stay
    // first. Four fonts take about 52 MB and a fifth would make 65, more than the 63 MB named in
    // the message.
    MyDocument* document = drawing();
    QStringList families;
    for (const char* base : {"PaddedA", "PaddedB", "PaddedC", "PaddedD", "PaddedE"}) {
        // Every copy gets a name of its own, so the five count as different fonts although their
        // outlines are the same. If the renaming fails, the empty data makes keep() report an
        // error.
        const pf::KeptFonts::Kept kept =
            pf::KeptFonts::keep(pf::KeptFonts::named(padded, base).value_or(QByteArray()));
        ASSERT_FALSE(kept.family.isEmpty()) << kept.error.toStdString();
        families << kept.family;
        pf::TextAttributes attributes;
        attributes.fontFamily = kept.family;
        auto style = pw::newStyle();
        pw::setStyleHasFillText(*style, true);
        pw::setStyleFillText(*style, pf::AttributedString(QStringLiteral("Kept"), attributes));
        // Each font is used by the text of one shape, so the drawing needs all five.
        document->database().appendDbElement(plDatabaseShape::shapeCreate(
            plDatabaseShape::ShapeRectangle, {10, 10, 100, 40}, style, nullptr));
    }
    QStringList told;
    pw::ImportAlerts::setAlert([&told](const QString&, const QString& message) { told << message; });
    const pf::Result<void> saved = document->saveToFile(path, MyDocument::documentType());
    // Cleared before the first ASSERT, which could leave the test while the handler still refers
    // to the local list.
    pw::ImportAlerts::setAlert({});
    ASSERT_TRUE(pwtest::succeeded(saved));
    ASSERT_EQ(told.size(), 1) << told.join('\n').toStdString();
    families.sort();
    // The font left out is the last one by name, so which text changes its font does not depend on
    // chance.
    EXPECT_TRUE(told.front().contains(families.back())) << told.front().toStdString();
    EXPECT_TRUE(told.front().contains("63 MB")) << told.front().toStdString();
    QFile entry(path + "/Fonts/Kept");
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_LE(entry.size(), pw::KeptFontsEntry::MaxSize);
    pf::KeyedUnarchiver coder(entry.readAll());
    const pf::ArchiveValue fonts = coder.decodeValueForKey("Fonts");
    // The value may be of another kind, in which case get gives null. This is checked before the
    // size is read through it.
    ASSERT_TRUE(fonts.get<pf::ArchiveValue::Array>());
    EXPECT_EQ(fonts.get<pf::ArchiveValue::Array>()->size(), 4u);
}
