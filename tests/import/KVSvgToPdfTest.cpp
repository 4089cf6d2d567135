// SVG files drawn into PDF pages by librsvg in the import program, and imported as elements.
#include "import/svg/KVSvgToPdf.h"

#include "import/pdf/KVPDFParser.h"
#include "import/conversion/PdfElementConversion.h"
#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/PdfDocument.h"
#include "tests/import/PageComparison.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The tag is left open and ends in a space: whoever appends to it adds the root's other attributes
// and the closing '>'. The xlink prefix has to be declared here for the xlink:href of the image
// and use elements below to be well-formed.
const QByteArray SvgHead = "<svg xmlns='http://www.w3.org/2000/svg' "
                           "xmlns:xlink='http://www.w3.org/1999/xlink' ";

// Each test gets a fresh instance, so its own temporary folder, which QTemporaryDir deletes with
// its contents afterwards. The process limits are static state of KVSvgToPdf and outlive a test,
// so TearDown puts the defaults back; googletest runs it even when an ASSERT has ended the test
// early.
class KVSvgToPdfTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test writes to a folder that
    // does not exist.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    void TearDown() override { KVSvgToPdf::setProcessLimits(KVSvgToPdf::defaultProcessLimits()); }

    // Writes the data under the test's folder and returns the full path. An existing file of that
    // name is replaced, which lets the loops below reuse one name for row after row. The QFile
    // closes when it goes out of scope, so the bytes are on disk before the caller hands the path
    // on. EXPECT is used because ASSERT cannot stand in a function that returns a value.
    QString write(const QString& name, const QByteArray& data) {
        const QString path = folder.filePath(name);
        // Names may hold folders, as "drawing/images/below.png" does, and QFile does not create
        // them.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return path;
    }

    // The size of the first page, or nullopt when the bytes cannot be read as a PDF. Comparing the
    // result with a plain Size therefore fails for an unreadable document instead of dereferencing
    // null.
    static std::optional<pf::Size> pageSize(const QByteArray& pdf) {
        const std::unique_ptr<pf::PdfDocument> document =
            pf::PdfDocument::fromData(pdf).valueOr(nullptr);
        return document ? document->pageSize(0) : std::nullopt;
    }

    // The page drawn at 72 dpi on white.
    static QImage rasterised(const QByteArray& pdf) {
        const std::unique_ptr<pf::PdfDocument> document =
            pf::PdfDocument::fromData(pdf).valueOr(nullptr);
        // The null image stands for a document that cannot be read or has no first page.
        if (!document || !document->pageSize(0))
            return {};
        const pf::Size size = *document->pageSize(0);
        // One page unit becomes one pixel, with fractions cut off, so the tests can use drawing
        // coordinates as pixel coordinates.
        pf::BitmapSurface surface(int(size.width), int(size.height));
        // The white ground has to go down before the page: places the drawing leaves bare are then
        // white, which the pixel checks below rely on.
        surface.context().setFillColor(pf::Color::white());
        surface.context().fillRect(pf::Rect(0, 0, size.width, size.height));
        document->drawPage(0, surface.context());
        // copy() gives the result pixels of its own, since the surface is destroyed on return.
        return surface.image().qImage().copy();
    }

    // Encodes a 20 by 20 red picture in memory. The buffer writes into png itself, so it must be
    // open before save() and the bytes are there once save() returns.
    static QByteArray redSquarePng() {
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return png;
    }

    QTemporaryDir folder;
};

// Layers of filter results, masks and a see-through group over the layers beneath.
QByteArray filteredLayers(const QByteArray& rootAttributes) {
    // The attributes land inside the root tag, so "opacity='0.6'" makes the root itself a group.
    // The mask's ramp runs from opaque at x = 0 to clear at x = 200, so 'front' fades from about
    // 0.7 at x = 60 to 0.1 at x = 180. 'front' also has a blurred shape inside its mask, while
    // 'middle' has only the group opacity.
    return SvgHead + "width='200' height='150' " + rootAttributes +
           "><defs><filter id='blur'><feGaussianBlur stdDeviation='4'/></filter>"
           "<linearGradient id='ramp'><stop offset='0' stop-color='white'/><stop offset='1' "
           "stop-color='white' stop-opacity='0'/></linearGradient><mask id='fade'><rect "
           "width='200' height='150' fill='url(#ramp)'/></mask></defs>"
           "<g id='back' filter='url(#blur)'><rect x='10' y='10' width='100' height='80' "
           "fill='#3060c0'/></g>"
           "<g id='middle' opacity='0.5'><circle cx='100' cy='70' r='50' fill='red'/><circle "
           "cx='130' cy='70' r='40' fill='green'/></g>"
           "<g id='front' mask='url(#fade)'><rect x='60' y='60' width='120' height='70' "
           "fill='orange' filter='url(#blur)'/></g></svg>";
}

