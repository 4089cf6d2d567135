// Pages of a few lines, each reduced from a file of another producer whose pattern or spot
// colours, CMYK pictures, soft masks or fonts came in wrong: opened through the importer,
// exported to PDF and drawn beside poppler's drawing of the original, within a limit stated
// per page; where a page has text, pdftotext finds its words in the export.
#include "import/conversion/plPDFImport.h"
#include "tests/import/PageComparison.h"
#include "tests/import/PdfFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iostream>

namespace {

std::string stream(const std::string& entries, const std::string& data) {
    return "<< /Length " + std::to_string(data.size()) + " " + entries + " >>\nstream\n" + data +
           "\nendstream";
}

// A page of 200 x 200 points with the content and resources; `more` are objects 5 on.
QByteArray page(const std::string& content, const std::string& resources,
                const std::vector<std::string>& more = {}) {
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources " +
            resources + " >>",
        stream("", content)};
    objects.insert(objects.end(), more.begin(), more.end());
    return pwtest::handWrittenPdf(objects);
}

// Samples of `width` x `height` pixels, `components` bytes each, from a function of the pixel.
std::string samples(int width, int height, const std::function<std::string(int, int)>& pixel) {
    std::string bytes;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bytes += pixel(x, y);
    return bytes;
}

// [/Pattern] and [/Pattern /DeviceRGB] as Inkscape and librsvg write their gradients' spaces.
QByteArray patternArraySpaces() {
    return page("/CS0 cs /P0 scn 20 20 160 100 re f /CS1 cs /P0 scn 20 130 160 50 re f",
                "<< /ColorSpace << /CS0 [/Pattern] /CS1 [/Pattern /DeviceRGB] >> "
                "/Pattern << /P0 5 0 R >> >>",
                {"<< /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceRGB "
                 "/Coords [20 0 180 0] /Extend [true true] /Function << /FunctionType 2 "
                 "/Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >> >>"});
}

// A spot colour into RGB and a two-ink DeviceN colour, both through calculator programs: full
// tint, 40 % and a stroke.
QByteArray calculatorSpotColours() {
    return page("/CS0 cs 1 scn 20 20 70 70 re f 0.4 scn 110 20 70 70 re f "
                "/CS1 cs 0.3 0.8 scn 20 110 160 40 re f "
                "/CS0 CS 1 SCN 6 w 20 170 m 180 170 l S",
                "<< /ColorSpace << /CS0 [/Separation /Spot /DeviceRGB 5 0 R] "
                "/CS1 [/DeviceN [/Ink1 /Ink2] /DeviceRGB 6 0 R] >> >>",
                {stream("/FunctionType 4 /Domain [0 1] /Range [0 1 0 1 0 1]",
                        "{ dup 0.1 mul 1 exch sub exch dup 0.5 mul 1 exch sub exch 1 exch sub }"),
                 stream("/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1]",
                        "{ 1 exch sub exch 1 exch sub exch 0.5 }")});
}

// The Tk logo's orange, as ghostscript writes it from the EPS: a spot colour into CMYK.
QByteArray calculatorSpotIntoCmyk() {
    return page("/R8 cs 1 scn 20 20 160 70 re f 0.4 scn 20 110 160 70 re f",
                "<< /ColorSpace << /R8 [/Separation /TCL#20RED /DeviceCMYK 5 0 R] >> >>",
                {stream("/FunctionType 4 /Domain [0 1] /Range [0 1 0 1 0 1 0 1]",
                        "{dup 0 mul exch dup 0.79 mul exch dup 0.91 mul exch 0 mul }")});
}

// Four CMYK stripes as ghostscript's JPEG device writes them (Adobe's inverted samples, the
// APP14 marker), drawn a pixel to a point.
std::string ghostscriptCmykJpeg() {
    const QByteArray program =
        "<< /PageSize [160 160] >> setpagedevice "
        "1 0 0 0 setcmykcolor 0 0 40 160 rectfill 0 1 0 0 setcmykcolor 40 0 40 160 rectfill "
        "0.5 0 1 0 setcmykcolor 80 0 40 160 rectfill 0 0 0 0.4 setcmykcolor 120 0 40 160 rectfill "
        "showpage\n";
    const std::optional<QByteArray> jpeg = pwtest::programOutput(
        "gs", {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=jpegcmyk", "-r72",
               "-sOutputFile=-", "-"},
        {}, program);
    return jpeg ? jpeg->toStdString() : std::string();
}

