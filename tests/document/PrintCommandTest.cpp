// Printing: the page PDF to a file or as one job to the chosen printer, nothing on Cancel.
#include "document/files/PrintCommand.h"

#include "tests/document/OutputFixture.h"

#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/PdfDocument.h"
#include "platform/services/PrintJobSubmitter.h"
#include "model/database/DrawingAccess.h"

#include <QFile>
#include <QRegularExpression>

namespace {

using pwtest::OutputTest;

// Takes the place of a real print queue: every job is kept for inspection and none is refused. The
// result is the count after adding, so the first job returns 1 and the second 2.
class RecordingSubmitter : public pf::PrintJobSubmitter {
public:
    pf::Result<int> submit(const pf::PrintJob& job) override {
        jobs.push_back(job);
        return int(jobs.size());
    }
    std::vector<pf::PrintJob> jobs;
};

class PrintCommandTest : public OutputTest {
protected:
    // Builds a new command for each call, with a callback in place of the dialog that answers at
    // once with the given choice. The submitter and alerts belong to the fixture, so jobs and
    // messages add up over several calls within one test.
    bool print(pw::PrintChoice choice) {
        pw::PrintCommand command(document->myDocument(), &submitter,
                                 [this, choice](QWidget*, pf::Size page) {
                                     dialogPage = page;
                                     return choice;
                                 });
        command.setAlert([this](const QString&, const QString& message) { alerts << message; });
        return command.printDocument();
    }
    // A file that can't be opened reads as empty bytes.
    QByteArray fileContents(const QString& name) {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    RecordingSubmitter submitter;
    pf::Size dialogPage;
    QStringList alerts;
};

// The PDF without its creation date, which differs from one rendering to the next.
QByteArray withoutDate(QByteArray pdf) {
    // Latin-1 maps each byte to one character and back, so the binary parts of the PDF survive the
    // round trip; decoding as UTF-8 could alter them.
    return QString::fromLatin1(pdf)
        .remove(QRegularExpression("/CreationDate \\([^)]*\\)"))
        .toLatin1();
}

TEST_F(PrintCommandTest, PrintToFileWritesOnePageOfTheDocumentWithoutHandles) {
    // Two shapes are selected first, so that handles would have a reason to appear if printing
    // drew the selection.
    document->setSelectedElements({RedSquare, BlueOval});
    pw::PrintChoice choice;
    choice.accepted = true;
    choice.outputFileName = path("printed.pdf");
    ASSERT_TRUE(print(choice));
    EXPECT_TRUE(pw::selectedIndexes(document->database()).empty()) << "the selection is cleared";
    EXPECT_EQ(dialogPage, pf::Size(200, 100));
    EXPECT_TRUE(submitter.jobs.empty());

    const QByteArray data = fileContents("printed.pdf");
    const auto pdf = pf::PdfDocument::fromData(data).valueOr(nullptr);
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->pageCount(), 1);
    EXPECT_EQ(pdf->pageSize(0), pf::Size(200, 100));
    EXPECT_FALSE(data.contains("/Image")) << "vectors, not a bitmap";
    // Drawn back: the red square and a white page beside it, no handle at its corner.
    pf::BitmapSurface surface(200, 100);
    // White goes down first, so pixels the page leaves unpainted read as white when compared
    // below.
    surface.context().setFillColor(pf::Color::white());
    surface.context().fillRect({0, 0, 200, 100});
    ASSERT_TRUE(pdf->drawPage(0, surface.context()));
    surface.image().qImage().save(QString::fromStdString(pwtest::outputPath("printed.png")));
    // (30, 30) lies inside the red square, while (8, 8) lies just outside its corner, where a
    // handle would show.
    EXPECT_EQ(QColor::fromRgba(surface.pixelAt(30, 30)), QColor(255, 0, 0));
    EXPECT_EQ(QColor::fromRgba(surface.pixelAt(8, 8)), QColor(255, 255, 255))
        << "no selection handle at the square's corner";
}

TEST_F(PrintCommandTest, AChosenPrinterGetsOneJobWithTheSamePdf) {
    // The print to a file supplies the reference bytes. It adds no job, so the count of one below
    // comes from the printer run alone.
    pw::PrintChoice toFile;
    toFile.accepted = true;
    toFile.outputFileName = path("reference.pdf");
    ASSERT_TRUE(print(toFile));

    pw::PrintChoice printer;
    printer.accepted = true;
    // No output file name is set here; the choice carries a printer name instead, and the PDF goes
    // to the submitter.
    printer.printerName = "Office";
    printer.copies = 2;
    ASSERT_TRUE(print(printer));
    ASSERT_EQ(submitter.jobs.size(), 1u);
    EXPECT_EQ(submitter.jobs[0].printerName, "Office");
    EXPECT_EQ(submitter.jobs[0].copies, 2);
    EXPECT_EQ(withoutDate(submitter.jobs[0].pdf), withoutDate(fileContents("reference.pdf")));
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(PrintCommandTest, CancelPrintsNothing) {
    // A default choice stands for Cancel: printing reports false, yet raises no alert, since
    // cancelling isn't an error.
    EXPECT_FALSE(print(pw::PrintChoice{}));
    EXPECT_TRUE(submitter.jobs.empty());
    EXPECT_TRUE(alerts.isEmpty());
}

} // namespace