// The page is the size librsvg's own converter gives the file, whatever the maximum size, and
// the drawing keeps its place and margins on it; a document without a size is laid out in the
// square and gets the page up to the far corner of what it draws.
TEST_F(KVSvgToPdfTest, PageIsTheSizeTheFileGivesItself) {
    // The expected pages follow from the numbers in each row. With one side given, 750pt across a
    // viewBox of 1000 by 500 makes the height 375. Without a size, the page reaches the far corner
    // of the shapes: 150 + 100 by 250 + 100 gives 250 by 350. In the last row the shape would end
    // at x = 1800 but the square stops it at 1400, and the first rectangle sets the height of 100.
    const struct {
        const char* name;
        QByteArray svg;
        pf::Size page;
        bool librsvgSizesIt; // the converter's own page has the same size
    } files[] = {
        {"a wide diagram", SvgHead + "width='750' height='210'><rect width='200' height='100' "
                                     "fill='blue'/></svg>", pf::Size(750, 210), true},
        {"an icon with margins", SvgHead + "width='48' height='48' viewBox='0 0 48 48'><rect "
                                           "x='2' y='3' width='43' height='40' fill='blue'/></svg>",
         pf::Size(48, 48), true},
        {"one side and a viewBox", SvgHead + "width='750pt' viewBox='0 0 1000 500'><rect "
                                             "width='200' height='100' fill='blue'/></svg>",
         pf::Size(750, 375), true},
        {"larger than the maximum", SvgHead + "width='2000' height='300'><rect width='200' "
                                              "height='100' fill='blue'/></svg>",
         pf::Size(2000, 300), true},
        {"no size", SvgHead + "><rect width='200' height='100' fill='blue'/><rect x='150' y='250' "
                              "width='100' height='100' fill='green'/></svg>",
         pf::Size(250, 350), false},
        {"no size, larger than the square", SvgHead + "><rect width='200' height='100' "
                                                      "fill='blue'/><rect x='900' y='20' "
                                                      "width='900' height='10'/></svg>",
         pf::Size(1400, 100), false},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const QString path = write("sized.svg", file.svg);
        // 1400 is the maximum size, the side of the square for a document without a size. It does
        // not shrink the 2000 wide row, which has a size of its own.
        const std::optional<QByteArray> pdf = KVSvgToPdf::convertSVGFiletoPDF(path, 1400);
        ASSERT_TRUE(pdf);
        EXPECT_EQ(pageSize(*pdf), file.page);
        if (file.librsvgSizesIt) {
            // At 72 dpi in both directions an SVG px is as long as a PDF point, so a width of 750
            // and one of 750pt both mean 750 page units. Another resolution would scale the px
            // sizes and the pages would not agree.
            const std::optional<QByteArray> reference =
                pwtest::programOutput("rsvg-convert", {"-f", "pdf", "-d", "72", "-p", "72", path});
            ASSERT_TRUE(reference);
            EXPECT_EQ(pageSize(*reference), file.page);
        }
        // Drawn from the top-left corner at its own size.
        const QImage image = rasterised(*pdf);
        // The probes reach x = 205 and y = 105, so smaller pages are passed over: the 48 by 48
        // icon and the page that is 1400 by 100.
        if (image.width() < 210 || image.height() < 110)
            continue;
        // The blue rectangle covers 200 by 100, so the white probes lie 5 pixels past its right
        // and bottom edges. In the viewBox row it is scaled by 0.75 to 150 by 75, and the same
        // three probes still hold.
        EXPECT_EQ(image.pixelColor(100, 50), QColor(Qt::blue));
        EXPECT_EQ(image.pixelColor(205, 50), QColor(Qt::white));
        EXPECT_EQ(image.pixelColor(100, 105), QColor(Qt::white));
    }

    // An http URL with nothing to deliver must give no PDF. It points at this machine, so the
    // check needs no outside network.
    EXPECT_FALSE(KVSvgToPdf::convertSVGURLtoPDF(QUrl("http://127.0.0.1:1/small.svg"), 1400));
    EXPECT_TRUE(KVSvgToPdf::isWebkitSupportingSVG());
}

