// A user's journeys with files through the whole program: a drawing made with the tools, saved,
// closed and opened again; exported to every kind of file from the export sheet, page and
// selection, with the program still running after each; vector files imported by a typed path;
// printed to a file; kept as a template and started from; files named at start-up. Every file
// dialog is the real one, driven by typed names, Return and button clicks; every file written is
// read back by another program's reader (poppler, ghostscript, libtiff, Qt's image readers).
#include "tests/user/JourneyActions.h"
#include "tests/user/WindowUser.h"

#include "document/files/DrawingPackage.h"
#include "document/files/ImportAlerts.h"
#include "document/templates/TemplateChooser.h"
#include "document/templates/TemplateChooserCell.h"
#include "document/templates/TemplateChooserPanel.h"
#include "import/conversion/PdfImportProcess.h"
#include "model/database/plDatabase.h"
#include "model/elements/plDatabaseElement.h"
#include "model/settings/plDocumentProperty.h"
#include "platform/archives/KeyedArchiver.h"
#include "platform/services/UndoManager.h"
#include "tests/support/ResultValue.h"
#include "tests/support/SteadyView.h"
#include "tests/support/TestSupport.h"
#include "text/plTextView.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImageReader>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QTest>
#include <QPushButton>
#include <QTemporaryDir>

#include <tiffio.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

using pwuser::chooseMenuItem;
using pwuser::clickAcceptButton;
using pwuser::pressReturn;
using pwuser::shownWindow;
using pwuser::typeIntoNameField;
using pwuser::whenShown;

const QString Words = QStringLiteral("Journey words");

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// What another program prints for `arguments`; empty when it failed.
QString outputOf(const QString& program, const QStringList& arguments) {
    return QString::fromUtf8(pwtest::programOutput(program, arguments).value_or(QByteArray()));
}

class FileJourneys : public WindowUser {
protected:
    QString path(const QString& name) const { return _folder.filePath(name); }
    pwtest::DocumentAccess document() { return front(); }
    plDocumentWindow& documentWindow() { return document().documentWindow(); }

    QPointF onPage(float x, float y) { return viewPoint(pf::Point(x, y)); }

    // A rectangle drawn with the rectangle tool and a line of text typed with the text tool, each
    // chosen from the Tools menu with the mouse.
    void drawRectangleAndText() {
        // The ends of a drag land where the mouse is: nothing pulls them.
        document().documentProperty().setSmartSnap(false);
        document().documentProperty().setSnapToGrid(false);
        chooseMenuItem(documentWindow(), "selectToolRect:");
        drag(onPage(60, 160), onPage(260, 260));
        ASSERT_EQ(database().count(), 1u) << "the rectangle is drawn";
        chooseMenuItem(documentWindow(), "selectToolText:");
        click(onPage(60, 320));
        ASSERT_NE(document().textView(), nullptr);
        QTest::keyClicks(document().textView(), Words);
        click(onPage(400, 600)); // ends the editing
        ASSERT_EQ(database().count(), 2u);
    }

    void selectRectangle() {
        click(onPage(160, 160)); // on its top edge
        ASSERT_EQ(database().selectedElements(), std::vector<int>{0});
    }

    // Saves the front drawing through File › Save with the path typed and Return.
    void saveAs(const QString& file) {
        whenShown<QFileDialog>([file](QFileDialog& dialog) {
            pressReturn(typeIntoNameField(dialog, file));
        });
        chooseMenuItem(documentWindow(), "saveDocument:");
        ASSERT_TRUE(QFileInfo(file).isDir()) << file.toStdString();
        EXPECT_EQ(frontPlatformDocument().fileName(), file);
    }

    // The canvas as the user sees it with nothing selected and the pointer resting away from
    // the drawing.
    QImage canvasPixels() {
        chooseMenuItem(documentWindow(), "deselectAll:");
        mouse(QEvent::MouseMove, onPage(500, 700), Qt::NoButton);
        pwtest::waitForSteadyView(canvas());
        return canvas().grab().toImage();
    }

    QTemporaryDir _folder;
};

// --- Draw, save, close, open again ---

