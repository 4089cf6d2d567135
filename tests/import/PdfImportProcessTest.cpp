// The import child program: hostile files end with NO or a partial page and a message, and a
// child that fails or is stopped at a lowered limit is reported as such.
#include "import/conversion/BoundedPdfPictureFlattener.h"
#include "import/conversion/PdfImportProcess.h"
#include "import/conversion/plPDFImport.h"
#include "import/pdf/KVPDFParser.h"
#include "import/pdf/PdfFileReader.h"
#include "import/pdf/ViewLibraryDrawing.h"
#include "platform/graphics/PdfDocument.h"
#include "tests/import/ChartFiles.h"
#include "tests/import/PdfFixture.h"
#include "tests/support/BuildSlowdown.h"

#include "import/pdf/KVPDFParserPanels.h"
#include "tests/support/TestSupport.h"

#include <QDialog>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Kind = pw::PdfOperationKind;

const QString tooComplex = "The page is too complex: part of it was not imported.";
const QString failed = "The PDF import failed while reading the file.";
const QString damaged = "The page is damaged: part of it was not imported.";

std::string repeated(const std::string& text, int times) {
    std::string result;
    result.reserve(text.size() * size_t(times));
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

// Points PLOTWRIGHT_IMPORT_PROGRAM at a shell script for as long as it lives.
class FakeImportProgram {
public:
    explicit FakeImportProgram(const QString& script) {
        const QString path = _folder.filePath("fake-import");
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(("#!/bin/sh\n" + script + "\n").toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PLOTWRIGHT_IMPORT_PROGRAM", path.toUtf8());
    }
    ~FakeImportProgram() { qunsetenv("PLOTWRIGHT_IMPORT_PROGRAM"); }

private:
    QTemporaryDir _folder;
};

} // namespace

TEST(PdfImportProcess, FailuresOfTheChildAreReported) {
    struct Case {
        const char* script;
        int timeoutMs;
        QString message;
    };
    const Case cases[] = {
        {"exit 3", 10000,
         "Reading the file needed more memory than allowed: the import was stopped."},
        {"sleep 30", 300, "Reading the file took longer than 0.3 seconds: the import was stopped."},
        {"kill -SEGV $$", 10000, failed},
        {"exit 1", 10000, failed},
        {"echo not an archive", 10000, failed},
        {"exec yes", 10000, "The page is too large to import."},
    };
    const QByteArray data = pwtest::pdfWithContent("0 0 m 1 1 l S");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const FakeImportProgram fake(c.script);
        KVPDFParser parser(data);
        pf::ProcessLimits limits = KVPDFParser::defaultProcessLimits();
        limits.timeoutMs = c.timeoutMs;
        limits.maxOutputBytes = 1 << 20;
        parser.setProcessLimits(limits);
        EXPECT_FALSE(parser.parsePage(0));
        EXPECT_TRUE(parser.parsedPDF().empty());
        EXPECT_EQ(pwtest::strings(parser.errors()), pwtest::strings(QStringList{c.message}));
    }
    // Nothing could be learnt of the file: it counts as protected, without pages.
    const FakeImportProgram fake("exit 1");
    KVPDFParser parser(data);
    EXPECT_TRUE(parser.isProtected());
    parser.setSizeHintsFromPDFData(0);
    EXPECT_EQ(parser.sizeHints(), pf::Size());
    EXPECT_EQ(pwtest::strings(parser.errors()), pwtest::strings(QStringList{failed}));

    const FakeImportProgram missing("exit 0");
    qputenv("PLOTWRIGHT_IMPORT_PROGRAM", "/no/such/plotwright-import");
    KVPDFParser unstarted(data);
    EXPECT_FALSE(unstarted.parsePage(0));
    EXPECT_EQ(pwtest::strings(unstarted.errors()),
              pwtest::strings(QStringList{"The PDF import program could not be started."}));
}

