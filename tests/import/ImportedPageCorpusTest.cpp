// Pages made on the machine (by cairo, by ghostscript and by our own PDF surface) imported,
// exported again and rasterised beside their source: the pictures agree.
#include "import/conversion/PdfElementConversion.h"
#include "import/conversion/plPDFImport.h"
#include "import/pdf/KVPDFParser.h"
#include "import/pdf/KVPDFParserPanels.h"
#include "platform/graphics/PdfDocument.h"
#include "platform/graphics/PdfSurface.h"
#include "platform/services/PostScriptConverter.h"
#include "tests/import/ChartFiles.h"
#include "tests/import/PageComparison.h"
#include "tests/import/PdfFixture.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iostream>

namespace {

QByteArray cairoCorpus(const QTemporaryDir& folder, const char* kind) {
    const QString path = folder.filePath(QString::fromLatin1(kind) + ".pdf");
    pwtest::programOutput(PW_CAIRO_CORPUS_PROGRAM, {QString::fromLatin1(kind), path});
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray ownSurfacePage() {
    pf::PdfSurface surface(pf::Size(300, 200));
    pf::GraphicsContext& gc = surface.context();
    gc.setFillColor({1, 0, 0});
    gc.fillRect({10, 10, 80, 50});
    pf::PlatformPath line;
    line.moveTo({100, 10});
    line.lineTo({250, 150});
    gc.setStrokeColor({0, 0, 1});
    gc.setLineWidth(6);
    gc.strokePath(line);
    gc.saveGState();
    gc.clipToRect({120, 80, 120, 100});
    gc.saveGState();
    gc.clipToRect({100, 100, 100, 100});
    gc.setFillColor({0, 0.6f, 0, 0.5f});
    gc.fillRect({100, 60, 180, 130});
    gc.restoreGState();
    gc.restoreGState();
    surface.finish();
    return surface.bytes();
}

// A star with a soft shadow, a picture with a soft edge and a group at 30 % opacity, drawn by
// our own PDF surface: the shadow and the soft edge are soft masks in the file.
QByteArray ownTransparencyPage() {
    pf::PdfSurface surface(pf::Size(300, 200));
    pf::GraphicsContext& gc = surface.context();
    pf::PlatformPath star;
    for (int i = 0; i < 10; ++i) {
        const double angle = M_PI / 2 + i * M_PI / 5;
        const double radius = i % 2 ? 25 : 60;
        const pf::PointD point(90 + radius * std::cos(angle), 100 + radius * std::sin(angle));
        i ? star.lineTo(point) : star.moveTo(point);
    }
    star.closePath();
    gc.saveGState();
    gc.setShadow(pf::Size(8, -8), 6, pf::Color(0, 0, 0, 0.6f));
    gc.setFillColor({0.9f, 0.7f, 0.1f});
    gc.fill(star);
    gc.restoreGState();
    QImage picture(40, 40, QImage::Format_ARGB32);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            picture.setPixel(x, y, qRgba(20, 60, 200, (x * 255) / 39));
    gc.drawImage(pf::Rect(170, 120, 80, 60), pf::Image(picture));
    gc.setAlpha(0.3);
    gc.beginTransparencyLayer();
    gc.setFillColor({1, 0, 0});
    gc.fillRect({170, 20, 100, 70});
    gc.endTransparencyLayer();
    surface.finish();
    return surface.bytes();
}

// A page turned by /Rotate, whose form paints past its /BBox, and whose CMYK orange is
// converted as ghostscript converts it.
QByteArray turnedPageWithFormBox(int rotation) {
    pwtest::PdfBuilder builder;
    QPDFObjectHandle form = builder.stream("0 0 1 rg 0 0 100 100 re f",
                                           "<< /Type /XObject /Subtype /Form /BBox [0 0 50 50] >>");
    QPDFObjectHandle page = builder.addPage(
        "1 0 0 rg 20 20 200 60 re f 0 0.79 0.91 0 k 20 300 100 80 re f "
        "q 1 0 0 1 150 150 cm /Fm Do Q",
        "<< /XObject << /Fm " + form.unparse() + " >> >>", "[0 0 300 400]");
    page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(rotation));
    return builder.data();
}

QByteArray ghostscriptPage() {
    const QByteArray eps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 300 200\n"
                           "1 0 0 setrgbcolor 20 20 100 50 rectfill\n"
                           "0 0 1 setrgbcolor 3 setlinewidth 1 setlinecap 1 setlinejoin\n"
                           "150 20 moveto 280 120 lineto 200 180 lineto stroke\n"
                           "gsave 30 120 translate 30 rotate 0.5 setgray 0 0 60 30 rectfill grestore\n"
                           "showpage\n";
    return pf::PostScriptConverter::convertToPdf(eps).valueOr(QByteArray());
}

// A PostScript page with a Type 3 font (each glyph filled by its BuildChar) and a spot colour
// whose tint transform ghostscript writes as a PostScript calculator function.
QByteArray ghostscriptType3AndSpotPage() {
    const QByteArray eps =
        "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 300 200\n"
        "/Boxes 8 dict begin /FontType 3 def /FontMatrix [0.001 0 0 0.001 0 0] def "
        "/FontBBox [0 0 800 800] def /Encoding 256 array def "
        "0 1 255 { Encoding exch /.notdef put } for "
        "Encoding 65 /square put Encoding 66 /diamond put "
        "/BuildChar { exch begin Encoding exch get 1000 0 0 0 800 800 setcachedevice "
        "/square eq { 0 0 800 800 rectfill } { 400 0 moveto 800 400 lineto 400 800 lineto "
        "0 400 lineto closepath fill } ifelse end } def currentdict end definefont pop\n"
        "[/Separation /Spot /DeviceRGB { dup 0.1 mul 1 exch sub exch dup 0.5 mul 1 exch sub "
        "exch 1 exch sub }] setcolorspace\n"
        "1 setcolor 20 20 120 60 rectfill 0.4 setcolor 160 20 120 60 rectfill\n"
        "0 0 1 setrgbcolor /Boxes findfont 40 scalefont setfont 20 120 moveto (ABBA) show\n"
        "showpage\n";
    return pf::PostScriptConverter::convertToPdf(eps).valueOr(QByteArray());
}

// Four coloured pixels seen through a ring, a 160 x 160 stencil mask ("Mask") whose zeros
// paint, drawn a pixel to a point so that the mask's edges are compared and not how either side
// scales an image.
QByteArray stencilMaskedImagePage() {
    std::string ring;
    for (int y = 0; y < 160; ++y)
        for (int byte = 0; byte < 20; ++byte) {
            unsigned bits = 0xFF;
            for (int bit = 0; bit < 8; ++bit) {
                const double distance = std::hypot(byte * 8 + bit - 79.5, y - 79.5);
                if (distance > 35 && distance < 75)
                    bits &= ~(0x80u >> bit);
            }
            ring += char(bits);
        }
    const std::string pixels("\xFF\x00\x00\x00\xA0\x00\x00\x00\xFF\xFF\xC0\x00", 12);
    const std::string content = "q 160 0 0 160 20 20 cm /Im0 Do Q";
    const auto stream = [](const std::string& entries, const std::string& data) {
        return "<< /Length " + std::to_string(data.size()) + " " + entries + " >>\nstream\n" +
               data + "\nendstream";
    };
    return pwtest::handWrittenPdf(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R "
         "/Resources << /XObject << /Im0 5 0 R >> >> >>",
         stream("", content),
         stream("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB "
                "/BitsPerComponent 8 /Mask 6 0 R",
                pixels),
         stream("/Type /XObject /Subtype /Image /Width 160 /Height 160 /ImageMask true", ring)});
}

} // namespace