QByteArray cmykJpegPage(const std::string& jpeg, const std::string& decode) {
    return page("q 160 0 0 160 20 20 cm /Im0 Do Q", "<< /XObject << /Im0 5 0 R >> >>",
                {stream("/Type /XObject /Subtype /Image /Width 160 /Height 160 /ColorSpace "
                        "/DeviceCMYK /BitsPerComponent 8 /Filter /DCTDecode " + decode,
                        jpeg)});
}

// LibreOffice writes a PNG's alpha as a soft mask whose samples are inverted by /Decode [1 0]:
// a red picture seen through a disc, over a green band.
QByteArray softMaskWithDecode() {
    const std::string red = samples(160, 160, [](int, int) { return std::string("\xD0\x20\x20", 3); });
    const std::string disc = samples(160, 160, [](int x, int y) {
        return std::string(1, std::hypot(x - 79.5, y - 79.5) < 60 ? '\0' : '\xFF');
    });
    return page("0 0.6 0 rg 0 80 200 40 re f q 160 0 0 160 20 20 cm /Im0 Do Q",
                "<< /XObject << /Im0 5 0 R >> >>",
                {stream("/Type /XObject /Subtype /Image /Width 160 /Height 160 /ColorSpace "
                        "/DeviceRGB /BitsPerComponent 8 /SMask 6 0 R",
                        red),
                 stream("/Type /XObject /Subtype /Image /Width 160 /Height 160 /ColorSpace "
                        "/DeviceGray /BitsPerComponent 8 /Decode [1 0]",
                        disc)});
}

// LibreOffice Draw's transparency gradient: the shape as a picture whose soft mask fades from
// opaque to clear, its samples inverted by /Decode [1 0].
QByteArray libreOfficeFade() {
    const std::string blue = samples(160, 80, [](int, int) { return std::string("\x10\x60\xC0", 3); });
    const std::string fade =
        samples(160, 80, [](int x, int) { return std::string(1, char(x * 255 / 159)); });
    return page("q 160 0 0 80 20 60 cm /Im0 Do Q", "<< /XObject << /Im0 5 0 R >> >>",
                {stream("/Type /XObject /Subtype /Image /Width 160 /Height 80 /ColorSpace "
                        "/DeviceRGB /BitsPerComponent 8 /SMask 6 0 R",
                        blue),
                 stream("/Type /XObject /Subtype /Image /Width 160 /Height 80 /ColorSpace "
                        "/DeviceGray /BitsPerComponent 8 /Decode [1 0]",
                        fade)});
}

// LibreOffice Draw's see-through ellipse with a shadow: the shadow a grey picture under a
// soft mask inverted by /Decode [1 0], the ellipse a group at half opacity over a yellow band.
QByteArray libreOfficeEllipseWithShadow() {
    const auto inEllipse = [](int x, int y) {
        return std::hypot((x - 79.5) / 80.0, (y - 49.5) / 50.0) < 1.0;
    };
    const std::string grey = samples(160, 100, [](int, int) { return std::string("\x40"); });
    const std::string shadow = samples(160, 100, [&](int x, int y) {
        return std::string(1, inEllipse(x, y) ? '\x80' : '\xFF');
    });
    const std::string ellipse = "0.75 0.06 0.13 rg 100 50 m 144 50 180 72 180 100 c "
                                "180 128 144 150 100 150 c 56 150 20 128 20 100 c "
                                "20 72 56 50 100 50 c f";
    return page("1 0.8 0 rg 5 90 190 30 re f q 160 0 0 100 28 42 cm /Im4 Do Q "
                "q /EGS6 gs /Tr5 Do Q",
                "<< /XObject << /Im4 5 0 R /Tr5 7 0 R >> /ExtGState << /EGS6 << /CA 0.5 "
                "/ca 0.5 >> >> >>",
                {stream("/Type /XObject /Subtype /Image /Width 160 /Height 100 /ColorSpace "
                        "/DeviceGray /BitsPerComponent 8 /SMask 6 0 R",
                        grey),
                 stream("/Type /XObject /Subtype /Image /Width 160 /Height 100 /ColorSpace "
                        "/DeviceGray /BitsPerComponent 8 /Decode [1 0]",
                        shadow),
                 stream("/Type /XObject /Subtype /Form /BBox [20 50 180 150] "
                        "/Group << /S /Transparency /CS /DeviceRGB /K true >>",
                        ellipse)});
}