TEST(PdfImportProcess, TheRealChildUnderLoweredLimits) {
    const QByteArray data = pwtest::pdfWithContent("0 0 m 1 1 l S");
    KVPDFParser hurried(data);
    pf::ProcessLimits limits = KVPDFParser::defaultProcessLimits();
    limits.timeoutMs = 1;
    hurried.setProcessLimits(limits);
    EXPECT_FALSE(hurried.parsePage(0));
    ASSERT_EQ(hurried.errors().size(), 1);
    EXPECT_TRUE(hurried.errors()[0].startsWith("Reading the file took longer than"));

    if (!pf::ProcessRunner::appliesMemoryLimit())
        GTEST_SKIP() << "a sanitizer build runs children without the memory limit";
    KVPDFParser starved(data);
    limits = KVPDFParser::defaultProcessLimits();
    limits.memoryBytes = int64_t{16} << 20;
    starved.setProcessLimits(limits);
    EXPECT_FALSE(starved.parsePage(0));
    ASSERT_EQ(starved.errors().size(), 1);
    EXPECT_TRUE(starved.errors()[0] == failed || starved.errors()[0].contains("memory"))
        << starved.errors()[0].toStdString();
}

TEST(PdfImportProcess, HostileFilesEndWithNoOrAPartialPage) {
    const std::string stroke = "5 5 m 10 10 l S ";
    const std::string deep = repeated("[", 100000) + repeated("]", 100000);
    // 160 MiB of spaces behind a stroke, deflated to a few hundred kilobytes.
    const QByteArray bomb = pwtest::handWrittenPage(
        "/Filter /FlateDecode", pwtest::deflated(stroke, ' ', size_t(160) << 20, stroke));
    const QByteArray drawing = pwtest::pdfWithContent(repeated(stroke, 100));
    QByteArray garbage = "%PDF-1.4\n";
    for (int i = 0; i < 5000; ++i)
        garbage += char((i * 7919) % 251);

    struct Case {
        const char* name;
        QByteArray data;
        bool parsed;
        size_t records; // at least
        QStringList errors;
    };
    const Case cases[] = {
        {"truncated", drawing.left(drawing.size() / 2), false, 0, {}},
        {"deeply nested array in the page",
         pwtest::handWrittenPage("", stroke, "/Deep " + deep),
         false,
         0,
         {}},
        {"deeply nested array of its own",
         pwtest::handWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                                 "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents "
                                 "4 0 R /Resources << /Deep 5 0 R >> >>",
                                 "<< /Length 16 >>\nstream\n" + stroke + "\nendstream", deep}),
         true,
         1,
         {}},
        {"flate bomb", bomb, true, 1, {tooComplex}},
        {"damaged stream",
         pwtest::handWrittenPage("/Filter /FlateDecode",
                                 pwtest::deflated(stroke, ' ', 0, "").substr(0, 12)),
         true,
         0,
         {damaged}},
        {"damaged stream",
         pwtest::handWrittenPage("/Filter /FlateDecode",
                                 pwtest::deflated(stroke, ' ', 0, "").substr(0, 12)),
         true,
         0,
         {damaged}},
        {"200 000 saves",
         pwtest::pdfWithContent(stroke + repeated("q ", 200000)),
         true,
         1025,
         {tooComplex}},
        {"garbage", garbage, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KVPDFParser parser(c.data);
        EXPECT_EQ(parser.parsePage(0), c.parsed);
        EXPECT_GE(parser.parsedPDF().size(), c.records);
        EXPECT_EQ(pwtest::strings(parser.errors()), pwtest::strings(c.errors));
    }
}