TEST(ImportedPageCorpus, PagesLookAsTheirSources) {
    QTemporaryDir folder;
    const struct {
        const char* name;
        QByteArray pdf;
        double allowed; // fraction of pixels
    } pages[] = {
        {"corpus-own-surface", ownSurfacePage(), 0.005},
        {"corpus-ghostscript", ghostscriptPage(), 0.005},
        {"corpus-cairo-pattern", cairoCorpus(folder, "pattern"), 0.02},
        {"corpus-cairo-text", cairoCorpus(folder, "text"), 0.02},
        {"corpus-cairo-mask", cairoCorpus(folder, "mask"), 0.005},
        {"corpus-own-transparency", ownTransparencyPage(), 0.005},
        {"corpus-stencil-masked-image", stencilMaskedImagePage(), 0.005},
        {"corpus-ghostscript-type3-spot", ghostscriptType3AndSpotPage(), 0.005},
        // Poppler converts CMYK on its own, a little more magenta than ghostscript, within the
        // comparison's 10 % per channel.
        {"corpus-turned-90", turnedPageWithFormBox(90), 0.005},
        {"corpus-turned-180", turnedPageWithFormBox(180), 0.005},
        {"corpus-turned-270", turnedPageWithFormBox(270), 0.005},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.name);
        ASSERT_FALSE(page.pdf.isEmpty());
        KVPDFParser parser(page.pdf);
        parser.setSizeHintsFromPDFData(0);
        ASSERT_TRUE(parser.parsePage(0));
        const plDatabaseGroup::Members elements =
            pw::PdfElementConversion(parser.sizeHints(), nullptr).elements(parser.parsedPDF());
        const pwtest::PageDifference difference =
            pwtest::comparePage(page.pdf, elements, parser.sizeHints(), page.name);
        EXPECT_LT(difference.differingFraction, page.allowed) << difference.report;
    }
}