// Imported, re-exported and rasterised, the drawing matches librsvg's own converter.
TEST_F(KVSvgToPdfTest, ImportedDrawingsMatchTheLibrarysConverter) {
    // allowed is the share of the page's pixels that may differ, and the measured share must stay
    // below it. For a page of 200 by 100 pixels, 0.005 means fewer than 100 of 20,000. Gradients,
    // filtered layers and text have wider allowances. The name also names the files the comparison
    // leaves behind, so it must be unique among the rows.
    const struct {
        const char* name;
        QByteArray svg;
        QStringList sizeArguments;
        double allowed;
    } drawings[] = {
        {"svg-pixels",
         SvgHead + "width='200' height='100'><rect x='10' y='10' width='120' height='60' "
                   "fill='#3060c0' stroke='black' stroke-width='4'/><circle cx='150' cy='50' "
                   "r='30' fill='orange' opacity='0.7'/></svg>",
         {},
         0.005},
        // Sized by the viewBox alone, as librsvg's converter sizes it.
        {"svg-unsized",
         SvgHead + "viewBox='0 0 100 100'><path d='M10 90 L50 10 L90 90 Z' fill='green'/>"
                   "<line x1='0' y1='0' x2='100' y2='100' stroke='red' stroke-width='2'/></svg>",
         {},
         0.005},
        {"svg-points-with-viewbox",
         SvgHead + "width='400.8pt' height='200pt' viewBox='0 0 534.4 266.67'><rect "
                   "width='534.4' height='266.67' fill='#3a7'/><circle cx='100' cy='100' r='50' "
                   "fill='red'/></svg>",
         {},
         0.005},
        // One side given: the other follows the viewBox's proportions.
        {"svg-width-only",
         SvgHead + "width='750pt' viewBox='0 0 1000 500'><rect width='1000' height='500' "
                   "fill='#37a'/><rect x='100' y='100' width='200' height='300' fill='yellow'/>"
                   "</svg>",
         {},
         0.005},
        {"svg-height-only-in-inches",
         SvgHead + "height='2in' viewBox='0 0 300 100'><rect width='300' height='100' "
                   "fill='teal'/><circle cx='250' cy='50' r='40' fill='white'/></svg>",
         {},
         0.005},
        {"svg-millimetres",
         SvgHead + "width='100mm' height='50mm' viewBox='0 0 100 50'><ellipse cx='50' cy='25' "
                   "rx='40' ry='20' fill='purple'/></svg>",
         {},
         0.005},
        // A group's opacity multiplies what it holds; two-colour gradients come in as the
        // model's linear and radial gradients.
        {"svg-group-opacity",
         SvgHead + "width='200' height='100'><rect x='10' y='10' width='100' height='60' "
                   "fill='navy' opacity='0.3'/><g opacity='0.5'><circle cx='150' cy='50' r='30' "
                   "fill='red' fill-opacity='0.5'/></g></svg>",
         {},
         0.005},
        // Overlapping members of a see-through group: the overlap is no darker than the rest.
        {"svg-overlapping-group-opacity",
         SvgHead + "width='200' height='120'><g opacity='0.5'><rect x='10' y='10' width='100' "
                   "height='60' fill='blue'/><rect x='60' y='40' width='100' height='60' "
                   "fill='red'/></g></svg>",
         {},
         0.005},
        {"svg-gradients",
         SvgHead + "width='240' height='120'><defs><linearGradient id='l' x1='0' y1='0' x2='1' "
                   "y2='0'><stop offset='0' stop-color='#2050d0'/><stop offset='1' "
                   "stop-color='#f0c020'/></linearGradient><radialGradient id='r'><stop "
                   "offset='0' stop-color='white'/><stop offset='1' stop-color='#208040'/>"
                   "</radialGradient></defs><rect x='10' y='10' width='120' height='80' "
                   "fill='url(#l)'/><circle cx='185' cy='60' r='45' fill='url(#r)'/></svg>",
         {},
         0.01},
        // Drawn a layer at a time.
        {"svg-filtered-layers", filteredLayers(""), {}, 0.02},
        {"svg-text",
         SvgHead + "width='300' height='100'><text x='20' y='60' font-family='DejaVu Sans' "
                   "font-size='36' fill='black'>Plotwright</text></svg>",
         {},
         0.02},
    };
    for (const auto& drawing : drawings) {
        SCOPED_TRACE(drawing.name);
        const QString path = write(QString(drawing.name) + ".svg", drawing.svg);
        const std::optional<QByteArray> pdf = KVSvgToPdf::convertSVGFiletoPDF(path, 1400);
        ASSERT_TRUE(pdf);
        // sizeArguments go before the path, as further options to the converter. The resolution is
        // 72 dpi again so that both pages are measured in the same units.
        const std::optional<QByteArray> converted = pwtest::programOutput(
            "rsvg-convert", QStringList{"-f", "pdf", "--dpi-x", "72", "--dpi-y", "72"} +
                                drawing.sizeArguments + QStringList{path});
        ASSERT_TRUE(converted);
        const QByteArray& reference = *converted;
        // The pixel comparison needs two pictures of the same size, so a mismatch stops the test
        // here, where the two sizes are printed.
        ASSERT_EQ(pageSize(reference), pageSize(*pdf));

        KVPDFParser parser(*pdf);
        // The size hints come from page 0 and are used twice below: by the conversion to elements
        // and as the paper size when those elements are exported again. They must be set before
        // either use.
        parser.setSizeHintsFromPDFData(0);
        ASSERT_TRUE(parser.parsePage(0));
        // This comparison covers the whole import: the PDF made from the SVG is parsed, turned
        // into elements, exported to a new PDF and only then held against the reference. A
        // difference can thus come from any of these steps, not just from the SVG drawing.
        const plDatabaseGroup::Members elements =
            pw::PdfElementConversion(parser.sizeHints(), nullptr).elements(parser.parsedPDF());
        ASSERT_FALSE(elements.empty());
        const pwtest::PageDifference difference =
            pwtest::comparePage(reference, elements, parser.sizeHints(), drawing.name);
        EXPECT_LT(difference.differingFraction, drawing.allowed) << difference.report;
    }
}