TEST_F(FileJourneys, ADrawingSavedClosedAndOpenedAgainIsTheSame) {
    drawRectangleAndText();
    const QString saved = path("journey.plotdoc");
    saveAs(saved);
    const QByteArray archive = contents(saved + "/Plotwright");
    ASSERT_FALSE(archive.isEmpty());
    const QImage before = canvasPixels();
    before.save(QString::fromStdString(pwtest::outputPath("journey-saved.png")));

    // Another window stays, whose menus open the drawing again.
    chooseMenuItem(documentWindow(), "newDocument:");
    ASSERT_EQ(documents().documents().size(), 2u);
    pf::Document* drawing = documents().documents().front().get();
    QPointer<QWidget> drawingWindow = drawing->window();
    chooseMenuItem(*static_cast<QMainWindow*>(drawing->window()), "performClose:");
    ASSERT_TRUE(QTest::qWaitFor([&] { return drawingWindow.isNull(); }, 3000));
    ASSERT_EQ(documents().documents().size(), 1u);

    whenShown<QFileDialog>([saved](QFileDialog& dialog) {
        typeIntoNameField(dialog, saved);
        clickAcceptButton(dialog);
    });
    chooseMenuItem(documentWindow(), "openDocument:");
    ASSERT_EQ(documents().documents().size(), 2u);
    EXPECT_EQ(frontPlatformDocument().fileName(), saved);
    EXPECT_EQ(database().count(), 2u);
    showFront();
    const QImage after = canvasPixels();
    EXPECT_EQ(after.size(), before.size());
    EXPECT_TRUE(after == before) << "the reopened window shows the same pixels";
    after.save(QString::fromStdString(pwtest::outputPath("journey-reopened.png")));

    // Saved again elsewhere unchanged, the archive is the same bytes.
    whenShown<QFileDialog>([this](QFileDialog& dialog) {
        pressReturn(typeIntoNameField(dialog, path("again.plotdoc")));
    });
    chooseMenuItem(documentWindow(), "saveDocumentAs:");
    EXPECT_EQ(contents(path("again.plotdoc/Plotwright")), archive);
}

// --- Export ---

struct ExportCase {
    const char* type;
    const char* name;
    bool selectionOnly;
    bool pressReturn; // else the Save button is clicked
    int resolution;   // for bitmaps
    bool transparent;
};

class ExportJourneys : public FileJourneys {
protected:
    static QWidget* exportOptions(QFileDialog& sheet) {
        return sheet.findChild<QWidget*>(QStringLiteral("ImageExportView"));
    }
    // File › Export… with `type` chosen with the keyboard in the options' menu: the sheet.
    QFileDialog* openExportSheet(const char* type) {
        chooseMenuItem(documentWindow(), "exportImage:");
        QFileDialog* sheet = shownWindow<QFileDialog>(QStringLiteral("ExportSheet"));
        EXPECT_NE(sheet, nullptr);
        if (sheet)
            pwuser::chooseExportType(*exportOptions(*sheet), type);
        return sheet;
    }

    // File › Export…, the type chosen with the keyboard in the options' menu, the options set
    // with the mouse, the name typed; then the sheet is gone and the program goes on.
    QString exportThroughSheet(const ExportCase& c) {
        QPointer<QFileDialog> sheet = openExportSheet(c.type);
        if (!sheet)
            return {};
        QWidget* options = exportOptions(*sheet);
        EXPECT_FALSE(sheet->nameFilters().front().contains(QLatin1String(c.type)))
            << "the type list shows a name, not an identifier";
        for (QRadioButton* row : options->findChildren<QRadioButton*>())
            if (row->text() == (c.selectionOnly ? "Selection only" : "Whole drawing"))
                QTest::mouseClick(row, Qt::LeftButton);
        auto* transparent = options->findChild<QCheckBox*>();
        if (transparent->isChecked() != c.transparent)
            QTest::mouseClick(transparent, Qt::LeftButton);
        auto* resolution = options->findChild<QDoubleSpinBox*>();
        resolution->setFocus();
        resolution->selectAll();
        QTest::keyClicks(resolution, QString::number(c.resolution));
        QTest::keyClick(resolution, Qt::Key_Tab);

        const QString file = path(c.name);
        QLineEdit& name = typeIntoNameField(*sheet, file);
        if (c.pressReturn)
            pressReturn(name);
        else
            clickAcceptButton(*sheet);
        EXPECT_TRUE(QTest::qWaitFor([&] { return sheet.isNull() && QFile::exists(file); }, 20000))
            << c.name;
        // Events go on after the export: a crash here loses the drawing.
        QTest::qWait(50);
        EXPECT_TRUE(documentWindow().isVisible());
        EXPECT_EQ(database().count(), 2u);
        return file;
    }

