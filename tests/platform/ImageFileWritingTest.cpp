// Image files by type identifier: the type table, TIFF encoding of every layout and compression
// read back with libtiff, refused input, and atomic writing that keeps the old file on failure.
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImageTypeTable.h"
#include "platform/imageio/TiffEncoder.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <tiffio.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using Layout = pf::SampleBuffer::Layout;

// A 3 x 2 buffer whose sample i of pixel (x, y) is 40 x + 100 y + i.
pf::SampleBuffer ramp(Layout layout) {
    // The largest sample is 80 + 100 + 4 = 184, which fits a byte, and no two samples in a buffer
    // are equal. Swapped rows, pixels or channels therefore cannot go unnoticed.
    pf::SampleBuffer buffer(3, 2, layout);
    const int n = buffer.samplesPerPixel();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            for (int i = 0; i < n; ++i)
                buffer.row(y)[x * n + i] = uint8_t(40 * x + 100 * y + i);
    return buffer;
}

} // namespace

TEST(ImageTypeTable, FindsTypesByIdentifierAndExtension) {
    // ASSERT rather than EXPECT, because the next line dereferences the result.
    ASSERT_TRUE(pf::ImageTypeTable::typeForIdentifier("public.png"));
    EXPECT_TRUE(pf::ImageTypeTable::typeForIdentifier("public.png")->supportsAlpha);
    EXPECT_TRUE(pf::ImageTypeTable::typeForIdentifier("public.jpeg")->lossy);
    // The upper case spelling checks that the lookup ignores case, and the short form on the next
    // line that an extension may differ from the end of the identifier.
    EXPECT_EQ(pf::ImageTypeTable::typeForExtension("TIF")->identifier, "public.tiff");
    EXPECT_EQ(pf::ImageTypeTable::typeForExtension("jpg")->identifier, "public.jpeg");
    EXPECT_FALSE(pf::ImageTypeTable::typeForIdentifier("com.adobe.pdf"));
    EXPECT_FALSE(pf::ImageTypeTable::typeForExtension("xyz"));
}

// Each of the 5 layouts is encoded with each of 3 compressions, written to disk and read back
// through libtiff, so the encoder is judged by an independent reader.
TEST(TiffEncoder, WritesEveryLayoutAndCompressionAsLibtiffReadsIt) {
    QTemporaryDir folder;
    const struct {
        Layout layout;
        uint16_t photometric;
        // True when the file must declare exactly one extra sample, marked as unassociated alpha.
        bool alpha;
    } layouts[] = {{Layout::Gray, PHOTOMETRIC_MINISBLACK, false},
                   {Layout::RGB, PHOTOMETRIC_RGB, false},
                   {Layout::RGBA, PHOTOMETRIC_RGB, true},
                   {Layout::CMYK, PHOTOMETRIC_SEPARATED, false},
                   {Layout::CMYKA, PHOTOMETRIC_SEPARATED, true}};
    for (const auto& l : layouts)
        for (const int compression : {1, 5, 32773}) {
            // Compression codes stay below 100000, so the sum can be split again: 200005 means
            // layout value 2 with compression 5.
            SCOPED_TRACE(int(l.layout) * 100000 + compression);
            const pf::SampleBuffer image = ramp(l.layout);
            pf::TiffOptions options;
            options.compression = compression;
            options.resolution = 200;
            // These bytes are no real profile. The encoder has to carry them through without
            // parsing them, and the length is checked below.
            options.iccProfile = QByteArray(300, 'p');
            const pf::Result<QByteArray> encoded = pf::TiffEncoder::encode(image, options);
            ASSERT_TRUE(encoded) << encoded.error().toStdString();
            const QByteArray& bytes = encoded.value();
            // Every pass reuses this name; opening with WriteOnly truncates what the previous pass
            // left.
            const QString path = folder.filePath("t.tiff");
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(bytes);
            // Closing flushes the data, which must be on disk before libtiff opens the file by
            // name.
            out.close();

            // The deleter closes the handle even when an ASSERT leaves the test early, and it is
            // not called for a null pointer.
            std::unique_ptr<TIFF, decltype(&TIFFClose)> tiff(
                TIFFOpen(path.toLocal8Bit().constData(), "r"), &TIFFClose);
            ASSERT_TRUE(tiff);
            uint16_t spp = 0, photometric = 0, stored = 0, extraCount = 0;
            uint16_t* extra = nullptr;
            float xres = 0;
            uint32_t iccSize = 0;
            void* icc = nullptr;
            // The defaulted getter supplies the standard value of 1 if the tag is absent.
            TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &spp);
            TIFFGetField(tiff.get(), TIFFTAG_PHOTOMETRIC, &photometric);
            TIFFGetField(tiff.get(), TIFFTAG_COMPRESSION, &stored);
            TIFFGetField(tiff.get(), TIFFTAG_XRESOLUTION, &xres);
            TIFFGetField(tiff.get(), TIFFTAG_ICCPROFILE, &iccSize, &icc);
            // A missing tag returns 0 and leaves the pointer null, so the comparison below tests
            // this flag before it reads the array. The array belongs to libtiff and must not be
            // freed here.
            const bool hasExtra = TIFFGetField(tiff.get(), TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
            EXPECT_EQ(spp, image.samplesPerPixel());
            EXPECT_EQ(photometric, l.photometric);
            EXPECT_EQ(stored, compression);
            EXPECT_FLOAT_EQ(xres, 200);
            EXPECT_EQ(iccSize, 300u);
            EXPECT_EQ(hasExtra && extraCount == 1 && extra[0] == EXTRASAMPLE_UNASSALPHA, l.alpha);
            for (uint32_t y = 0; y < 2; ++y) {
                // Rows are read in ascending order, as compressed strips decode sequentially. The
                // byte comparison shows that samples come back unchanged, with colour not
                // multiplied by alpha.
                std::vector<uint8_t> row(size_t(TIFFScanlineSize(tiff.get())));
                ASSERT_EQ(TIFFReadScanline(tiff.get(), row.data(), y, 0), 1);
                EXPECT_EQ(0, std::memcmp(row.data(), image.row(int(y)), image.bytesPerRow()));
            }
        }
}