// A document whose layers make pictures is drawn a layer at a time, each on a page of its own,
// and the pages stacked: the page is the one librsvg's converter draws, pixel for pixel at
// every resolution. A root that groups its layers, or a filter of what lies beneath a layer, is
// drawn whole, as before.
TEST_F(KVSvgToPdfTest, ADocumentDrawnInPartsIsTheLibrarysDrawing) {
    // The first row has named layers with filters and masks. The second is the same drawing under
    // a root opacity, and in the third the upper layer's filter reads BackgroundImage, the picture
    // beneath it. Those two cannot be taken apart without changing what is drawn.
    const struct {
        const char* name;
        QByteArray svg;
    } documents[] = {{"svg-parted-layers", filteredLayers("")},
                     {"svg-see-through-root", filteredLayers("opacity='0.6'")},
                     {"svg-blurred-background",
                      SvgHead + "width='200' height='150'><filter id='b'><feGaussianBlur "
                                "in='BackgroundImage' stdDeviation='4'/></filter><filter "
                                "id='s'><feGaussianBlur stdDeviation='2'/></filter><rect "
                                "id='one' x='10' y='10' width='100' height='80' fill='blue' "
                                "filter='url(#s)'/><rect id='two' x='40' y='40' width='120' "
                                "height='90' filter='url(#b)'/></svg>"}};
    for (const auto& document : documents) {
        SCOPED_TRACE(document.name);
        const QString path = write(QString(document.name) + ".svg", document.svg);
        const std::optional<QByteArray> pdf = KVSvgToPdf::convertSVGFiletoPDF(path, 1400);
        ASSERT_TRUE(pdf);
        const std::unique_ptr<pf::PdfDocument> pages =
            pf::PdfDocument::fromData(*pdf).valueOr(nullptr);
        ASSERT_TRUE(pages);
        // However many layers were drawn on pages of their own, the result must have a single
        // page.
        EXPECT_EQ(pages->pageCount(), 1);
        const std::optional<QByteArray> reference = pwtest::programOutput(
            "rsvg-convert", {"-f", "pdf", "--dpi-x", "72", "--dpi-y", "72", path});
        ASSERT_TRUE(reference);
        // A filter result is a picture with a resolution of its own, so agreement at one dpi does
        // not prove agreement at another. The dpi is part of the name, which keeps the files of
        // the three rounds apart.
        for (const int dpi : {100, 150, 300}) {
            const pwtest::PageDifference difference = pwtest::compareWithPdftocairo(
                *reference, *pdf, document.name + std::to_string(dpi), dpi);
            // Zero means that no pixel has a colour channel further from the reference than the
            // tolerance in differs(), which is 26 of 255.
            EXPECT_EQ(difference.differingFraction, 0.0) << dpi << " dpi " << difference.report;
        }
    }
}