// The road for pages qpdf cannot reach: the view library draws the page again into a one-page
// file, which keeps what the page drew.
TEST(PdfImportProcess, APageDrawnAgainKeepsItsDrawing) {
    const QByteArray data = pwtest::pdfWithContent("1 0 0 rg 10 20 30 40 re f");
    const auto redrawn = [](const QByteArray& pdf, int index, bool mayDraw = true) {
        return pw::viewLibraryDrawing().redrawnPage(pdf, index,
                                                    [&](pf::Size) { return mayDraw; });
    };
    const std::optional<QByteArray> copy = redrawn(data, 0);
    ASSERT_TRUE(copy);
    KVPDFParser parser(*copy, KVPDFParser::Isolation::InProcess);
    parser.setSizeHintsFromPDFData(0);
    EXPECT_EQ(parser.sizeHints(), pf::Size(612, 792));
    ASSERT_TRUE(parser.parsePage(0));
    bool foundFill = false;
    for (const pw::PdfOperationRecord& record : parser.parsedPDF())
        if (record.operation == Kind::fill) {
            foundFill = true;
            EXPECT_EQ(record.graphicState.color().toRGB(), pf::Color(1, 0, 0));
        }
    EXPECT_TRUE(foundFill);
    EXPECT_EQ(parser.bounds(), pf::Rect(10, 20, 30, 40));

    EXPECT_FALSE(redrawn(data, 1));
    EXPECT_FALSE(redrawn("not a PDF", 0));
    EXPECT_FALSE(redrawn(data, 0, false));
}

// A page tree that loops keeps qpdf from the page: the copy drawn again is read in place, and
// its bytes must live as long as the reader that reads them (the sanitizer build checks).
TEST(PdfImportProcess, APageOfALoopingTreeIsReadFromItsCopy) {
    const QByteArray looping = pwtest::handWrittenPdf(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 2 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>",
         "<< /Length 25 >>\nstream\n1 0 0 rg 10 10 50 50 re f\nendstream"});
    KVPDFParser parser(looping, KVPDFParser::Isolation::InProcess);
    ASSERT_TRUE(parser.parsePage(0));
    EXPECT_EQ(parser.bounds(), pf::Rect(10, 10, 50, 50));
    ASSERT_EQ(parser.errors().size(), 1);
    EXPECT_TRUE(parser.errors()[0].contains("copy drawn again")) << parser.errors()[0].toStdString();
}

// Budgets given to the import program's reply reach the page's scan: each one, cut, ends the
// page as too complex, while the program's own take the same page whole.
TEST(PdfImportProcess, EachBudgetGivenToAReplyEndsThePageAsTooComplex) {
    std::string content;
    for (int i = 0; i < 50; ++i)
        content += "0 0 10 10 re f\n";
    // Ten pictures of 16 pixels, each an image of its own.
    pwtest::PdfBuilder builder;
    std::string images;
    for (int i = 0; i < 10; ++i) {
        content += "q 10 0 0 10 0 0 cm /I" + std::to_string(i) + " Do Q\n";
        images += " /I" + std::to_string(i) + " " +
                  builder
                      .stream(std::string(16, char('a' + i)),
                              "<< /Type /XObject /Subtype /Image /Width 4 /Height 4 "
                              "/ColorSpace /DeviceGray /BitsPerComponent 8 >>")
                      .unparse();
    }
    builder.addPage(content, "<< /XObject <<" + images + " >> >>");
    const QByteArray pdf = builder.data();
    const QStringList parse = pw::PdfImportProcess::parseCommand(0, pf::Size(612, 792));
    constexpr auto Coded = pw::PdfImportReply::RecordForm::Coded;
    const std::optional<pw::PdfImportReply> whole = pw::PdfImportProcess::reply(parse, pdf);
    ASSERT_TRUE(whole);
    EXPECT_TRUE(whole->errors.isEmpty()) << whole->errors.join('\n').toStdString();
    // Coded as the scan makes them, as the program replies, the records are the same bytes.
    EXPECT_EQ(pw::PdfImportProcess::reply(parse, pdf, {}, Coded)->encoded(), whole->encoded());
    struct Cut {
        const char* budget;
        pw::PdfPageScan::Budgets budgets;
    };
    for (const Cut& cut : {Cut{"operators", {.operators = 20}},
                           Cut{"content bytes", {.contentBytes = 100}},
                           Cut{"reply bytes", {.replyBytes = 1000}},
                           Cut{"image pixels", {.imagePixels = 50}}}) {
        SCOPED_TRACE(cut.budget);
        const std::optional<pw::PdfImportReply> cutShort =
            pw::PdfImportProcess::reply(parse, pdf, cut.budgets);
        ASSERT_TRUE(cutShort);
        EXPECT_TRUE(cutShort->errors.contains(tooComplex));
        EXPECT_LT(cutShort->operations.size(), whole->operations.size());
        EXPECT_EQ(pw::PdfImportProcess::reply(parse, pdf, cut.budgets, Coded)->encoded(),
                  cutShort->encoded());
    }
}

