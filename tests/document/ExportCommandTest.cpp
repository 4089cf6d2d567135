// The Export command: every type written and read back, extensions, CMYK, TIFF compression,
// the selection choice, the options kept, a killed export, and the sheet itself.
#include "document/files/ExportCommand.h"

#include "tests/document/OutputFixture.h"
#include "platform/commands/Mnemonics.h"
#include "tests/support/KilledRun.h"
#include "tests/support/TestSupport.h"

#include "document/window/plDocumentWindow.h"
#include "platform/graphics/PdfDocument.h"
#include "platform/services/ProcessRunner.h"
#include "model/settings/plDocumentProperty.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QImageReader>
#include <QThread>
#include <QStackedWidget>

#include <tiffio.h>

#include <atomic>


namespace {

using pwtest::OutputTest;

// Drives the export command over the fixture's small drawing and judges it by the files it leaves.
// Tests set the shared options, end the sheet with a path instead of clicking through it, then
// read the result back with Qt, libtiff, the PDF reader or poppler's tools. A change to the
// document's colour space or selection is followed by prepareOptions before the next export. The
// killed export needs a second process, which runs a test of this same program.
class ExportCommandTest : public OutputTest {
protected:
    // Builds a new command on the same document and options at every call, so settings made
    // between calls reach the next export. Messages given to the alert handler collect in
    // `alerts`, where a test can check that none came.
    pw::ExportCommand command() {
        pw::ExportCommand command(document->myDocument(), options.get());
        command.setAlert([this](const QString&, const QString& message) { alerts << message; });
        return command;
    }
    // Exports through the sheet's end with `type` chosen; the path actually written.
    QString exportAs(const QString& type, const QString& name) {
        options->setExportType(type);
        command().exportImagePanelDidEnd(path(name), true);
        // The path is asked for after the export, with the options as the export left them, so the
        // extension matches the type in force by then.
        return options->pathWithAllowedExtension(path(name));
    }
    QStringList alerts;
};

// Answers an empty array both for an empty file and for one that can't be opened, so callers
// compare with content that an empty result can't match.
QByteArray contents(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(ExportCommandTest, EveryTypeIsWrittenAndReadsBack) {
    // 144 dpi is two pixels per point, so the 200 by 100 point page must give 400 by 200 pixels.
    options->setResolution(144.0f);
    // The types come from the view's own list, so one added there is tested here too. Unless it
    // gets a branch of its own, Qt must be able to read it.
    for (const ImageExportView::ExportImageType& type : ImageExportView::allImageTypes()) {
        SCOPED_TRACE(type.uti.toStdString());
        const QString written = exportAs(type.uti, "drawing");
        ASSERT_TRUE(QFile::exists(written)) << written.toStdString();
        if (type.uti == "com.adobe.pdf") {
            const auto pdf = pf::PdfDocument::fromData(contents(written)).valueOr(nullptr);
            ASSERT_TRUE(pdf);
            EXPECT_EQ(pdf->pageCount(), 1);
            // The PDF page stays in points, whatever the resolution.
            EXPECT_EQ(pdf->pageSize(0), pf::Size(200, 100));
        } else if (type.uti == "com.adobe.encapsulated-postscript") {
            EXPECT_TRUE(contents(written).contains("%%BoundingBox: 0 0 200 100"));
        } else {
            QImageReader reader(written);
            const QImage image = reader.read();
            ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
            EXPECT_EQ(image.size(), QSize(400, 200)) << "page x dpi / 72";
            if (type.uti == "public.tiff" || type.uti == "public.png" ||
                type.uti == "public.jpeg") {
                // Qt holds whole dots per metre: 144 dpi is 5669.3, kept as 5669, which gives back
                // 143.99. Hence the tolerance.
                EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, 144.0, 0.1) << "resolution stored";
            }
        }
    }
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join("; ").toStdString();
}

TEST_F(ExportCommandTest, ChosenNamesGetTheTypesExtension) {
    const struct {
        const char* type;
        const char* chosen;
        const char* written;
    } cases[] = {
        {"public.jpeg", "a", "a.jpg"},
        {"public.jpeg", "b.jpeg", "b.jpeg"},
        {"public.jpeg", "c.jpe", "c.jpe"},
        {"com.adobe.encapsulated-postscript", "d", "d.eps"},
        // The typed extension of another type on offer picks that type.
        {"public.png", "e.pdf", "e.pdf"},
        {"com.adobe.pdf", "f.JPG", "f.JPG"},
        {"public.png", "g.ps", "g.ps.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        // Set anew for each case, because a typed extension can pick another type than the one
        // chosen.
        options->setExportType(c.type);
        // Ends the sheet directly and not through exportAs, so the names in the table are checked
        // as written and not against the options' own answer.
        command().exportImagePanelDidEnd(path(c.chosen), true);
        EXPECT_TRUE(QFile::exists(path(c.written)));
    }
    // The name alone doesn't show which format was written, so the content is looked at as well.
    EXPECT_TRUE(contents(path("e.pdf")).startsWith("%PDF"));
    EXPECT_EQ(QImageReader(path("f.JPG")).format(), "jpeg");
    EXPECT_FALSE(QFile::exists(path("e.pdf.png")));
    // False stands for a cancelled sheet: no file may appear under the name an accepted one would
    // have used.
    command().exportImagePanelDidEnd(path("cancelled"), false);
    EXPECT_FALSE(QFile::exists(options->pathWithAllowedExtension(path("cancelled"))));
}

TEST_F(ExportCommandTest, CmykDocumentsChoosingJpegWriteTiffWithTheChosenCompression) {
    document->documentProperty().setColorSpace(plDocumentProperty::ColorSpaceCMYK);
    command().prepareOptions();
    options->setResolution(72.0f);
    // Each pair is the view's choice and the code the TIFF tag must then hold: 32773 is PackBits,
    // 1 is uncompressed, 5 is LZW.
    for (const auto& [choice, code] : {std::pair{2, 32773}, {0, 1}, {1, 5}}) {
        SCOPED_TRACE(choice);
        options->setTiffCompression(choice);
        const QString written = exportAs("public.jpeg", QString("cmyk%1").arg(choice));
        EXPECT_TRUE(written.endsWith(".tiff"));
        // The deleter closes the file on every way out of the loop body, and is not called if
        // opening gave null.
        std::unique_ptr<TIFF, decltype(&TIFFClose)> tiff(
            TIFFOpen(written.toLocal8Bit().constData(), "r"), &TIFFClose);
        ASSERT_TRUE(tiff);
        uint16_t compression = 0, samples = 0;
        TIFFGetField(tiff.get(), TIFFTAG_COMPRESSION, &compression);
        TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
        EXPECT_EQ(compression, code);
        // Four inks and one alpha channel make five samples.
        EXPECT_EQ(samples, 5) << "CMYK with alpha";
    }
}

// A document taken to a CMYK profile and back to RGB exports the colours as chosen again at
// once, not as the CMYK profile proofed them.
TEST_F(ExportCommandTest, BackFromCmykExportsShowTheChosenColoursAgain) {
    // At 72 dpi a pixel is a point, so (30, 30) is the same spot in the PNG and in the drawn PDF.
    options->setResolution(72.0f);
    options->setTransparent(false);
    const QImage before(exportAs("public.png", "before"));
    ASSERT_EQ(before.pixelColor(30, 30), QColor(255, 0, 0));
    plDocumentProperty& settings = document->documentProperty();
    // Exports a PDF and lets poppler draw it. With -singlefile the picture is named after the
    // given stem, with no page number, so it can be loaded as the stem plus ".png".
    const auto redInPdf = [&](const char* name) {
        const QString pdf = exportAs("com.adobe.pdf", name);
        EXPECT_TRUE(pwtest::programOutput("pdftoppm",
                                          {"-r", "72", "-png", "-singlefile", pdf, path(name)}));
        return QImage(path(name) + ".png").pixelColor(30, 30);
    };
    settings.setColorSpace(plDocumentProperty::ColorSpaceCMYK);
    settle();
    command().prepareOptions();
    // Shows that the CMYK profile does change the red. Without this, the checks after the switch
    // back could pass although nothing had ever changed.
    EXPECT_NE(redInPdf("cmyk"), QColor(255, 0, 0)) << "red as the CMYK profile can print it";
    settings.setColorSpace(plDocumentProperty::ColorSpaceRGB);
    settle();
    command().prepareOptions();
    EXPECT_EQ(redInPdf("rgb"), QColor(255, 0, 0));
    const QImage after(exportAs("public.png", "after"));
    EXPECT_EQ(after, before);
}

TEST_F(ExportCommandTest, SelectionOnlyIsOfferedWithASelectionAndCropsToIt) {
    options->setResolution(72.0f);
    options->setTransparent(false);
    // Choice 0 is the selection and 1 the whole page. With nothing selected, 0 still exports the
    // full 200 by 100.
    options->setSelectionOnly(0);
    command().prepareOptions();
    EXPECT_FALSE(options->enableSelection()) << "nothing selected";
    QImage whole(exportAs("public.png", "whole"));
    EXPECT_EQ(whole.size(), QSize(200, 100));

    document->setSelectedElements({BlueOval});
    command().prepareOptions();
    EXPECT_TRUE(options->enableSelection());
    EXPECT_TRUE(options->exportOnlySelection());
    const QImage part(exportAs("public.png", "part"));
    // The oval's bounds with half its 4-point stroke on every side.
    EXPECT_EQ(part.size(), QSize(64, 54));
    // The middle of the 64 by 54 picture lies in the oval; its corner lies outside and shows the
    // white that replaces transparency.
    EXPECT_EQ(part.pixelColor(32, 27), QColor(0, 0, 255));
    EXPECT_EQ(part.pixelColor(1, 1), QColor(255, 255, 255)) << "no red square, no page";

    options->setSelectionOnly(1);
    EXPECT_EQ(QImage(exportAs("public.png", "again")).size(), QSize(200, 100));
}

TEST_F(ExportCommandTest, TheOptionsAreKeptAndTheNextSheetOpensWithThem) {
    options->setExportType("public.jpeg");
    options->setResolution(96.0f);
    options->setQuality(0.9f);
    options->setTransparent(false);
    options->setTiffCompression(ImageExportView::CompressionNone);
    command().exportImagePanelDidEnd(path("kept"), true);
    EXPECT_EQ(defaults->stringForKey("ExportType"), "public.jpeg");
    EXPECT_EQ(defaults->floatForKey("ExportResolution"), 96.0f);
    EXPECT_NEAR(defaults->floatForKey("ExportQuality"), 0.9f, 1e-6);
    EXPECT_FALSE(defaults->boolForKey("ExportTransparent"));
    EXPECT_EQ(defaults->integerForKey("ExportTiffCompression"), 0);

    // Written to disk first, so that a second UserDefaults on the file finds the values as a new
    // start of the program would.
    defaults->synchronize();
    pf::UserDefaults relaunched(path("defaults.ini"));
    ImageExportView next(relaunched);
    pw::ExportCommand sheetCommand(document->myDocument(), &next);
    QFileDialog* sheet = sheetCommand.exportFile();
    auto* view = sheet->findChild<QWidget*>("ImageExportView");
    ASSERT_TRUE(view);
    auto* tabs = view->findChild<QStackedWidget*>();
    ASSERT_TRUE(tabs) << "the options view is in the sheet";
    EXPECT_EQ(tabs->currentIndex(), ImageExportView::QualityTab);
    EXPECT_EQ(sheet->defaultSuffix(), "jpg");
    next.setExportType("public.tiff");
    EXPECT_EQ(tabs->currentIndex(), ImageExportView::CompressionTab) << "options follow the type";
    // Closed while `next` and its command still exist, because the sheet is holding the view of
    // `next`.
    sheet->reject();
    settle();
}

namespace {

// Serves as switch and argument in one: unset, the test below skips itself; set, it holds the path
// to export to.
constexpr char ExportUntilKilledVariable[] = "PW_EXPORT_UNTIL_KILLED";

void setUpLongExport(ImageExportView& options) {
    options.setExportType("public.png");
    options.setResolution(2400.0f); // 6667 x 3333 pixels: long enough to be caught
}

} // namespace

// Run as a program of its own by the test below: exports to the path it is given.
TEST_F(ExportCommandTest, ExportsUntilKilled) {
    const QString target = qEnvironmentVariable(ExportUntilKilledVariable);
    if (target.isEmpty())
        GTEST_SKIP() << "the program run by AKilledExportLeavesTheOldFile";
    setUpLongExport(*options);
    // The marker appears just before the export begins, so the waiting parent doesn't count the
    // program's start-up as export time.
    QFile started(target + ".started");
    ASSERT_TRUE(started.open(QIODevice::WriteOnly));
    started.close();
    command().exportToPath(target);
}

// The export runs in a program of its own, killed while it works: the old file stays whole. A
// forked copy of this program would not do: it draws on threads, and a fork keeps only one.
TEST_F(ExportCommandTest, AKilledExportLeavesTheOldFile) {
    const QString target = path("kept.png");
    const QByteArray old("the previous export");
    {
        // The inner scope closes the file, so the old content is on disk before the other program
        // starts.
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    // Killed once it has been exporting a while.
    bool stillExporting = false;
    QProcessEnvironment environment;
    environment.insert(ExportUntilKilledVariable, target);
    const pf::ProcessResult run = pwtest::runKilledAfter(
        QCoreApplication::applicationFilePath(),
        {"--gtest_filter=ExportCommandTest.ExportsUntilKilled"}, environment,
        [&](const std::atomic<bool>& finished) {
            // Waits up to 12000 times 10 ms, two minutes, for the marker, and gives up early if
            // the program has ended.
            for (int i = 0; i < 12000 && !finished && !QFile::exists(target + ".started"); ++i)
                QThread::msleep(10);
            QThread::msleep(300);
            // Noted before the kill: had the export already finished, an intact old file would
            // prove nothing, so the test must fail.
            stillExporting = !finished;
        });
    EXPECT_TRUE(stillExporting);
    EXPECT_EQ(run.status, pf::ProcessResult::Status::Cancelled);
    EXPECT_EQ(contents(target), old);
}

TEST_F(ExportCommandTest, TheSheetShowsTheOptionsView) {
    document->setSelectedElements({RedSquare});
    options->setExportType("public.tiff");
    QFileDialog* sheet = command().exportFile();
    sheet->resize(760, 560);
    settle();
    ASSERT_TRUE(sheet->findChild<QWidget*>("ImageExportView"));
    sheet->grab().save(QString::fromStdString(pwtest::outputPath("export-sheet.png")));
    sheet->reject();
    settle();
    // A Qt parent deletes its children, so the view must leave the sheet before the sheet goes, or
    // the options would lose it.
    EXPECT_TRUE(options->exportView()->parent() == nullptr) << "the view came back";
}

TEST_F(ExportCommandTest, TheFileMenusExportItemOpensTheSheet) {
    QAction* item = document->documentWindow().findChild<QAction*>("exportImage:");
    ASSERT_TRUE(item);
    // The menu text may carry a mnemonic mark, which is taken out before comparing.
    EXPECT_EQ(pf::withoutMnemonic(item->text()), "Export…");
    item->trigger();
    auto* sheet = document->documentWindow().findChild<QFileDialog*>("ExportSheet");
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->findChild<QWidget*>("ImageExportView"));
    sheet->reject();
    settle();
    // These items are only looked up by name, not triggered.
    for (const char* action : {"printDocument:", "chooseImage:", "convertVectorToRaster:",
                               "vectorize:"})
        EXPECT_TRUE(document->documentWindow().findChild<QAction*>(action)) << action;
}

} // namespace