    // File › Export… with `type` chosen and `file` typed, as a name the export refuses: the
    // message shown (its text and informative text), answered with OK; empty when none showed.
    QString messageOfExport(const char* type, const QString& file) {
        QPointer<QFileDialog> sheet = openExportSheet(type);
        if (!sheet)
            return {};
        QString said;
        whenShown<QMessageBox>([&](QMessageBox& box) {
            said = box.text() + u'\n' + box.informativeText();
            box.accept();
        });
        pressReturn(typeIntoNameField(*sheet, file));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !said.isEmpty(); }, 20000)) << "no message";
        return said;
    }

    // The pixel size of what was exported: the page, or the selection with what its drawing
    // covers beyond its bounds (the stroke).
    QSize expectedPixels(const ExportCase& c) {
        const pf::Rect area = c.selectionOnly
                                  ? database().selectedBoundsWithExtra()
                                  : pf::Rect(pf::ZeroPoint,
                                             document().documentProperty().documentSize());
        const double scale = c.resolution / 72.0;
        return QSize(int(std::lround(area.size.width * scale)),
                     int(std::lround(area.size.height * scale)));
    }
};

// Pixel edges are rounded outwards: a pixel more or less on each side.
void expectSizeNear(QSize actual, QSize expected) {
    EXPECT_LE(std::abs(actual.width() - expected.width()), 2) << actual.width();
    EXPECT_LE(std::abs(actual.height() - expected.height()), 2) << actual.height();
}

void expectTextKept(const QString& pdf) {
    EXPECT_TRUE(outputOf("pdftotext", {pdf, "-"}).contains(Words)) << pdf.toStdString();
    const QStringList fonts =
        outputOf("pdffonts", {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_GT(fonts.size(), 2) << "pdffonts lists a font beneath its two header lines";
}

void expectTiff(const QString& file, QSize size, int resolution, std::optional<bool> alpha) {
    std::unique_ptr<TIFF, decltype(&TIFFClose)> tiff(TIFFOpen(QFile::encodeName(file), "r"),
                                                     &TIFFClose);
    ASSERT_TRUE(tiff);
    uint32_t width = 0, height = 0;
    float xResolution = 0;
    uint16_t extraCount = 0;
    uint16_t* extra = nullptr;
    TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
    TIFFGetField(tiff.get(), TIFFTAG_XRESOLUTION, &xResolution);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
    expectSizeNear(QSize(int(width), int(height)), size);
    EXPECT_NEAR(xResolution, resolution, 0.01);
    if (alpha) {
        EXPECT_EQ(extraCount == 1, *alpha);
    }
}

TEST_F(ExportJourneys, EveryTypeFromTheSheetIsWrittenAndTheProgramGoesOn) {
    drawRectangleAndText();
    const ExportCase cases[] = {
        {"com.adobe.pdf", "page.pdf", false, true, 72, false},
        {"com.adobe.pdf", "selection.pdf", true, false, 72, false},
        {"com.adobe.encapsulated-postscript", "page.eps", false, false, 72, false},
        {"public.png", "page.png", false, true, 72, true},
        {"public.png", "selection.png", true, false, 144, true},
        {"public.jpeg", "page.jpg", false, true, 96, false},
        {"public.tiff", "page.tiff", false, false, 144, true},
        {"public.tiff", "selection.tiff", true, true, 72, false},
    };
    for (const ExportCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.selectionOnly)
            selectRectangle();
        const QString file = exportThroughSheet(c);
        ASSERT_FALSE(file.isEmpty());
        const QString type = c.type;
        if (type == "com.adobe.pdf") {
            if (!c.selectionOnly)
                expectTextKept(file);
            EXPECT_EQ(outputOf("pdftotext", {file, "-"}).contains(Words), !c.selectionOnly);
        } else if (type == "com.adobe.encapsulated-postscript") {
            const QString text = outputOf("gs", {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER",
                                                 "-sDEVICE=txtwrite", "-sOutputFile=-", file});
            EXPECT_TRUE(text.contains(Words)) << text.toStdString();
        } else if (type == "public.tiff") {
            expectTiff(file, expectedPixels(c), c.resolution,
                       c.selectionOnly ? std::nullopt : std::optional<bool>(c.transparent));
        } else {
            QImageReader reader(file);
            const QImage image = reader.read();
            ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
            expectSizeNear(image.size(), expectedPixels(c));
            EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, c.resolution, 0.5);
            if (!c.selectionOnly) { // the page's empty parts show the background
                EXPECT_EQ(image.hasAlphaChannel(), c.transparent);
            }
        }
    }
}