// Each case spoils one input and keeps the others acceptable, so a refusal can be traced to that
// input.
TEST(TiffEncoder, RefusesWhatItCannotWrite) {
    const struct {
        const char* what;
        pf::SampleBuffer image;
        int compression;
        double resolution;
    } cases[] = {
        {"empty", pf::SampleBuffer(0, 0, Layout::RGB), 1, 72},
        {"JPEG compression", ramp(Layout::RGB), 7, 72},
        {"no resolution", ramp(Layout::RGB), 1, std::nan("")},
        {"zero resolution", ramp(Layout::RGB), 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pf::TiffOptions options;
        options.compression = c.compression;
        options.resolution = c.resolution;
        const pf::Result<QByteArray> encoded = pf::TiffEncoder::encode(c.image, options);
        // ASSERT comes first because the error text is only meaningful on a failed result.
        ASSERT_FALSE(encoded);
        EXPECT_FALSE(encoded.error().isEmpty());
    }
}

TEST(ImageDestination, WritesByTypeAndKeepsTheOldFileWhenItFails) {
    QTemporaryDir folder;
    // The path has no extension, so the type identifier alone must choose the format.
    const QString path = folder.filePath("picture");
    QImage pixels(4, 3, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(qRgba(0, 0, 255, 255));
    pf::ImageProperties properties;
    properties.resolution = 300;

    pf::ImageDestination png(path, "public.png");
    ASSERT_TRUE(png.isValid());
    png.addImage(pf::Image(pixels), properties);
    const pf::Result<void> finalized = png.finalize();
    ASSERT_TRUE(finalized) << finalized.error().toStdString();
    // The format is named explicitly because the file name gives no hint.
    const QImage back(path, "png");
    EXPECT_EQ(back.size(), QSize(4, 3));
    // PNG stores whole dots per metre: 300 dpi is about 11811.02, stored as 11811, which reads
    // back as 299.9994. The tolerance allows for that rounding.
    EXPECT_NEAR(back.dotsPerMeterX() * 0.0254, 300, 0.05);
    // The source format has an alpha channel, so the writer must look at the pixels, all of alpha
    // 255, and not just at the format.
    EXPECT_FALSE(back.hasAlphaChannel()) << "opaque pixels are written without alpha";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // These bytes are the reference for the check after the failed writes.
    const QByteArray written = file.readAll();
    file.close();

    // The three destinations from here on target the file already written, and each fails for a
    // different reason: unknown type, no image, unsupported layout.
    pf::ImageDestination unknown(path, "public.unknown");
    EXPECT_FALSE(unknown.isValid());
    EXPECT_FALSE(unknown.finalize().ok());
    pf::ImageDestination nothing(path, "public.tiff");
    EXPECT_FALSE(nothing.finalize().ok()) << "no image added";
    pf::ImageDestination cmykJpeg(path, "public.jpeg");
    cmykJpeg.addImage(ramp(Layout::CMYK), properties);
    EXPECT_FALSE(cmykJpeg.finalize().ok()) << "JPEG here holds no CMYK";
    // Reopening starts again at the first byte, so the whole file is compared after all three
    // failures.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), written);
}