// A dense map as cairo writes it, its tiny triangles each a path and its shaded pictures each
// an image (180 MB of pixels as the reply's images hold them, a few MB deflated): the import
// program reads the page whole and the import makes an element of each. A sanitizer build,
// whose checks of every byte handed over take minutes for such a page, imports a tenth of it.
TEST(PdfImportProcess, ADenseMapOfPathsAndPicturesImportsWhole) {
    QTemporaryDir folder;
    const QString path = folder.filePath("map.pdf");
    ASSERT_TRUE(pwtest::programOutput(PW_CAIRO_CORPUS_PROGRAM,
                                      {"map", path, QString::number(pwtest::BuildSlowdown)}));
    plPDFImport import;
    ASSERT_TRUE(import.setFileToParse(path));
    ASSERT_TRUE(import.parse());
    EXPECT_TRUE(import.parser()->errors().isEmpty())
        << import.parser()->errors().join('\n').toStdString();
    EXPECT_EQ(import.databaseElements().size(),
              size_t(20000 / pwtest::BuildSlowdown + 500 / pwtest::BuildSlowdown));
}

// The child's records stay coded until asked for: visited one at a time they are the records
// later decoded into the store, and the page converts to the same elements either way.
TEST(PdfImportProcess, RecordsKeptCodedAreTheRecordsDecoded) {
    const QByteArray data = pwtest::pdfWithContent(
        "q 10 10 200 200 re W n 1 0 0 rg 20 20 50 60 re f 0 0 1 RG 4 w [3 2] 0 d "
        "30 30 m 150 90 l S Q q 0.5 g 300 300 40 40 re f Q");
    plPDFImport import;
    ASSERT_TRUE(import.setData(data, QStringLiteral("pdf")));
    ASSERT_TRUE(import.parse());
    const KVPDFParser& parser = *import.parser();
    std::vector<std::pair<Kind, pf::Rect>> visited;
    parser.visitRecords([&](const pw::PdfOperationRecord& record) {
        visited.emplace_back(record.operation, record.graphicState.bp().bounds());
    });
    const pf::Rect bounds = parser.bounds();
    const size_t streamed = import.databaseElements().size();

    std::vector<std::pair<Kind, pf::Rect>> decoded;
    for (const pw::PdfOperationRecord& record : parser.parsedPDF())
        decoded.emplace_back(record.operation, record.graphicState.bp().bounds());
    EXPECT_EQ(visited, decoded);
    EXPECT_EQ(visited.size(), 8u);
    EXPECT_EQ(parser.bounds(), bounds);
    EXPECT_EQ(bounds, pf::Rect(20, 20, 320, 320));
    EXPECT_EQ(streamed, 3u);
    EXPECT_EQ(import.databaseElements().size(), streamed);
}