namespace {

using pwtest::ghostscriptSmallImages;
using pwtest::gnuplotChart;
using pwtest::matplotlibChart;
using pwtest::matplotlibHexbin;
using pwtest::written;

// A file a package installs, where it lies; a compressed one unpacked into the folder.
QString installedFile(const QTemporaryDir& folder, const QString& path) {
    if (!path.endsWith(".gz"))
        return QFileInfo::exists(path) ? path : QString();
    if (!QFileInfo::exists(path))
        return {};
    const std::optional<QByteArray> unpacked = pwtest::programOutput("gzip", {"-dc", path});
    return unpacked ? written(folder, QFileInfo(path).completeBaseName(), *unpacked) : QString();
}

// The words pdftotext finds on the first page, in compatibility form (a ligature as its
// letters).
QSet<QString> wordsOf(const QByteArray& pdf, const QTemporaryDir& folder) {
    const QString file = written(folder, "words.pdf", pdf);
    const std::optional<QByteArray> text =
        pwtest::programOutput("pdftotext", {"-f", "1", "-l", "1", "-enc", "UTF-8", file, "-"});
    if (!text)
        return {QStringLiteral("(pdftotext failed)")};
    const QStringList words = QString::fromUtf8(*text)
                                  .normalized(QString::NormalizationForm_KC)
                                  .split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    return QSet<QString>(words.begin(), words.end());
}

std::optional<pf::Size> pageSizeOf(const QByteArray& pdf) {
    const std::unique_ptr<pf::PdfDocument> document =
        pf::PdfDocument::fromData(pdf).valueOr(nullptr);
    return document ? document->pageSize(0) : std::nullopt;
}

// The first page as the program opens it: its elements and its page size.
struct OpenedPage {
    plDatabaseGroup::Members elements;
    pf::Size page;
    QStringList errors;
};

std::optional<OpenedPage> opened(const QString& path) {
    // Of a file of several pages, the chooser's first page is taken.
    QTimer chooser;
    QObject::connect(&chooser, &QTimer::timeout, [] {
        KVPDFParserPanels& panels = KVPDFParserPanels::sharedParserPanels();
        if (panels.selectPDFPageWindow() && panels.selectPDFPageWindow()->isVisible())
            panels.import();
    });
    chooser.start(20);
    plPDFImport import;
    if (!import.setFileToParse(path) || import.isProtected() || !import.parse())
        return std::nullopt;
    OpenedPage page{import.databaseElements(), import.documentBounds().size,
                    import.parser()->errors()};
    return page;
}

struct CorpusFile {
    const char* name;
    const char* package; // the Debian package that makes or holds it
    std::function<QString(const QTemporaryDir&)> made;
    double allowed; // fraction of pixels that may differ, with the reason beside
    // Words of the original that may still be missing from the export, each count with its
    // reason beside: faults of the import not yet mended, so that no other word goes unseen.
    int wordsLost = 0;
};

} // namespace

