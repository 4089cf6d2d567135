// TIFF exports read back with libtiff: RGB with alpha, the five-channel CMYK-plus-alpha file of a
// CMYK document, opaque CMYK and grey, compression, resolution and the embedded profile.
#include "tests/canvas/ExportFixture.h"

#include "model/color/KVColorProfile.h"

#include <tiffio.h>

#include <memory>
#include <vector>

using pwtest::ExportTest;

namespace {

// What a TIFF file says of itself, and its pixels' samples.
struct TiffFacts {
    // The zeros also stand for a missing tag: TIFFGetField leaves its argument alone when the file
    // lacks the tag, so a test sees 0 and not a stray value.
    uint32_t width = 0, height = 0;
    uint16_t samplesPerPixel = 0, photometric = 0, compression = 0, resolutionUnit = 0;
    std::vector<uint16_t> extraSamples;
    float xResolution = 0, yResolution = 0;
    uint32_t iccSize = 0;
    QByteArray icc;
    std::vector<std::vector<uint8_t>> rows;

    // Samples of a pixel lie next to each other, one byte each, so in a five-channel file pixel
    // 300 takes bytes 1500 to 1504 of its row. The at() calls throw for a pixel outside the image.
    std::vector<int> samplesAt(uint32_t x, uint32_t y) const {
        std::vector<int> s;
        for (uint16_t i = 0; i < samplesPerPixel; ++i)
            s.push_back(rows.at(y).at(size_t(x) * samplesPerPixel + i));
        return s;
    }
};

// Reads the tags first and then the rows from top to bottom. A file that can't be opened or a row
// that can't be decoded gives nullopt, so no half-read image reaches a test.
std::optional<TiffFacts> readTiff(const QString& path) {
    // The deleter closes the file on every way out, including the early return for a bad row, and
    // isn't called when opening failed.
    std::unique_ptr<TIFF, decltype(&TIFFClose)> tiff(TIFFOpen(path.toLocal8Bit().constData(), "r"),
                                                     &TIFFClose);
    if (!tiff)
        return std::nullopt;
    TiffFacts f;
    TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &f.width);
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &f.height);
    // The defaulted getter fills in the value TIFF prescribes for an absent tag, such as one
    // sample per pixel, since a writer may leave such tags out.
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &f.samplesPerPixel);
    TIFFGetField(tiff.get(), TIFFTAG_PHOTOMETRIC, &f.photometric);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_COMPRESSION, &f.compression);
    TIFFGetField(tiff.get(), TIFFTAG_XRESOLUTION, &f.xResolution);
    TIFFGetField(tiff.get(), TIFFTAG_YRESOLUTION, &f.yResolution);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_RESOLUTIONUNIT, &f.resolutionUnit);
    // libtiff takes these through variable arguments and writes a 16-bit count through the
    // pointer, so the type has to match exactly.
    uint16_t extraCount = 0;
    uint16_t* extra = nullptr;
    if (TIFFGetField(tiff.get(), TIFFTAG_EXTRASAMPLES, &extraCount, &extra))
        f.extraSamples.assign(extra, extra + extraCount);
    void* icc = nullptr;
    if (TIFFGetField(tiff.get(), TIFFTAG_ICCPROFILE, &f.iccSize, &icc) && icc)
        f.icc = QByteArray(static_cast<const char*>(icc), qsizetype(f.iccSize));
    // Rows are asked for in order because compressed strips can't be entered at an arbitrary row.
    for (uint32_t y = 0; y < f.height; ++y) {
        std::vector<uint8_t> row(size_t(TIFFScanlineSize(tiff.get())));
        if (TIFFReadScanline(tiff.get(), row.data(), y, 0) != 1)
            return std::nullopt;
        f.rows.push_back(std::move(row));
    }
    return f;
}