// In a CMYK drawing, a name asking for a type that cannot hold CMYK ("typed.png" with EPS
// chosen) writes nothing and says so, instead of a silent "typed.png.eps".
TEST_F(ExportJourneys, ACmykDrawingSaysWhenTheNameAsksForATypeItCannotBeWrittenIn) {
    drawRectangleAndText();
    document().documentProperty().setColorSpace(plDocumentProperty::ColorSpaceCMYK);
    const QString typed = path("typed.png");
    const QString said = messageOfExport("com.adobe.encapsulated-postscript", typed);
    ASSERT_FALSE(said.isEmpty());
    EXPECT_TRUE(said.contains("typed.png")) << said.toStdString();
    EXPECT_TRUE(said.contains("CMYK")) << said.toStdString();
    QTest::qWait(50);
    EXPECT_FALSE(QFile::exists(typed));
    EXPECT_FALSE(QFile::exists(typed + ".eps"));
    EXPECT_TRUE(documentWindow().isVisible());
}

// An export the system refuses names the file and says why, in the system's words, as Save does.
TEST_F(ExportJourneys, AnExportTheSystemRefusesNamesTheFileAndWhy) {
    drawRectangleAndText();
    const QString refused = QStringLiteral("/sys/refused.pdf");
    // What the system says to anyone who writes there.
    const int opened = ::open(QFile::encodeName(refused).constData(), O_WRONLY | O_CREAT, 0644);
    if (opened >= 0) {
        ::close(opened);
        ::unlink(QFile::encodeName(refused).constData());
        GTEST_SKIP() << "this system lets the test write into /sys";
    }
    const QString why = QString::fromLocal8Bit(std::strerror(errno));
    const QString said = messageOfExport("com.adobe.pdf", refused);
    ASSERT_FALSE(said.isEmpty());
    EXPECT_TRUE(said.contains(refused)) << said.toStdString();
    EXPECT_TRUE(said.contains(why)) << said.toStdString() << " (" << why.toStdString() << ")";
    EXPECT_TRUE(documentWindow().isVisible());
}

// A drawing never goes back to its file: File › Revert to Saved is not offered, even once a
// saved drawing is changed.
TEST_F(FileJourneys, RevertToSavedIsNotOfferedForASavedAndChangedDrawing) {
    drawRectangleAndText();
    saveAs(path("rv.plotdoc"));
    selectRectangle();
    chooseMenuItem(documentWindow(), "delete:");
    ASSERT_TRUE(frontPlatformDocument().isDocumentEdited());
    QAction* revert = menuItem("revertDocumentToSaved:");
    ASSERT_NE(revert, nullptr);
    Q_EMIT menuOf(revert)->aboutToShow();
    EXPECT_FALSE(revert->isEnabled());
}

// SVG copied in another program pastes as File › Import reads it, offered as its own type or as
// text; SVG that cannot be read says so and pastes nothing.
TEST_F(FileJourneys, SvgCopiedInAnotherProgramPastesAsItsElements) {
    const QByteArray svg =
        "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100'>"
        "<rect x='10' y='10' width='80' height='40' fill='#ff0000'/>"
        "<circle cx='150' cy='50' r='30' fill='#0000ff'/></svg>";
    const std::function<void(QMimeData&)> offers[] = {
        [&](QMimeData& data) { data.setData(QStringLiteral("image/svg+xml"), svg); },
        [&](QMimeData& data) { data.setText(QString::fromUtf8(svg)); },
    };
    for (const auto& offer : offers) {
        auto* data = new QMimeData;
        offer(*data);
        QGuiApplication::clipboard()->setMimeData(data);
        const int before = elementCount();
        chooseMenuItem(documentWindow(), "paste:");
        EXPECT_EQ(elementCount(), before + 1) << "the pasted drawing is one group";
        ASSERT_FALSE(database().selectedElements().empty());
        const pf::Rect pasted =
            database().getElement(database().selectedElements().front())->bounds();
        EXPECT_NEAR(pasted.size.width, 170.0, 2.0);
        EXPECT_NEAR(pasted.size.height, 70.0, 2.0);
    }

    auto* broken = new QMimeData;
    broken->setData(QStringLiteral("image/svg+xml"), "<svg xmlns='http://www.w3.org/2000/svg'");
    QGuiApplication::clipboard()->setMimeData(broken);
    QString told;
    pw::ImportAlerts::setAlert([&told](const QString& title, const QString& message) {
        told = title + u' ' + message;
    });
    const int before = elementCount();
    chooseMenuItem(documentWindow(), "paste:");
    pw::ImportAlerts::setAlert({});
    EXPECT_EQ(elementCount(), before);
    EXPECT_FALSE(told.trimmed().isEmpty()) << "the failed paste said nothing";
}

