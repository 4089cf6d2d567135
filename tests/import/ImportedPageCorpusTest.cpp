// Pages made on the machine (by cairo, by ghostscript and by our own PDF surface) imported,
// exported again and rasterised beside their source: the pictures agree.
#include "import/pdf/KVPDFParser.h"
#include "import/conversion/PdfElementConversion.h"
#include "platform/graphics/PdfSurface.h"
#include "platform/services/PostScriptConverter.h"
#include "tests/import/PageComparison.h"
#include "tests/import/PdfFixture.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

namespace {

QByteArray cairoCorpus(const QTemporaryDir& folder, const char* kind) {
    const QString path = folder.filePath(QString::fromLatin1(kind) + ".pdf");
    QProcess::execute(QStringLiteral(PW_CAIRO_CORPUS_PROGRAM), {QString::fromLatin1(kind), path});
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
    return pf::PostScriptConverter::convertToPdf(eps).value_or(QByteArray());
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

// Files of Debian packages installed on the machine, read where they lie (none copied into
// the tree); each is skipped when its package is missing.
TEST(ImportedPageCorpus, FilesOfInstalledPackagesLookAsTheirSources) {
    const struct {
        const char* name;
        const char* package;
        const char* path;
        double allowed; // fraction of pixels, with the reason
    } files[] = {
        // Text in embedded TeX and DocBook fonts, substituted by name: the lines set wider or
        // narrower, and glyphs of custom encodings (ligatures) are missing.
        {"debian-mime-spec", "shared-mime-info",
         "/usr/share/doc/shared-mime-info/shared-mime-info-spec.pdf", 0.09},
        {"debian-fig2dev-manual", "fig2dev", "/usr/share/doc/fig2dev/manual.pdf", 0.12},
        // A logo in device CMYK: converted through ghostscript's CMYK profile, as ghostscript
        // draws it, where poppler's formula gives a redder orange (the logo's orange area).
        {"debian-tk-pwrd-logo", "libtk8.6", "/usr/share/tcltk/tk8.6/images/pwrdLogo.eps", 0.22},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        QFile source(QString::fromLatin1(file.path));
        if (!source.open(QIODevice::ReadOnly)) {
            std::cout << file.package << " is not installed: " << file.path << " left out\n";
            continue;
        }
        QByteArray pdf = source.readAll();
        if (QString::fromLatin1(file.path).endsWith(".eps"))
            pdf = pf::PostScriptConverter::convertToPdf(pdf).value_or(QByteArray());
        ASSERT_FALSE(pdf.isEmpty());
        KVPDFParser parser(pdf);
        parser.setSizeHintsFromPDFData(0);
        ASSERT_TRUE(parser.parsePage(0));
        const plDatabaseGroup::Members elements =
            pw::PdfElementConversion(parser.sizeHints(), nullptr).elements(parser.parsedPDF());
        const pwtest::PageDifference difference =
            pwtest::comparePage(pdf, elements, parser.sizeHints(), file.name);
        EXPECT_LT(difference.differingFraction, file.allowed) << difference.report;
    }
}