// TeX's minus sign is code 0 of its maths symbol font: the string goes on past it.
QByteArray zeroByteInString() {
    using namespace std::string_literals;
    return page("BT /F1 24 Tf 20 100 Td (a\0b = c \0 d) Tj ET"s,
                "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                "/Encoding << /Type /Encoding /Differences [0 /minus] >> >> >> >>");
}

// A Type 3 font of two glyphs, a square (d1: a shape painted in the text's colour) and a
// triangle (d0, whose colour it could set; poppler draws such glyphs in the text's colour
// whatever they set, so this one sets none), shown by Tj and by TJ with a shift, and once
// invisible.
QByteArray type3Glyphs() {
    return page("1 0 0 rg BT /T3 40 Tf 20 120 Td (abab) Tj 0 -80 Td [(ab) -500 (ba)] TJ "
                "0 40 Td 3 Tr (ab) Tj ET",
                "<< /Font << /T3 << /Type /Font /Subtype /Type3 /FontBBox [0 0 800 800] "
                "/FontMatrix [0.001 0 0 0.001 0 0] /FirstChar 97 /LastChar 98 "
                "/Widths [1000 1000] /Encoding << /Type /Encoding /Differences [97 /square "
                "/triangle] >> /CharProcs << /square 5 0 R /triangle 6 0 R >> >> >> >>",
                {stream("", "1000 0 0 0 800 800 d1 0 0 800 800 re f"),
                 stream("", "1000 0 d0 0 0 m 800 0 l 400 800 l f")});
}

struct Opened {
    plDatabaseGroup::Members elements;
    pf::Size page;
    QStringList errors;
};

std::optional<Opened> opened(const QByteArray& pdf) {
    plPDFImport import;
    if (!pdf.size() || !import.setData(pdf, "pdf") || !import.parse())
        return std::nullopt;
    return Opened{import.databaseElements(), import.documentBounds().size,
                  import.parser()->errors()};
}

} // namespace

TEST(ReducedResourcePages, LookAndReadAsPopplerDrawsThem) {
    const std::string cmykJpeg = ghostscriptCmykJpeg();
    ASSERT_FALSE(cmykJpeg.empty());
    const struct {
        const char* name;
        QByteArray pdf;
        double allowed; // fraction of pixels that may differ, with the reason beside
        bool hasText = false;
    } rows[] = {
        // Flat colours, gradients and pictures drawn a pixel to a point: none differs.
        {"pattern-array-spaces", patternArraySpaces(), 0.005},
        {"calculator-spot-colours", calculatorSpotColours(), 0.005},
        {"calculator-spot-into-cmyk", calculatorSpotIntoCmyk(), 0.005},
        // Both decoded as stored, through the decode array when there is one.
        {"cmyk-jpeg-decoded", cmykJpegPage(cmykJpeg, "/Decode [1 0 1 0 1 0 1 0]"), 0.005},
        {"cmyk-jpeg-as-stored", cmykJpegPage(cmykJpeg, ""), 0.005},
        {"soft-mask-decode", softMaskWithDecode(), 0.005},
        {"libreoffice-fade", libreOfficeFade(), 0.005},
        {"libreoffice-ellipse-shadow", libreOfficeEllipseWithShadow(), 0.005},
        // Helvetica is drawn in the same installed substitute by both sides.
        {"zero-byte-in-string", zeroByteInString(), 0.005, true},
        {"type3-glyphs", type3Glyphs(), 0.005},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<Opened> imported = opened(row.pdf);
        ASSERT_TRUE(imported);
        const QByteArray exported = pwtest::exportedPage(imported->elements, imported->page);
        const pwtest::PageDifference difference =
            pwtest::compareExportedPage(row.pdf, exported, std::string("reduced-") + row.name);
        std::cout << row.name << ": " << difference.differingFraction * 100
                  << " % of the pixels differ\n";
        EXPECT_LT(difference.differingFraction, row.allowed)
            << difference.report << "\n" << imported->errors.join('\n').toStdString();
        if (row.hasText) {
            EXPECT_EQ(pwtest::wordsOf(exported), pwtest::wordsOf(row.pdf));
        }
    }
}