// libtiff's own RGBA reading of the file (CMYK composited by it), saved as PNG for the eyes.
void savePreview(const QString& tiffPath, const std::string& pngName) {
    std::unique_ptr<TIFF, decltype(&TIFFClose)> tiff(
        TIFFOpen(tiffPath.toLocal8Bit().constData(), "r"), &TIFFClose);
    ASSERT_TRUE(tiff);
    uint32_t width = 0, height = 0;
    TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
    // This format stores red, green, blue, alpha in byte order, as libtiff's packed pixels lie in
    // memory on a little-endian machine. At four bytes a pixel the rows need no padding, so
    // libtiff can fill the image as one block.
    QImage preview(int(width), int(height), QImage::Format_RGBA8888);
    // libtiff would put the bottom row first by default; the top-left orientation matches QImage's
    // row order.
    ASSERT_EQ(TIFFReadRGBAImageOriented(tiff.get(), width, height,
                                        reinterpret_cast<uint32_t*>(preview.bits()),
                                        ORIENTATION_TOPLEFT, 0),
              1);
    preview.save(QString::fromStdString(pwtest::outputPath(pngName)));
}

// The compression is the TIFF tag's own number: 1 for none, 5 for LZW, 32773 for PackBits. At the
// default resolution of 72 one pixel is one document unit, so pixel positions in the tests read as
// document coordinates.
pw::ExportOptions optionsFor(bool transparent, int compression = 1, float resolution = 72) {
    pw::ExportOptions options;
    options.transparentImage = transparent;
    options.tiffCompression = compression;
    options.resolution = resolution;
    return options;
}

} // namespace

// Adds the TIFF round trip to the export fixture: a test may choose a colour space, then exports
// the document and checks the facts read back from the file.
class TiffExportTest : public ExportTest {
protected:
    // Has to run before the export it is meant for. The assertion ends only this helper on
    // failure, not the test that called it.
    void useSpace(int space) {
        _settings.setColorSpace(space);
        ASSERT_TRUE(_settings.currentColorProfile()) << "the generic profile of the space";
    }
    // Exports to the same path each time, reads the file back and returns its facts. With a name
    // in keptAs the file is also kept, run through tiffinfo and saved as a preview.
    TiffFacts exported(const pw::ExportOptions& options, const std::string& keptAs = {}) {
        const QString tiff = file("out.tiff");
        // Without this, an export that wrote nothing would leave the file of the previous call to
        // be read as its result.
        QFile::remove(tiff);
        exportOk(tiff, "public.tiff", options);
        if (!keptAs.empty()) {
            keep(tiff, keptAs);
            run("tiffinfo", {tiff}); // libtiff's own tool reads it
            savePreview(tiff, keptAs + ".png");
        }
        std::optional<TiffFacts> facts = readTiff(tiff);
        // An EXPECT, since ASSERT can't be used in a function that returns a value. After a
        // failure the empty facts stand in, with zero width and no rows.
        EXPECT_TRUE(facts);
        return facts.value_or(TiffFacts{});
    }
};