TEST_F(FileJourneys, ASavedPackagesPreviewKeepsItsText) {
    drawRectangleAndText();
    const QString saved = path("preview.plotdoc");
    saveAs(saved);
    expectTextKept(saved + "/QuickLook/Preview.pdf");
}

// --- Import ---

QByteArray epsSquare() {
    return "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n"
           "0 0 1 setrgbcolor 10 10 80 80 rectfill\n1 0 0 setrgbcolor 30 30 moveto 70 70 lineto "
           "stroke\nshowpage\n%%EOF\n";
}

QByteArray svgSquare() {
    return "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
           "<rect x='10' y='10' width='80' height='80' fill='blue'/>"
           "<circle cx='50' cy='50' r='20' fill='red'/></svg>";
}

struct FilledBox {
    QRectF box;
    QColor colour;
};

// A PDF of pages 100 points square, each with its boxes filled, written by Qt.
bool writePdfPages(const QString& file, const std::vector<std::vector<FilledBox>>& pages) {
    QPdfWriter writer(file);
    writer.setPageSize(QPageSize(QSizeF(100, 100), QPageSize::Point));
    writer.setPageMargins(QMarginsF());
    writer.setResolution(72);
    QPainter painter(&writer);
    for (size_t page = 0; page < pages.size(); ++page) {
        if (page > 0)
            writer.newPage();
        for (const FilledBox& filled : pages[page])
            painter.fillRect(filled.box, filled.colour);
    }
    return painter.end();
}

TEST_F(FileJourneys, VectorFilesImportedByATypedPathBecomeEditableElements) {
    ASSERT_TRUE(writePdfPages(path("square.pdf"), {{{QRectF(10, 10, 80, 80), Qt::blue},
                                                   {QRectF(30, 30, 40, 40), Qt::red}}}));
    ASSERT_TRUE(writeFile(path("square.eps"), epsSquare()));
    ASSERT_TRUE(writeFile(path("square.svg"), svgSquare()));
    for (const char* name : {"square.pdf", "square.eps", "square.svg"}) {
        SCOPED_TRACE(name);
        const QString file = path(name);
        const size_t before = database().count();
        bool switchOn = false;
        whenShown<QFileDialog>([&](QFileDialog& dialog) {
            QLineEdit& field = typeIntoNameField(dialog, file);
            auto* parse = dialog.findChild<QCheckBox*>(QStringLiteral("parseImport"));
            switchOn = parse && parse->isEnabled() && parse->isChecked();
            pressReturn(field);
        });
        chooseMenuItem(documentWindow(), "importFile:");
        EXPECT_TRUE(switchOn) << "the parse switch follows the typed name";
        EXPECT_GT(database().count(), before);
        EXPECT_EQ(document().undoManager().undoActionName(), "Vector Graphics Import")
            << "parsed into elements, not placed as one picture";
    }
}