// The SVG lies in "drawing", with one picture beside it, one in a folder below and one in the
// folder above. parent.png does exist, so a white centre in its row means the reference was not
// followed, not that the file was missing.
TEST_F(KVSvgToPdfTest, ReferencesLoadFromTheFilesFolderOrBelowOnly) {
    const QByteArray png = redSquarePng();
    write("drawing/beside.png", png);
    write("drawing/images/below.png", png);
    write("parent.png", png);
    const struct {
        const char* href;
        bool drawn;
    } references[] = {
        {"beside.png", true},
        {"images/below.png", true},
        {"../parent.png", false},
        {"http://127.0.0.1:9/remote.png", false},
    };
    for (const auto& reference : references) {
        SCOPED_TRACE(reference.href);
        const QString path =
            write("drawing/picture.svg", SvgHead +
                                             "width='100' height='100'><image x='0' y='0' "
                                             "width='100' height='100' xlink:href='" +
                                             reference.href + "'/></svg>");
        const std::optional<QByteArray> pdf = KVSvgToPdf::convertSVGFiletoPDF(path, 200);
        // A reference that is not loaded must not fail the conversion: the page still comes out,
        // without the picture.
        ASSERT_TRUE(pdf);
        // The image element covers the whole 100 by 100 page, so its centre is red when the
        // picture was drawn and otherwise shows the white ground from rasterised().
        const QColor centre = rasterised(*pdf).pixelColor(50, 50);
        EXPECT_EQ(centre, reference.drawn ? QColor(Qt::red) : QColor(Qt::white));
    }
}

// Each entity holds the one before it ten times. a0 has 12 characters, a1 has 120, and a11, the
// one the text uses, would expand to 12 times 10 to the 11th, over a million million characters,
// from a file of under two kilobytes.
QByteArray entityBomb() {
    QByteArray text = "<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY a0 'lollollollol'>";
    for (int level = 1; level < 12; ++level)
        text += "<!ENTITY a" + QByteArray::number(level) + " '" +
                QByteArray("&a" + QByteArray::number(level - 1) + ";").repeated(10) + "'>";
    return text + "]>" + SvgHead + "width='100' height='100'><text y='20'>&a11;</text></svg>";
}

// The elements are plain repeats side by side, with no nesting. A million of "<rect/>" is about 7
// MB, well under the file size limit, so the count of elements is what gets tested and not the
// size check.
QByteArray manyElements(int count, const QByteArray& element) {
    return SvgHead + "width='100' height='100'>" + element.repeated(count) + "</svg>";
}

// Each group uses the one before it twice, so the work doubles per level while the file grows by
// one short line. u1 draws 2 rectangles, u2 draws 4, and u39 would draw 2 to the 39th, about 550
// thousand million.
QByteArray deepUseChain() {
    QByteArray defs = "<defs><rect id='u0' width='10' height='10'/>";
    for (int level = 1; level < 40; ++level)
        defs += "<g id='u" + QByteArray::number(level) + "'><use xlink:href='#u" +
                QByteArray::number(level - 1) + "'/><use xlink:href='#u" +
                QByteArray::number(level - 1) + "' x='1'/></g>";
    return SvgHead + "width='100' height='100'>" + defs + "</defs><use xlink:href='#u39'/></svg>";
}