TEST_F(TiffExportTest, RgbDocumentsWriteRgbWithAlphaWhenTransparent) {
    const TiffFacts transparent = exported(optionsFor(true, 5, 144), "export-rgba.tiff");
    // The page is 612 wide at 72 per inch, so 612 * 144 / 72 = 1224.
    EXPECT_EQ(transparent.width, 1224u);
    EXPECT_EQ(transparent.samplesPerPixel, 4);
    EXPECT_EQ(transparent.photometric, PHOTOMETRIC_RGB);
    EXPECT_EQ(transparent.extraSamples, std::vector<uint16_t>{EXTRASAMPLE_UNASSALPHA});
    EXPECT_EQ(transparent.compression, COMPRESSION_LZW);
    EXPECT_FLOAT_EQ(transparent.xResolution, 144);
    EXPECT_EQ(transparent.resolutionUnit, RESUNIT_INCH);
    EXPECT_GT(transparent.iccSize, 0u);
    // At 144 per inch, pixel (800, 100) is the document's point (400, 50), the same empty spot the
    // opaque export below shows as white.
    EXPECT_EQ(transparent.samplesAt(800, 100), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(transparent.samplesAt(300, 300), (std::vector<int>{255, 0, 0, 255}));

    const TiffFacts opaque = exported(optionsFor(false));
    EXPECT_EQ(opaque.samplesPerPixel, 3);
    EXPECT_TRUE(opaque.extraSamples.empty());
    EXPECT_EQ(opaque.samplesAt(400, 50), (std::vector<int>{255, 255, 255}));
}

TEST_F(TiffExportTest, TransparentCmykDocumentsWriteFiveChannelsWithUnassociatedAlpha) {
    useSpace(plDocumentProperty::ColorSpaceCMYK);
    for (const int compression : {1, 5, 32773}) {
        SCOPED_TRACE(compression);
        const TiffFacts f = exported(optionsFor(true, compression, 150),
                                     compression == 5 ? "export-cmyka.tiff" : "");
        // 612 * 150 / 72 = 1275, and the height of 792 gives 1650 in the same way.
        EXPECT_EQ(f.width, 1275u);
        EXPECT_EQ(f.height, 1650u);
        EXPECT_EQ(f.samplesPerPixel, 5);
        EXPECT_EQ(f.photometric, PHOTOMETRIC_SEPARATED);
        EXPECT_EQ(f.extraSamples, std::vector<uint16_t>{EXTRASAMPLE_UNASSALPHA});
        EXPECT_EQ(f.compression, compression);
        EXPECT_FLOAT_EQ(f.xResolution, 150);
        EXPECT_FLOAT_EQ(f.yResolution, 150);
        // An ICC profile starts with a header of 128 bytes, so anything larger has content beyond
        // it.
        EXPECT_GT(f.iccSize, 128u);
        // Nothing drawn: no ink, no alpha. The red rectangle: magenta and yellow, opaque.
        EXPECT_EQ(f.samplesAt(1000, 100), (std::vector<int>{0, 0, 0, 0, 0}));
        // Samples come as cyan, magenta, yellow, black and alpha, where 255 is full ink. The
        // limits are loose because the exact inks for red depend on the profile.
        const std::vector<int> red = f.samplesAt(300, 300);
        EXPECT_LT(red[0], 40);
        EXPECT_GT(red[1], 200);
        EXPECT_GT(red[2], 200);
        EXPECT_EQ(red[4], 255);
    }
}

// The profile chosen as "Generic CMYK Profile" is ghostscript's, which calls itself "Artifex CMYK
// SWOP Profile": the file names it as the document's pop-up did, in both CMYK forms.
TEST_F(TiffExportTest, CmykFilesNameTheProfileTheDocumentChose) {
    useSpace(plDocumentProperty::ColorSpaceCMYK);
    const QString chosen = _settings.currentColorProfile()->name();
    ASSERT_EQ(chosen, QStringLiteral("Generic CMYK Profile"));
    for (const bool transparent : {true, false}) {
        SCOPED_TRACE(transparent ? "five channels" : "four channels");
        const TiffFacts f = exported(optionsFor(transparent));
        // The search is for the name's bytes in Latin-1, so it finds the name only where it is
        // stored with one byte per character.
        EXPECT_TRUE(f.icc.contains(chosen.toLatin1())) << f.icc.left(600).toStdString();
        EXPECT_FALSE(f.icc.contains("Artifex CMYK SWOP Profile"));
        EXPECT_GT(f.icc.size(), 100000) << "the profile's tables, not a stub";
    }
}

TEST_F(TiffExportTest, CmykEdgesKeepTheirColourWithoutAHalo) {
    useSpace(plDocumentProperty::ColorSpaceCMYK);
    // A red oval's antialiased edge: every partly covered pixel holds the interior's inks, where
    // converting colour still multiplied by alpha would darken it (more black, less magenta).
    add(plDatabaseShape::ShapeOval, {40, 250, 100, 60}, {1, 0, 0, 1});
    const TiffFacts f = exported(optionsFor(true, 1, 72));
    // The centre of the oval, 40 + 100 / 2 across and 250 + 60 / 2 down, where coverage is full
    // and the inks are undiluted.
    const std::vector<int> inside = f.samplesAt(90, 280);
    ASSERT_EQ(inside[4], 255);
    int edgePixels = 0;
    // The scan covers the oval's box, 40 to 140 by 250 to 310, with two pixels to spare on each
    // side, so the whole edge falls inside it.
    for (uint32_t y = 248; y < 312; ++y)
        for (uint32_t x = 38; x < 142; ++x) {
            const std::vector<int> s = f.samplesAt(x, y);
            // Only partly covered pixels matter: empty ones have no ink to compare, and full ones
            // are interior.
            if (s[4] == 0 || s[4] == 255)
                continue;
            ++edgePixels;
            for (int ink = 0; ink < 4; ++ink)
                EXPECT_NEAR(s[ink], inside[ink], 4) << "ink " << ink << " at " << x << ", " << y;
        }
    // Keeps the test from passing with nothing compared, as it would if the oval were missing or
    // drawn without antialiasing.
    EXPECT_GT(edgePixels, 50);
}

TEST_F(TiffExportTest, OpaqueCmykAndGreyDocumentsWriteNoAlphaOverWhite) {
    struct Case {
        int space;
        uint16_t samples;
        uint16_t photometric;
        // The samples of bare white paper: no ink in CMYK, but 255 in grey, where the lowest value
        // is black.
        std::vector<int> paper;
    };
    for (const Case& c : {Case{plDocumentProperty::ColorSpaceCMYK, 4, PHOTOMETRIC_SEPARATED,
                               {0, 0, 0, 0}},
                          Case{plDocumentProperty::ColorSpaceGray, 1, PHOTOMETRIC_MINISBLACK,
                               {255}}}) {
        SCOPED_TRACE(c.space);
        useSpace(c.space);
        // Transparent or not, a file without alpha shows white where nothing is drawn.
        for (const bool transparent : {false, true}) {
            if (c.space == plDocumentProperty::ColorSpaceCMYK && transparent)
                continue; // the five-channel form
            SCOPED_TRACE(transparent);
            const TiffFacts f = exported(optionsFor(transparent, 32773, 72),
                                         c.space == plDocumentProperty::ColorSpaceGray
                                             ? "export-gray.tiff"
                                             : "export-cmyk.tiff");
            EXPECT_EQ(f.samplesPerPixel, c.samples);
            EXPECT_EQ(f.photometric, c.photometric);
            EXPECT_TRUE(f.extraSamples.empty());
            EXPECT_GT(f.iccSize, 0u);
            EXPECT_EQ(f.compression, COMPRESSION_PACKBITS);
            const std::vector<int> paper = f.samplesAt(400, 50);
            for (size_t i = 0; i < paper.size(); ++i)
                EXPECT_NEAR(paper[i], c.paper[i], 2) << "sample " << i;
            // Pixel (2, 2) lies on something dark. The last sample is grey's only one, which must
            // be below 30; for CMYK it is black ink, and 256 lets every 8-bit value through.
            EXPECT_LT(f.samplesAt(2, 2).back(), c.space == plDocumentProperty::ColorSpaceGray
                                                    ? 30
                                                    : 256);
        }
    }
}

// The grey form carries no alpha in PNG either, so a transparent export is still laid over white,
// while the dark drawing at (2, 2) stays dark.
TEST_F(TiffExportTest, GreyPngOfATransparentExportIsWhiteBehind) {
    useSpace(plDocumentProperty::ColorSpaceGray);
    const QString png = file("gray.png");
    exportOk(png, "public.png", optionsFor(true));
    const QImage image(png);
    EXPECT_TRUE(image.isGrayscale());
    EXPECT_EQ(qGray(image.pixel(400, 50)), 255);
    EXPECT_LT(qGray(image.pixel(2, 2)), 30);
}