// The chooser of a file of several pages draws them in the same run of the import program
// that then reads the chosen page.
TEST_F(FileJourneys, ThePageChosenOfSeveralIsImportedWithOneRunOfTheImportProgram) {
    const QString file = path("pages.pdf");
    ASSERT_TRUE(writePdfPages(file, {{{QRectF(10, 10, 80, 80), Qt::blue}},
                                     {{QRectF(30, 20, 40, 60), Qt::red}},
                                     {{QRectF(0, 0, 10, 10), Qt::green}}}));
    const QString runs = path("runs");
    const QString wrapper = path("logging-import");
    ASSERT_TRUE(
        writeFile(wrapper, QStringLiteral("#!/bin/sh\necho \"$*\" >> '%1'\nexec '%2' \"$@\"\n")
                               .arg(runs, pw::PdfImportProcess::programPath())
                               .toUtf8()));
    QFile(wrapper).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PLOTWRIGHT_IMPORT_PROGRAM", wrapper.toUtf8());

    const size_t before = database().count();
    whenShown<QFileDialog>(
        [&](QFileDialog& dialog) { pressReturn(typeIntoNameField(dialog, file)); });
    whenShown<QDialog>(
        [](QDialog& chooser) {
            QTest::mouseClick(chooser.findChild<QPushButton*>("nextPage"), Qt::LeftButton);
            QTest::mouseClick(chooser.findChild<QPushButton*>("import"), Qt::LeftButton);
        },
        QStringLiteral("selectPDFPageWindow"));
    chooseMenuItem(documentWindow(), "importFile:");
    qunsetenv("PLOTWRIGHT_IMPORT_PROGRAM");

    ASSERT_EQ(database().count(), before + 1);
    EXPECT_EQ(database().getElement(before)->bounds(), pf::Rect(30, 20, 40, 60))
        << "the second page";
    QFile log(runs);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), "session\n");
}

// --- Print ---

TEST_F(FileJourneys, PrintingToAFileWritesThePageAndSaysWhenThereIsNoPrinter) {
    drawRectangleAndText();
    const QString file = path("printed.pdf");
    QString note;
    whenShown<QPrintDialog>([&](QPrintDialog& dialog) {
        if (auto* label = dialog.findChild<QLabel*>(QStringLiteral("noPrinterNote")))
            note = label->isVisible() ? label->text() : QString();
        dialog.grab().save(QString::fromStdString(pwtest::outputPath("print-dialog.png")));
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
        ASSERT_NE(name, nullptr);
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, file);
        for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
            if (button->text().remove('&') == "Print")
                return QTest::mouseClick(button, Qt::LeftButton);
        ADD_FAILURE() << "no Print button";
        dialog.reject();
    });
    chooseMenuItem(documentWindow(), "printDocument:");
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        EXPECT_FALSE(note.isEmpty()) << "the dialog says there is no printer";
    }
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_TRUE(outputOf("pdftotext", {file, "-"}).contains(Words));
}

// --- Templates ---

TEST_F(FileJourneys, ADrawingKeptAsATemplateStartsANewDrawing) {
    drawRectangleAndText();
    const QString name = QStringLiteral("Journey template");
    whenShown<QInputDialog>([&](QInputDialog& dialog) {
        auto* field = dialog.findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        QTest::keyClicks(field, name);
        QTest::keyClick(field, Qt::Key_Return);
    });
    chooseMenuItem(documentWindow(), "saveAsTemplate:");
    const std::optional<QString> kept = TemplateChooser::templateURLforName(name);
    ASSERT_TRUE(kept);

    whenShown<TemplateChooserPanel>([&](TemplateChooserPanel& panel) {
        for (TemplateChooserCell* cell : panel.findChildren<TemplateChooserCell*>())
            if (cell->representedObject().name == name)
                return QTest::mouseDClick(cell, Qt::LeftButton);
        ADD_FAILURE() << "the chooser does not show the template";
        panel.reject();
    });
    chooseMenuItem(documentWindow(), "newFromTemplateChooser:");
    QDir(*kept).removeRecursively();
    ASSERT_EQ(documents().documents().size(), 2u);
    EXPECT_EQ(database().count(), 2u) << "the new drawing holds the template's elements";
    EXPECT_TRUE(frontPlatformDocument().isUntitled());
}

// --- Files named at start-up ---

TEST_F(FileJourneys, FilesNamedAtStartUpOpenAndAMissingOneIsNamed) {
    const QString drawing = path("named.plotdoc");
    ASSERT_TRUE(pwtest::succeeded(
        frontPlatformDocument().writeToFile(drawing, pw::DrawingPackage::documentType())));
    ASSERT_TRUE(writeFile(path("named.svg"), svgSquare()));
    const QString missing = path("gone.plotdoc");

    QString message;
    whenShown<QMessageBox>([&](QMessageBox& box) {
        message = box.text() + '\n' + box.informativeText();
        box.accept();
    });
    const size_t before = documents().documents().size();
    EXPECT_EQ(program().openFiles({drawing, missing, path("named.svg")}), 2);
    EXPECT_EQ(documents().documents().size(), before + 2);
    EXPECT_TRUE(message.contains("gone.plotdoc")) << message.toStdString();
    EXPECT_EQ(documents().documents()[before]->fileName(), drawing);
}

} // namespace