TEST(PdfImportProcess, UnknownArgumentsGetNoReply) {
    for (const QStringList& arguments :
         {QStringList{}, QStringList{"parse", "0"}, QStringList{"parse", "x", "1", "1"},
          QStringList{"parse", "0", "nan", "1"}, QStringList{"describe", "extra"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        EXPECT_FALSE(pw::PdfImportProcess::reply(arguments, "%PDF-1.4"));
    }
}

// The child runs wherever the program was started from: a library of the same name in that
// folder is never loaded in place of the real one.
TEST(PdfImportProcess, TheChildLoadsNoLibraryFromTheFolderItRunsIn) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char* planted : {"libQt6Gui.so.6", "libQt6Core.so.6", "libcairo.so.2"}) {
        QFile file(folder.filePath(QLatin1String(planted)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a library");
    }
    QProcess child;
    child.setWorkingDirectory(folder.path());
    child.start(pw::PdfImportProcess::programPath(), {});
    child.closeWriteChannel();
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitCode(), pw::PdfImportProcess::ExitUsage)
        << child.readAllStandardError().toStdString();
}

// A page image comes from the child as its size and raw pixels: the parent takes it only when
// the two agree and the size is one it could have asked for.
TEST(PdfImportProcess, APageImageIsTakenOnlyWhenItsSizeAndPixelsAgree) {
    QImage page(3, 2, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    page.setPixel(2, 1, qRgb(255, 0, 0));
    const QByteArray bytes = pw::PdfImportProcess::pageImageBytes(page);
    const std::optional<QImage> image = pw::PdfImportProcess::pageImageOf(bytes, nullptr);
    ASSERT_TRUE(image);
    EXPECT_EQ(*image, page);

    const QByteArray pixels = bytes.mid(bytes.indexOf('\n') + 1);
    const QByteArray hostile[] = {
        "",
        pixels,                                     // no size
        "3 2\n" + pixels.chopped(1),                 // cut short
        "3 2\n" + pixels + "x",                      // too long
        "2 3 \n" + pixels,                           // not two numbers
        "0 2\n",
        "-3 -2\n" + pixels,
        "2049 1\n" + QByteArray(2049 * 4, '\xff'),   // larger than ever asked for
        "99999999999999999 1\n" + pixels,
    };
    for (const QByteArray& reply : hostile) {
        QString message;
        EXPECT_FALSE(pw::PdfImportProcess::pageImageOf(reply, &message))
            << reply.left(24).toStdString();
        EXPECT_FALSE(message.isEmpty());
    }
}

// Describing the file, drawing the pages to choose from and scanning the chosen one take one
// run of the child, whether the chooser shows or not.
TEST(PdfImportProcess, AnImportRunsTheChildOnce) {
    const QString program = pw::PdfImportProcess::programPath();
    for (const int pages : {1, 3}) {
        SCOPED_TRACE(pages);
        QTemporaryDir folder;
        const QString log = folder.filePath("runs");
        const FakeImportProgram logging(
            QStringLiteral("echo \"$*\" >> '%1'\nexec '%2' \"$@\"").arg(log, program));
        pwtest::PdfBuilder builder;
        for (int page = 1; page <= pages; ++page)
            builder.addPage("100 100 " + std::to_string(80 * page) + " 300 re f");
        // The user looks at the second page and imports it.
        if (pages > 1)
            QTimer::singleShot(0, [] {
                QDialog* window = KVPDFParserPanels::sharedParserPanels().selectPDFPageWindow();
                if (!pwtest::waitFor([window] { return window->isVisible(); }))
                    return;
                QTest::mouseClick(window->findChild<QPushButton*>("nextPage"), Qt::LeftButton);
                QTest::mouseClick(window->findChild<QPushButton*>("import"), Qt::LeftButton);
            });
        plPDFImport import;
        ASSERT_TRUE(import.setData(builder.data(), "pdf"));
        ASSERT_TRUE(import.parse());
        EXPECT_EQ(import.page(), pages == 1 ? 0 : 1);
        EXPECT_EQ(import.parser()->bounds(), pf::Rect(100, 100, pages == 1 ? 80 : 160, 300));
        QFile runs(log);
        ASSERT_TRUE(runs.open(QIODevice::ReadOnly));
        EXPECT_EQ(runs.readAll().toStdString(), "session\n");
    }
}

// A session that fails says why, as a run of its own would.
TEST(PdfImportProcess, ASessionThatFailsIsReported) {
    struct Case {
        const char* script;
        QString message;
    };
    const Case cases[] = {
        {"exit 3", "Reading the file needed more memory than allowed: the import was stopped."},
        {"kill -SEGV $$", failed},
        {"printf '5\\nhello'", failed}, // no reply
        {"printf '99999999999\\n'", "The page is too large to import."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const FakeImportProgram fake(c.script);
        plPDFImport import;
        EXPECT_FALSE(import.setData(pwtest::pdfWithContent("0 0 m 1 1 l S"), "pdf"));
        EXPECT_EQ(import.problem().toStdString(), c.message.toStdString());
    }
}

// What the picture child ended with is kept with the picture's bytes, a refusal as well as a
// copy, so that reading the same picture again (a paste, an undo, an open) costs no run; a run
// cancelled by the user is not kept, and is made again. A child that works past the drawing's
// work budget ends as too complex, not at the clock.
TEST(PdfImportProcess, PictureRefusalsAreKeptAndWorkEndsAsTooComplex) {
    QTemporaryDir folder;
    const QString log = folder.filePath("runs");
    const auto runs = [&log] {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : 0;
    };
    const QByteArray picture = pwtest::pdfWithContent("0 0 10 10 re f");
    const QString tooComplex = "The page is too complex to be drawn.";
    {
        const FakeImportProgram refusing(
            QStringLiteral("echo run >> '%1'\ncat > /dev/null\necho '100 100'\nexit %2")
                .arg(log)
                .arg(pw::PdfImportProcess::ExitTooComplex));
        const pw::BoundedPdfPictureFlattener flattener;
        {
            const pf::ProcessRunner::WaitScope cancelling(
                [](const std::function<void()>& work, std::atomic<bool>& cancel) {
                    cancel = true;
                    work();
                });
            EXPECT_EQ(flattener.flattened(picture).problem, "Drawing the page was cancelled.");
        }
        const qsizetype cancelled = runs();
        for (int read = 0; read < 3; ++read) {
            const pw::FlattenedPdfPicture result = flattener.flattened(picture);
            EXPECT_EQ(result.pageSize, pf::Size(100, 100));
            EXPECT_TRUE(result.pdf.isEmpty());
            EXPECT_EQ(result.problem, tooComplex);
        }
        EXPECT_EQ(runs(), cancelled + 1) << "one run for the three reads";
    }

    const FakeImportProgram busy("echo '100 100'\nwhile :; do :; done");
    pf::ProcessLimits limits = pw::BoundedPdfPictureFlattener::defaultProcessLimits();
    ASSERT_GT(limits.cpuSeconds, 0);
    EXPECT_LT(limits.cpuSeconds * 1000, limits.timeoutMs) << "the work bound comes first";
    limits.cpuSeconds = 1;
    const pw::FlattenedPdfPicture worked = pw::BoundedPdfPictureFlattener(limits).flattened(picture);
    EXPECT_EQ(worked.pageSize, pf::Size(100, 100));
    EXPECT_EQ(worked.problem, tooComplex);
}

namespace {

// One page drawing, in its content `content`, an image `side` pixels square named /I (a megabyte
// of black at most: its data need not fill the size it claims) and a pattern /P whose 10 × 10
// point cells draw the image, with `softMaskSide` giving the image a soft mask claiming that
// size.
QByteArray pageDrawingAnImage(const std::string& content, int side, int softMaskSide = 0) {
    pwtest::PdfBuilder builder;
    const std::string pixels(std::min<size_t>(size_t(side) * side * 3, 1 << 20), '\0');
    std::string imageEntries = "/Type /XObject /Subtype /Image /Width " + std::to_string(side) +
                               " /Height " + std::to_string(side) +
                               " /ColorSpace /DeviceRGB /BitsPerComponent 8";
    if (softMaskSide > 0) {
        QPDFObjectHandle mask = builder.stream(
            std::string(1 << 10, '\xff'), "<< /Type /XObject /Subtype /Image /Width " +
                                              std::to_string(softMaskSide) + " /Height " +
                                              std::to_string(softMaskSide) +
                                              " /ColorSpace /DeviceGray /BitsPerComponent 8 >>");
        imageEntries += " /SMask " + mask.unparse();
    }
    QPDFObjectHandle image = builder.stream(pixels, "<< " + imageEntries + " >>");
    QPDFObjectHandle pattern = builder.stream(
        "10 0 0 10 0 0 cm /I Do", "<< /Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 "
                                  "/BBox [0 0 10 10] /XStep 10 /YStep 10 /Resources << /XObject "
                                  "<< /I " + image.unparse() + " >> >> >>");
    builder.addPage(content,
                    "<< /XObject << /I " + image.unparse() + " >> /Pattern << /P " +
                        pattern.unparse() + " >> >>",
                    "[0 0 200 200]");
    return builder.data();
}

// A page of 200 × 200 filled with pattern P, whose cells (square boxes `box` wide) step by
// `step` and run `cell`; the pattern and form X (running `form`) have P and X for resources,
// so that a cell may paint itself, directly or through the form.
QByteArray pageOfPatternCells(double box, double step, const std::string& cell,
                              const std::string& form = "0 0 10 10 re f") {
    pwtest::PdfBuilder builder;
    const std::string geometry = " /BBox [0 0 " + std::to_string(box) + ' ' +
                                 std::to_string(box) + "] /XStep " + std::to_string(step) +
                                 " /YStep " + std::to_string(step);
    QPDFObjectHandle pattern = builder.stream(
        cell, "<< /Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1" + geometry + " >>");
    QPDFObjectHandle formObject =
        builder.stream(form, "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] >>");
    const std::string resources = "<< /Pattern << /P " + pattern.unparse() +
                                  " >> /XObject << /X " + formObject.unparse() + " >> >>";
    pattern.getDict().replaceKey("/Resources", builder.object(resources));
    formObject.getDict().replaceKey("/Resources", builder.object(resources));
    builder.addPage("/Pattern cs /P scn 0 0 200 200 re f", resources, "[0 0 200 200]");
    return builder.data();
}

pf::ProcessResult pictureRun(const QByteArray& data) {
    QProcessEnvironment environment;
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    return pf::ProcessRunner::run(pw::PdfImportProcess::programPath(),
                                  {pw::PdfImportProcess::PictureCommand}, data,
                                  pw::BoundedPdfPictureFlattener::defaultProcessLimits(),
                                  environment);
}

} // namespace

// A page the scan reads within its budgets may claim far more drawing than a picture may cost:
// the picture child counts that work before the page is drawn, and ends by the count (its own
// exit, in a fraction of a second) rather than at the processor-time guard. Ordinary pages,
// repeats and pictures included, still draw.
TEST(PdfImportProcess, APictureOverItsDrawingWorkEndsByItsCountBeforeDrawing) {
    const std::string inlineHuge =
        "q 200 0 0 200 0 0 cm BI /W 100000 /H 100000 /CS /RGB /BPC 8 ID \n\0\0\0 EI Q";
    const struct {
        const char* name;
        QByteArray data;
    } overBudget[] = {
        {"an image claiming 100,000 pixels a side",
         pageDrawingAnImage("200 0 0 200 0 0 cm /I Do", 100000)},
        {"an inline image claiming 100,000 pixels a side",
         pwtest::pdfWithContent(std::string(inlineHuge.data(), inlineHuge.size()))},
        {"a small image with a soft mask claiming 100,000 pixels a side",
         pageDrawingAnImage("200 0 0 200 0 0 cm /I Do", 16, 100000)},
        {"an image of 16 megapixels drawn ten times",
         pageDrawingAnImage("q 200 0 0 200 0 0 cm " + repeated("/I Do ", 10) + "Q", 4096)},
        {"an image of 4 megapixels in each of 400 pattern cells",
         pageDrawingAnImage("/Pattern cs /P scn 0 0 200 200 re f", 2048)},
        // Overlapping cells are drawn one by one: these ran to the child's minute.
        {"160,000 overlapping cells each painting itself",
         pageOfPatternCells(10, 0.5, "/Pattern cs /P scn 0 0 10 10 re f")},
        {"40,000 overlapping cells each drawing a form that fills with the pattern",
         pageOfPatternCells(10, 1, "/X Do /X Do", "/Pattern cs /P scn 0 0 10 10 re f")},
        {"400 million overlapping cells of one rectangle",
         pageOfPatternCells(10, 0.01, "0 0 10 10 re f")},
        {"40,000 overlapping cells each drawing a form that draws a fan of 2^20 forms",
         [] {
             pwtest::PdfBuilder builder;
             QPDFObjectHandle form =
                 builder.stream("0 0 10 10 re f", "<< /Subtype /Form /BBox [0 0 10 10] >>");
             for (int level = 0; level < 20; ++level)
                 form = builder.stream("/F Do /F Do",
                                       "<< /Subtype /Form /BBox [0 0 10 10] /Resources << "
                                       "/XObject << /F " + form.unparse() + " >> >> >>");
             QPDFObjectHandle pattern = builder.stream(
                 "/F Do", "<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] "
                          "/XStep 1 /YStep 1 /Resources << /XObject << /F " + form.unparse() +
                              " >> >> >>");
             builder.addPage("/Pattern cs /P scn 0 0 200 200 re f",
                             "<< /Pattern << /P " + pattern.unparse() + " >> >>",
                             "[0 0 200 200]");
             return builder.data();
         }()},
    };
    for (const auto& page : overBudget) {
        SCOPED_TRACE(page.name);
        const pf::ProcessResult run = pictureRun(page.data);
        EXPECT_EQ(run.status, pf::ProcessResult::Status::Finished)
            << "signal " << run.signal << ": " << run.messages.toStdString();
        EXPECT_EQ(run.exitCode, pw::PdfImportProcess::ExitTooComplex);
        EXPECT_EQ(pw::BoundedPdfPictureFlattener().flattened(page.data).problem,
                  "The page is too complex to be drawn.");
    }

    QTemporaryDir folder;
    const struct {
        const char* name;
        QByteArray data;
    } ordinary[] = {
        {"an image of a quarter megapixel drawn four times and in 400 pattern cells",
         pageDrawingAnImage("q 200 0 0 200 0 0 cm " + repeated("/I Do ", 4) +
                                "Q /Pattern cs /P scn 0 0 200 200 re f",
                            512)},
        {"four million cells that do not overlap, a dot screen drawn as one repeated cell",
         pageOfPatternCells(0.1, 0.1, "0 0 0.05 0.05 re f")},
        {"a cell that paints itself, its cells apart",
         pageOfPatternCells(10, 10, "/Pattern cs /P scn 0 0 10 10 re f")},
        {"a chart matplotlib wrote, with a field of colours",
         [&] {
             QFile chart(pwtest::matplotlibChart(folder, "chart.pdf"));
             return chart.open(QIODevice::ReadOnly) ? chart.readAll() : QByteArray();
         }()},
    };
    for (const auto& page : ordinary) {
        SCOPED_TRACE(page.name);
        if (page.data.isEmpty()) {
            ADD_FAILURE() << "not made (is python3-matplotlib installed?)";
            continue;
        }
        const pw::FlattenedPdfPicture picture =
            pw::BoundedPdfPictureFlattener().flattened(page.data);
        EXPECT_TRUE(picture.problem.isEmpty()) << picture.problem.toStdString();
        EXPECT_TRUE(pf::PdfDocument::looksLikePdf(picture.pdf));
    }
}