// Each ends with nothing or a page of a bounded size, by librsvg's budgets or the process's
// limits: the program itself neither crashes nor hangs.
TEST_F(KVSvgToPdfTest, HostileFilesGiveNothingOrABoundedPage) {
    // Starts from the defaults so that just the time, 20 seconds, and the memory, 1 GiB, change.
    // The limits must be set before the first conversion, and TearDown takes them back.
    pf::ProcessLimits limits = KVSvgToPdf::defaultProcessLimits();
    limits.timeoutMs = 20000;
    limits.memoryBytes = int64_t{1} << 30;
    KVSvgToPdf::setProcessLimits(limits);
    const struct {
        const char* name;
        QByteArray svg;
    } files[] = {
        {"entity bomb", entityBomb()},
        {"a million elements", manyElements(1000000, "<rect/>")},
        {"deep use chain", deepUseChain()},
        {"huge blur", SvgHead + "width='1400' height='1400'><filter id='f'><feGaussianBlur "
                                "stdDeviation='100000'/></filter><rect width='1400' height='1400' "
                                "filter='url(#f)'/></svg>"},
        {"huge canvas", SvgHead +
                            "width='100000' height='100000'><rect width='100000' height='100000' "
                            "fill='red'/></svg>"},
        {"not XML", "this is not XML <svg"},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        // Declared inside the loop so that a message left by an earlier file cannot pass for this
        // one's.
        QString message;
        const std::optional<QByteArray> pdf =
            KVSvgToPdf::convertSVGFiletoPDF(write("hostile.svg", file.svg), 1400, &message);
        // Either outcome is accepted, since which limit is met first can depend on the machine. A
        // PDF must have a readable first page with both sides above zero and at most MaxPageSize;
        // no PDF must come with a message.
        if (pdf) {
            const std::optional<pf::Size> page = pageSize(*pdf);
            ASSERT_TRUE(page);
            EXPECT_TRUE(page->width > 0 && page->width <= KVSvgToPdf::MaxPageSize &&
                        page->height > 0 && page->height <= KVSvgToPdf::MaxPageSize);
        } else
            EXPECT_FALSE(message.isEmpty());
    }
    // A path with no file behind it follows the same rule: no PDF, and a message.
    QString message;
    EXPECT_FALSE(KVSvgToPdf::convertSVGFiletoPDF(folder.filePath("missing.svg"), 1400, &message));
    EXPECT_FALSE(message.isEmpty());
}

// A plain drawing of 100,000 shapes takes 22.6 MB: a file is drawn up to MaxSvgBytes, and one
// past it is refused with the limit named.
TEST_F(KVSvgToPdfTest, AFileIsTakenUpToTheSizeLimit) {
    // Builds a valid drawing of exactly the given number of bytes by filling an XML comment with
    // spaces. The 9 is the length of "--></svg>", the end that follows the filler. The size must
    // be at least that of the opening plus 9, or the filler's length would be negative.
    const auto padded = [](qint64 size) {
        const QByteArray drawing =
            SvgHead + "width='100' height='100'><rect width='60' height='60' fill='red'/><!--";
        return drawing + QByteArray(size - drawing.size() - 9, ' ') + "--></svg>";
    };
    const QString path = write("large.svg", padded(qint64{20} << 20));
    // Checks the padding arithmetic, so that the result below really speaks for a file of 20 MiB.
    ASSERT_EQ(QFileInfo(path).size(), qint64{20} << 20);
    const std::optional<QByteArray> pdf = KVSvgToPdf::convertSVGFiletoPDF(path, 1400);
    ASSERT_TRUE(pdf);
    EXPECT_EQ(rasterised(*pdf).pixelColor(30, 30), QColor(Qt::red));

    // One byte past MaxSvgBytes is the smallest file to be refused. The whole sentence is
    // compared, so a change to the limit or the wording has to be made here as well.
    QString message;
    EXPECT_FALSE(KVSvgToPdf::convertSVGFiletoPDF(
        write("over.svg", padded(KVSvgToPdf::MaxSvgBytes + 1)), 1400, &message));
    EXPECT_EQ(message, "The SVG file is larger than the 48 MB that can be imported.");
}

} // namespace