// Files made by other programs, generated here or installed by Debian packages (none copied
// into the tree), opened as the program opens them and exported to PDF: pdftotext finds every
// word of the original page in the export, the export looks as poppler (for a PDF) or librsvg
// (for an SVG) draws the original within a limit stated per file, and an SVG's page is the
// size librsvg gives it. A file whose package is missing is left out with a word.
TEST(ImportedPageCorpus, FilesOfOtherProgramsKeepTheirWordsAndLooks) {
    const auto installed = [](const char* path) {
        return [path](const QTemporaryDir& folder) {
            return installedFile(folder, QString::fromLatin1(path));
        };
    };
    // Made by tests/data/import/make-fixtures.sh, from the sources beside it.
    const auto fixture = [](const char* name) {
        return [name](const QTemporaryDir&) {
            return QString::fromStdString(pwtest::dataPath(std::string("import/") + name));
        };
    };
    const CorpusFile files[] = {
        // Computer Modern, which no installed font sets alike, stays text in the Type 1 fonts
        // the file embeds, kept with the drawing (the large delimiters came in as other glyphs
        // of an installed "CMEX10" before). Four words differ: the large sum sign and the two
        // halves of the large brackets, whose codes have no text their font sets (the original
        // reads them as "P" and two control characters), are drawn by their outlines, and the
        // original's "the" reads with a control character after it. The glyphs' edges differ
        // (0.7 %; 3.5 % when all were filled outlines).
        {"pdftex-maths", "texlive-latex-base", fixture("tex-maths.pdf"), 0.01, 4},
        // Through dvips and ghostscript the fonts are compact (CFF) ones, kept with the drawing
        // as well: 29 words were lost to the export's text and 3.4 % of the page differed when
        // they came in as outlines. Three words differ, as above: the two halves of the large
        // brackets, which the original reads as control characters, are drawn by their
        // outlines, and the original's "the" reads with a control character after it. The
        // glyphs' edges and TeX's rules, 1 x 1 masks there drawn as filled rectangles, differ
        // by a pixel (0.5 %).
        {"dvips-ps2pdf-maths", "texlive-latex-base", fixture("tex-maths-dvips.pdf"), 0.01, 3},
        // DejaVu Sans embedded as a TrueType subset, set alike by the installed DejaVu Sans: kept
        // as text. The hairline frame and diagonal differ (2.7 %): a pixel wide in the
        // original, a quarter point in the export, which this comparison (unlike a viewer) draws
        // as a faint line.
        {"libreoffice-draw", "libreoffice-draw", fixture("libreoffice-draw.pdf"), 0.03},
        // A spot colour, half-transparent fills, a dash, standard and embedded TrueType text kept
        // as text: the glyphs' edges (0.4 %).
        {"reportlab", "python3-reportlab", fixture("reportlab.pdf"), 0.005},
        // STIX, which no installed font sets alike, embedded as TrueType subsets: kept with the
        // drawing, every word stays text (all were lost, and 3.5 % of the page differed, when
        // they came in as outlines). The kept fonts advance each glyph by the file's widths
        // (ReportLab's subsets give their last glyph, an accented letter or a ligature, another
        // glyph's advance; drawn so, the bold line ended a point short, 2.2 % differed), yet
        // the italic line still lays out up to 0.4 pt short: glyphs a pixel apart (1.8 %).
        {"reportlab-truetype", "python3-reportlab", fixture("reportlab-truetype.pdf"), 0.025},
        // STIX embedded by matplotlib as composite TrueType subsets (Type 0, two-byte identity
        // codes through a ToUnicode map), which no installed font sets alike: kept with the
        // drawing, every word stays text (all 21 were lost, and 2.7 % of the page differed, when
        // they came in as outlines). The glyphs' edges and the dashed line's ends differ (0.6 %).
        {"matplotlib-truetype42", "python3-matplotlib", fixture("matplotlib-truetype42.pdf"), 0.01},
        // An OpenType font with CFF outlines under a name no installed font has, as cairo embeds
        // it: Latin words in a simple compact subset, Greek ones in a composite CID-keyed one,
        // both kept with the drawing (the six Greek words were lost to the export's text, and
        // 3.6 % of the page differed, when they came in as outlines). The glyphs' edges (0.4 %).
        {"cairo-composite-cff", "librsvg2-bin", fixture("cairo-composite-cff.pdf"), 0.01},
        // The grid's dotted lines come in as their dots (solid, before, 2 % of the page
        // differed); the labels' edges, 0.01 %.
        {"gnuplot-pdfcairo", "gnuplot-nox",
         [](const QTemporaryDir& folder) {
             return gnuplotChart(folder, "pdfcairo size 6in,4in", "chart.pdf");
         },
         0.005},
        {"gnuplot-svg", "gnuplot-nox",
         [](const QTemporaryDir& folder) {
             return gnuplotChart(folder, "svg size 600,400", "chart.svg");
         },
         0.02},
        // The colour field and its bar, Indexed pictures, are drawn smoothed by one side at
        // their cells' edges (1.0 %; the dashed curve came in solid before).
        {"matplotlib-pdf", "python3-matplotlib",
         [](const QTemporaryDir& folder) { return matplotlibChart(folder, "chart.pdf"); }, 0.025},
        // Hexagons coloured before each form is drawn, dotted and dash-dotted lines: none of
        // the page differs (all black hexagons and solid lines before).
        {"matplotlib-hexbin-dotted", "python3-matplotlib",
         [](const QTemporaryDir& folder) { return matplotlibHexbin(folder, "hexbin.pdf"); },
         0.002},
        // Inline pictures, stencils in two colours, a dash and a hairline (1.1 %): the seams
        // where the export's pixel blocks meet between device pixels, which the original's
        // pixels fill with one colour or the other; and the hairline, a pixel wide in the
        // original and a quarter point in the export, which this comparison's drawing (unlike
        // a viewer) shows as a faint line.
        {"ghostscript-ps2pdf-small-images", "ghostscript",
         [](const QTemporaryDir& folder) { return ghostscriptSmallImages(folder, "pictures.pdf"); },
         0.015},
        {"matplotlib-svg", "python3-matplotlib",
         [](const QTemporaryDir& folder) { return matplotlibChart(folder, "chart.svg"); }, 0.01},
        // A RunLength picture beside text in Times, substituted by a metric-compatible font:
        // lines set a little wider or narrower.
        {"groff-mom-penguin", "groff-base",
         installed("/usr/share/doc/groff-base/examples/mom/penguin.pdf.gz"), 0.01},
        // Justified body text, its word spaces widened by the word spacing.
        {"groff-mom-letter", "groff-base",
         installed("/usr/share/doc/groff-base/examples/mom/letter.pdf.gz"), 0.05},
        // Text in embedded TeX fonts that no installed font sets alike, kept with the drawing:
        // every word stays text, and the glyphs' edges differ as little as set text does
        // (0.01 %; 0.8 % when they were drawn by their outlines).
        {"texinfo-libtasn1", "libtasn1-doc", installed("/usr/share/doc/libtasn1-doc/libtasn1.pdf"),
         0.01},
        // Embedded Nimbus fonts, set alike by the installed URW fonts: kept as text (0.1 %).
        {"debian-mime-spec", "shared-mime-info",
         installed("/usr/share/doc/shared-mime-info/shared-mime-info-spec.pdf"), 0.005},
        {"latex-fig2dev-manual", "fig2dev", installed("/usr/share/doc/fig2dev/manual.pdf"), 0.005},
        // A logo in device CMYK: converted through ghostscript's CMYK profile, as ghostscript
        // draws it, where poppler's formula gives a redder orange (the logo's orange area).
        {"debian-tk-pwrd-logo", "libtk8.6", installed("/usr/share/tcltk/tk8.6/images/pwrdLogo.eps"),
         0.22},
        // A spot orange whose tint transform is a PostScript calculator program, white letters
        // over it, and a feather in device CMYK: the feather's blue converted as above, more
        // than a tenth apart from poppler's (its whole area, 7.0 %).
        {"debian-tk-logo", "libtk8.6", installed("/usr/share/tcltk/tk8.6/images/logo.eps"),
         0.075},
        // Icons and flags: shapes, gradients and masks, each at its own size.
        {"tango-calculator", "tango-icon-theme",
         installed("/usr/share/icons/Tango/scalable/apps/accessories-calculator.svg"), 0.01},
        {"breeze-cmake", "breeze-icon-theme",
         installed("/usr/share/icons/breeze/apps/48/CMakeSetup.svg"), 0.01},
        {"adwaita-folder", "adwaita-icon-theme",
         installed("/usr/share/icons/Adwaita/scalable/places/folder-symbolic.svg"), 0.01},
        {"flag-brazil", "iso-flags-svg", installed("/usr/share/iso-flags-svg/country-4x3/br.svg"),
         0.01},
        {"flag-spain", "iso-flags-svg", installed("/usr/share/iso-flags-svg/country-4x3/es.svg"),
         0.01},
    };
    QTemporaryDir folder;
    for (const CorpusFile& file : files) {
        SCOPED_TRACE(file.name);
        const QString path = file.made(folder);
        if (path.isEmpty()) {
            std::cout << file.package << " is not installed: " << file.name << " left out\n";
            continue;
        }
        const bool isSvg = path.endsWith(".svg");
        QByteArray original;
        if (isSvg) {
            original = pwtest::programOutput("rsvg-convert", {"-f", "pdf", "-d", "72", "-p", "72", path})
                           .value_or(QByteArray());
        } else {
            QFile source(path);
            ASSERT_TRUE(source.open(QIODevice::ReadOnly));
            original = source.readAll();
            if (path.endsWith(".eps"))
                original = pf::PostScriptConverter::convertToPdf(original).valueOr(QByteArray());
        }
        ASSERT_FALSE(original.isEmpty());
        const std::optional<OpenedPage> page = opened(path);
        ASSERT_TRUE(page);
        if (isSvg) {
            EXPECT_EQ(page->page, pageSizeOf(original));
        }
        const QByteArray exported = pwtest::exportedPage(page->elements, page->page);

        QStringList missing = (wordsOf(original, folder) - wordsOf(exported, folder)).values();
        missing.sort();
        if (!missing.isEmpty())
            std::cout << file.name << ": words missing from the export: "
                      << missing.join(' ').toStdString() << "\n";
        EXPECT_LE(missing.size(), file.wordsLost) << "words missing from the export: "
                                                  << missing.join(' ').toStdString();
        const pwtest::PageDifference difference =
            pwtest::compareExportedPage(original, exported, file.name);
        std::cout << file.name << ": " << difference.differingFraction * 100
                  << " % of the pixels differ\n";
        EXPECT_LT(difference.differingFraction, file.allowed)
            << difference.report << "\n" << page->errors.join('\n').toStdString();
    }
}
