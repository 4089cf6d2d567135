// KVImage: bytes kept exactly, EPS stored as PDF, vector re-rendering, bounds and damage, PDF
// pictures drawn from their flattened copy.
#include "tests/model/ForgedArchive.h"
#include "tests/platform/FilterTestImages.h"

#include "model/images/KVImage.h"
#include "model/images/PdfPictureFlattener.h"
#include "model/images/PictureCache.h"
#include "model/images/PictureProblems.h"
#include "model/images/TiffFormJob.h"

#include "platform/archives/KeyedArchiver.h"
#include "platform/archives/KeyedUnarchiver.h"
#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/ColorEncoding.h"
#include "platform/graphics/DeflatedImage.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/OffscreenSurface.h"
#include "platform/graphics/PdfSurface.h"
#include "platform/services/PostScriptConverter.h"
#include "tests/support/ResultValue.h"

#include <QBuffer>
#include <QImageWriter>
#include <QMimeData>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// An 8 x 8 JPEG whose top half is red and bottom half blue (whole 2 x 2 chroma blocks).
QByteArray jpegBytes() {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(95);
    writer.write(image);
    return bytes;
}

// A one-page PDF of `size` points, red over its top quarter, blue elsewhere.
QByteArray pdfBytes(pf::Size size) {
    pf::PdfSurface surface(size);
    pf::GraphicsContext& context = surface.context();
    context.setFillColor(pf::Color(0, 0, 1));
    context.fillRect({0, 0, size.width, size.height});
    context.setFillColor(pf::Color(1, 0, 0));
    context.fillRect({0, size.height * 0.75f, size.width, size.height * 0.25f});
    surface.finish();
    return surface.bytes();
}

const QByteArray epsBytes = "%!PS-Adobe-3.0 EPSF-3.0\n"
                            "%%BoundingBox: 0 0 40 20\n"
                            "0 0 1 setrgbcolor 0 0 40 20 rectfill\n"
                            "showpage\n";

std::shared_ptr<KVImage> roundTrip(const std::shared_ptr<KVImage>& image,
                                   QString* error = nullptr) {
    return pwtest::objectOrNull(pf::KeyedUnarchiver::unarchiveObjectOfClass<KVImage>(
                                    pf::KeyedArchiver::archivedDataWithRootObject(image)),
                                error);
}

// The colour of the working-space pixel (x, y) of the image's filter form.
pf::Color colorAt(const KVImage& image, int x, int y) {
    return pf::toColor(image.CIImage().render({x, y, 1, 1}).at(x, y));
}

} // namespace

TEST(KVImage, JpegBytesSurviveAnArchiveRoundTripExactly) {
    const QByteArray jpeg = jpegBytes();
    const std::shared_ptr<KVImage> image = KVImage::imageWithData(jpeg).valueOr(nullptr);
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->isPdf());
    EXPECT_EQ(image->originalSize(), pf::Size(8, 8));
    EXPECT_EQ(image->metadata().value("PixelWidth").toInt(), 8);
    const std::shared_ptr<KVImage> back = roundTrip(image);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->imageData(), jpeg);
    EXPECT_EQ(back->size(), pf::Size(8, 8));
    EXPECT_EQ(back->dpi(), 72.0f);
}

TEST(KVImage, EpsIsStoredAsPdf) {
    const std::shared_ptr<KVImage> image = KVImage::imageWithData(epsBytes).valueOr(nullptr);
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->isPdf());
    EXPECT_TRUE(image->imageData().startsWith("%PDF-"));
    EXPECT_EQ(image->originalSize(), pf::Size(40, 20));
    const std::shared_ptr<KVImage> back = roundTrip(image);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->imageData(), image->imageData());
}

TEST(KVImage, VectorImagesRenderAtTheResolutionAskedBitmapsKeepTheirPixels) {
    const std::shared_ptr<KVImage> vector =
        KVImage::imageWithData(pdfBytes({50, 30})).valueOr(nullptr);
    const std::shared_ptr<KVImage> bitmap = KVImage::imageWithData(jpegBytes()).valueOr(nullptr);
    ASSERT_TRUE(vector && bitmap);
    struct Case {
        std::shared_ptr<KVImage> image;
        float dpi;
        pf::Size expected;
    };
    const Case cases[] = {{vector, 72, {50, 30}},
                          {vector, 144, {100, 60}},
                          {vector, 36, {25, 15}},
                          {bitmap, 144, {8, 8}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        c.image->scaleToSize(c.image->originalSize(), c.dpi);
        EXPECT_EQ(c.image->size(), c.expected);
        EXPECT_EQ(c.image->dpi(), c.dpi);
    }
}

TEST(KVImage, BothKindsComeOutTopDown) {
    // The red band is at the top of both pictures: in the filter form it must lie at low y.
    const std::shared_ptr<KVImage> vector =
        KVImage::imageWithData(pdfBytes({40, 40})).valueOr(nullptr);
    const std::shared_ptr<KVImage> bitmap = KVImage::imageWithData(jpegBytes()).valueOr(nullptr);
    ASSERT_TRUE(vector && bitmap);
    EXPECT_GT(colorAt(*vector, 20, 2).red, 0.9f);
    EXPECT_GT(colorAt(*vector, 20, 37).blue, 0.9f);
    EXPECT_GT(colorAt(*bitmap, 3, 0).red, 0.8f);
    EXPECT_GT(colorAt(*bitmap, 3, 7).blue, 0.8f);
    EXPECT_EQ(bitmap->CIImage().extent(), (pf::FilterRect{0, 0, 8, 8}));
}

TEST(KVImage, VectorImagesStaySharpAtHigherResolutions) {
    // The band's edge lies 7.5 points from the top: at 144 dpi exactly between two pixel rows,
    // which a page drawn at 72 dpi and enlarged would blur.
    const std::shared_ptr<KVImage> vector =
        KVImage::imageWithData(pdfBytes({40, 30})).valueOr(nullptr);
    ASSERT_TRUE(vector);
    vector->scaleToSize(vector->originalSize(), 144);
    const pf::Color red = colorAt(*vector, 40, 14);
    const pf::Color blue = colorAt(*vector, 40, 15);
    EXPECT_EQ(red, pf::Color(1, 0, 0)) << red.red << " " << red.green << " " << red.blue;
    EXPECT_EQ(blue, pf::Color(0, 0, 1)) << blue.red << " " << blue.green << " " << blue.blue;
}

TEST(KVImage, CopiesShareBytesButNotMetadataAndStartAt72Dpi) {
    const std::shared_ptr<KVImage> image =
        KVImage::imageWithData(pdfBytes({20, 10})).valueOr(nullptr);
    ASSERT_TRUE(image);
    image->scaleToSize({20, 10}, 300);
    const std::shared_ptr<KVImage> copy = image->copy();
    EXPECT_EQ(copy->imageData(), image->imageData());
    EXPECT_TRUE(copy->metadata().isEmpty());
    EXPECT_EQ(copy->dpi(), 72.0f);
    EXPECT_EQ(copy->size(), pf::Size(20, 10));
    EXPECT_TRUE(copy->isPdf());
}

TEST(KVImage, HostileSizesAreBoundedAndZeroSizesSkipped) {
    // The largest media box PDF allows, asked for at 300 dpi, is 60000 pixels a side: the
    // bitmap drawn for it is bounded at a lower resolution over the same area. The bound is
    // computed here; rasterising it would only take time.
    const double scale = pf::OffscreenSurface::boundedScale({60000, 60000}, 1.0);
    const double side = double(std::lround(60000 * scale));
    EXPECT_GT(side, 1000);
    EXPECT_LE(side * side, double(pf::OffscreenSurface::MaxPixelCount));
    // A page too wide for any bitmap is drawn through that bound, at a lower density.
    const std::shared_ptr<KVImage> wide =
        KVImage::imageWithData(pdfBytes({40000, 10})).valueOr(nullptr);
    ASSERT_TRUE(wide);
    wide->scaleToSize(wide->originalSize(), 72);
    EXPECT_EQ(wide->size(), pf::Size(pf::OffscreenSurface::MaxSide, 4));

    const std::shared_ptr<KVImage> small =
        KVImage::imageWithData(pdfBytes({30, 20})).valueOr(nullptr);
    small->scaleToSize({0, 20}, 72);
    EXPECT_EQ(small->size(), pf::Size(30, 20)); // the raster stays
}

TEST(KVImage, DamagedDataFailsCleanly) {
    const QByteArray jpeg = jpegBytes();
    const QByteArray pdf = pdfBytes({10, 10});
    struct Case {
        const char* name;
        QByteArray data;
    };
    const Case cases[] = {
        {"empty", {}},
        {"noise", QByteArray(300, '\x5a')},
        {"pdf header only", "%PDF-1.4\n%%EOF\n"},
        {"truncated pdf", pdf.left(pdf.size() / 3)},
        {"jpeg header only", jpeg.left(20)},
        {"eps that is not PostScript", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 1 1\n)(\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(pwtest::objectOrNull(KVImage::imageWithData(c.data), &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_FALSE(KVImage::imageWithContentsOfFile("/no/such/file.png").valueOr(nullptr));
}

TEST(KVImage, EndlessPostScriptIsStoppedByTheTimeLimit) {
    QString error;
    const QByteArray endless = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 1 1\n{} loop\n";
    pf::Result<QByteArray> endlessPdf = pf::PostScriptConverter::convertToPdf(endless, 1500);
    ASSERT_FALSE(endlessPdf);
    error = endlessPdf.error();
    EXPECT_TRUE(error.contains("longer")) << error.toStdString();
    // A program that prints in a loop is stopped the same way, its output read and dropped.
    const QByteArray chatty = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 1 1\n"
                              "{(xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx) print} loop\n";
    pf::Result<QByteArray> chattyPdf = pf::PostScriptConverter::convertToPdf(chatty, 1500);
    ASSERT_FALSE(chattyPdf);
    error = chattyPdf.error();
    EXPECT_TRUE(error.contains("longer")) << error.toStdString();
    // A failing program's message is quoted, cut short.
    const QByteArray failing = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 1 1\nnosuchoperator\n";
    pf::Result<QByteArray> failingPdf = pf::PostScriptConverter::convertToPdf(failing, 10000);
    ASSERT_FALSE(failingPdf);
    error = failingPdf.error();
    EXPECT_TRUE(error.contains("could not convert")) << error.toStdString();
    EXPECT_LE(error.size(), 500);
}

TEST(KVImage, DamagedArchivesFailOrKeepTheBytes) {
    QString error;
    const QByteArray wrongType =
        pwtest::forgedArchive(KVImage::ClassName, [](pf::KeyedArchiver& coder) {
            coder.encodeString("not bytes", "image");
        });
    EXPECT_FALSE(pwtest::objectOrNull(
        pf::KeyedUnarchiver::unarchiveObjectOfClass<KVImage>(wrongType), &error));
    EXPECT_TRUE(error.contains("image")) << error.toStdString();

    // Bytes that no longer decode are kept, so saving the document again loses nothing.
    const QByteArray noise(64, '\x13');
    const QByteArray undecodable = pwtest::forgedArchive(
        KVImage::ClassName, [&](pf::KeyedArchiver& coder) { coder.encodeBytes(noise, "image"); });
    const auto kept =
        pf::KeyedUnarchiver::unarchiveObjectOfClass<KVImage>(undecodable).valueOr(nullptr);
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->hasRaster());
    EXPECT_EQ(kept->imageData(), noise);
    EXPECT_TRUE(kept->CIImage().isEmpty());
}

TEST(KVImage, PdfOnThePasteboardWinsOverBitmaps) {
    QMimeData both;
    both.setImageData(QImage(3, 3, QImage::Format_ARGB32_Premultiplied));
    both.setData("application/pdf", pdfBytes({12, 8}));
    ASSERT_TRUE(KVImage::canInitWithPasteboard(both));
    const std::shared_ptr<KVImage> image = KVImage::imageWithPasteboard(both).valueOr(nullptr);
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->isPdf());

    QMimeData bitmapOnly;
    bitmapOnly.setImageData(QImage(3, 2, QImage::Format_ARGB32_Premultiplied));
    const std::shared_ptr<KVImage> bitmap =
        KVImage::imageWithPasteboard(bitmapOnly).valueOr(nullptr);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->originalSize(), pf::Size(3, 2));
    EXPECT_TRUE(bitmap->imageData().startsWith("II") || bitmap->imageData().startsWith("MM"));

    EXPECT_FALSE(KVImage::canInitWithPasteboard(QMimeData()));
}

TEST(KVImage, PdfDrawsAsVectorsIntoPdfOutput) {
    const std::shared_ptr<KVImage> image =
        KVImage::imageWithData(pdfBytes({40, 20})).valueOr(nullptr);
    ASSERT_TRUE(image);
    pf::PdfSurface out(pf::Size(100, 100));
    image->drawInRect(out.context(), {10, 10, 80, 40});
    out.finish();
    // Vector content: filled rectangles, no image object.
    EXPECT_FALSE(out.bytes().contains("/Subtype /Image"));
    EXPECT_TRUE(out.bytes().contains("%PDF-"));
}

TEST(KVImage, PdfDrawsWithTheContextsAlphaBlendModeAndShadow) {
    const std::shared_ptr<KVImage> image =
        KVImage::imageWithData(pdfBytes({40, 20})).valueOr(nullptr);
    ASSERT_TRUE(image);
    pf::BitmapSurface out(100, 100);
    pf::GraphicsContext& context = out.context();
    context.setFillColor(pf::Color(0.5f, 0.5f, 0.5f));
    context.fillRect({0, 0, 100, 100});
    context.setAlpha(0.5);
    context.setBlendMode(pf::BlendMode::Multiply);
    context.setShadow({0, -30}, 0, pf::Color(0, 1, 0));
    image->drawInRect(context, {10, 50, 40, 20});
    // Blue multiplied into grey at half alpha over the picture; its green shadow 30 points below.
    const auto rgb = [&](int x, int y) { return out.pixelAt(x, 99 - y) & 0xffffffu; };
    EXPECT_EQ(rgb(30, 55), 0x404080u);
    EXPECT_EQ(rgb(30, 25), 0x408040u);
    EXPECT_EQ(rgb(70, 55), 0x808080u);
}

TEST(KVImage, SetNSImageReplacesEverythingWithLzwTiff) {
    const std::shared_ptr<KVImage> image =
        KVImage::imageWithData(pdfBytes({30, 20})).valueOr(nullptr);
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->setNSImage(pf::Image())); // a null bitmap changes nothing
    EXPECT_TRUE(image->isPdf());

    const pf::Image bitmap = pwtest::variedBitmap(5, 3);
    ASSERT_TRUE(image->setNSImage(bitmap));
    EXPECT_FALSE(image->isPdf());
    EXPECT_EQ(image->originalSize(), pf::Size(5, 3));
    EXPECT_TRUE(image->imageData().startsWith("II") || image->imageData().startsWith("MM"));
    EXPECT_TRUE(pwtest::samePixels(image->NSImage(), bitmap)); // LZW is lossless
}

// A picture made from a bitmap draws from it at once while its TIFF form is made on a worker:
// that form's bytes, read back as a stored picture is, give the same pixels, size, resolution
// and metadata; copies and archives wait for the form.
TEST(KVImage, APictureOfABitmapIsWhatItsStoredFormReadsBackAs) {
    const auto seeThrough = [] {
        QImage image = pwtest::variedBitmap(7, 5).qImage();
        image.setPixel(1, 1, qRgba(40, 20, 10, 60)); // premultiplied, partly see-through
        return image;
    };
    QImage opaque = pwtest::variedBitmap(6, 4).qImage().convertToFormat(QImage::Format_RGB32);
    QImage atPrintResolution = seeThrough();
    atPrintResolution.setDotsPerMeterX(11811); // 300 dpi
    atPrintResolution.setDotsPerMeterY(11811);
    struct Case {
        const char* name;
        QImage bitmap;
    };
    for (const Case& c : {Case{"see-through", seeThrough()}, Case{"opaque", opaque},
                          Case{"300 dpi", atPrintResolution}}) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<KVImage> made = KVImage::imageWithNSImage(pf::Image(c.bitmap));
        ASSERT_TRUE(made);
        const std::shared_ptr<KVImage> copy = made->copy();
        const std::shared_ptr<KVImage> stored =
            KVImage::imageWithData(made->imageData()).valueOr(nullptr);
        ASSERT_TRUE(stored);
        EXPECT_TRUE(pwtest::samePixels(made->NSImage(), pf::Image(c.bitmap)));
        EXPECT_TRUE(pwtest::samePixels(stored->NSImage(), pf::Image(c.bitmap)));
        EXPECT_EQ(made->originalSize(), stored->originalSize());
        EXPECT_EQ(made->size(), stored->size());
        EXPECT_EQ(made->metadata(), stored->metadata());
        EXPECT_EQ(copy->imageData(), made->imageData());
        EXPECT_TRUE(copy->metadata().isEmpty());
    }
}

namespace {

// The two ways a picture is made of pixels: given them, or given them deflated as an import
// brings them; only deflated ones are inflated (into the shared cache) to be drawn.
struct PixelsMaker {
    const char* name;
    std::shared_ptr<KVImage> (*make)(const pf::Image&);
    bool inflatedToDraw;
};
const PixelsMaker pixelsMakers[] = {
    {"pixels", [](const pf::Image& bitmap) { return KVImage::imageWithNSImage(bitmap); }, false},
    {"deflated",
     [](const pf::Image& bitmap) {
         return KVImage::imageWithDeflatedBitmap(
             std::make_shared<const pf::DeflatedImage>(pf::DeflatedImage::of(bitmap)));
     },
     true},
};

TiffFormJob::Form failedForm(const QImage&) {
    return {{}, QStringLiteral("out of memory"), {}};
}

// The forms asked of countedForm, which makes none.
int formsAsked = 0;

TiffFormJob::Form countedForm(const QImage&) {
    ++formsAsked;
    return {{}, QStringLiteral("counted"), {}};
}

} // namespace

// A picture made of pixels holds none of them decoded and makes its TIFF form only when its
// bytes are first asked for, once: making and drawing it encode and decode nothing (deflated
// pixels are inflated once into the shared cache, from which a second drawing reads).
TEST(KVImage, APictureOfPixelsIsDrawnFromThemAndStoredOnlyWhenAskedFor) {
    const pf::Image bitmap = pwtest::variedBitmap(9, 6);
    pw::PictureCache& cache = pw::PictureCache::shared();
    for (const PixelsMaker& maker : pixelsMakers) {
        SCOPED_TRACE(maker.name);
        cache.clear();
        formsAsked = 0;
        TiffFormJob::replaceMaker(&countedForm);
        const std::shared_ptr<KVImage> picture = maker.make(bitmap);
        TiffFormJob::replaceMaker(nullptr);
        ASSERT_TRUE(picture);
        EXPECT_EQ(cache.heldBytes(), 0u) << "kept when made";
        EXPECT_EQ(picture->size(), pf::Size(9, 6));
        EXPECT_TRUE(picture->hasRaster());

        EXPECT_EQ(colorAt(*picture, 2, 3), colorAt(*picture->copy(), 2, 3));
        const size_t inflated = cache.heldBytes();
        if (maker.inflatedToDraw)
            EXPECT_GE(inflated, size_t(9 * 6 * 4));
        else
            EXPECT_EQ(inflated, 0u) << "decoded to be drawn";
        EXPECT_TRUE(pwtest::samePixels(picture->bitmapPixels(true), bitmap));
        EXPECT_EQ(cache.heldBytes(), inflated) << "inflated again";
        EXPECT_EQ(formsAsked, 0) << "a TIFF form made for a picture only drawn";

        EXPECT_EQ(picture->storingProblem(), "counted");
        EXPECT_TRUE(picture->imageData().isEmpty());
        EXPECT_EQ(formsAsked, 1);

        // With its own maker, the form made late reads back as the same picture.
        const std::shared_ptr<KVImage> kept = maker.make(bitmap);
        const std::shared_ptr<KVImage> stored =
            KVImage::imageWithData(kept->imageData()).valueOr(nullptr);
        ASSERT_TRUE(stored);
        EXPECT_EQ(kept->metadata(), stored->metadata());
        EXPECT_TRUE(pwtest::samePixels(stored->NSImage(), bitmap));
    }
}

// Pixels whose stored form could not be made are not lost: the picture still draws them, and
// only storing it fails.
TEST(KVImage, APictureWhoseStoredFormFailedStillDrawsItsPixels) {
    const pf::Image bitmap = pwtest::variedBitmap(7, 5);
    for (const PixelsMaker& maker : pixelsMakers) {
        SCOPED_TRACE(maker.name);
        TiffFormJob::replaceMaker(&failedForm);
        const std::shared_ptr<KVImage> picture = maker.make(bitmap);
        TiffFormJob::replaceMaker(nullptr);
        ASSERT_TRUE(picture);
        pw::PictureCache::shared().clear();
        EXPECT_TRUE(picture->storingProblem().contains("out of memory"));
        EXPECT_TRUE(pwtest::samePixels(picture->bitmapPixels(true), bitmap));
        EXPECT_TRUE(pwtest::samePixels(picture->copy()->NSImage(), bitmap));
    }
}

namespace {

// A flattener giving one canned reply, counting its runs.
class CannedFlattener : public pw::PdfPictureFlattener {
public:
    explicit CannedFlattener(pw::FlattenedPdfPicture reply, int& runs)
        : _reply(std::move(reply)), _runs(runs) {}
    pw::FlattenedPdfPicture flattened(const QByteArray&) const override {
        ++_runs;
        return _reply;
    }

private:
    pw::FlattenedPdfPicture _reply;
    int& _runs;
};

// One page of `size` points filled with `color`.
QByteArray solidPdf(pf::Size size, pf::Color color) {
    pf::PdfSurface surface(size);
    surface.context().setFillColor(color);
    surface.context().fillRect({0, 0, size.width, size.height});
    surface.finish();
    return surface.bytes();
}

} // namespace

// A PDF picture is drawn from the copy the flattener made once at load, never from its own
// bytes, which are what it stores; a page the flattener refuses draws as a crossed box and is
// reported. A page without a size is no picture.
TEST(KVImage, PdfPicturesDrawFromTheFlattenedCopyOrAsACrossedBox) {
    const QByteArray original = pdfBytes({40, 20}); // blue, red over its top quarter
    const QString tooComplex = "The page is too complex to be drawn.";
    const struct {
        const char* name;
        pw::FlattenedPdfPicture reply;
        bool loads;
        QRgb centre; // of the picture drawn into (10, 10, 80, 40)
    } cases[] = {
        {"drawn from the copy", {pf::Size(40, 20), solidPdf({40, 20}, pf::Color(0, 1, 0)), {}},
         true, 0x00ff00u},
        {"refused", {pf::Size(40, 20), {}, tooComplex}, true, 0xebebebu},
        {"no page size", {std::nullopt, {}, tooComplex}, false, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        int runs = 0;
        pw::setPdfPictureFlattener(std::make_unique<CannedFlattener>(test.reply, runs));
        const PictureProblems problems;
        QString error;
        const std::shared_ptr<KVImage> image =
            pwtest::objectOrNull(KVImage::imageWithData(original), &error);
        EXPECT_EQ(runs, 1);
        ASSERT_EQ(image != nullptr, test.loads);
        if (!image) {
            EXPECT_EQ(error, tooComplex);
            continue;
        }
        EXPECT_EQ(image->originalSize(), pf::Size(40, 20));
        EXPECT_EQ(image->drawingProblem(), test.reply.problem);
        EXPECT_EQ(problems.problems().size(), test.reply.problem.isEmpty() ? 0 : 1);
        pf::BitmapSurface out(100, 100);
        image->drawInRect(out.context(), {10, 10, 80, 40});
        // Off the box's diagonals, away from its outline.
        EXPECT_EQ(out.pixelAt(30, 99 - 32) & 0xffffffu, test.centre);
        image->scaleToSize({80, 40}, 144);
        EXPECT_FALSE(image->CIImage().isEmpty());
        if (!test.reply.problem.isEmpty()) { // a crossed box is not drawn again at every size
            EXPECT_LE(std::max(image->size().width, image->size().height),
                      KVImage::PlaceholderPixels);
        }
        EXPECT_EQ(runs, 1) << "one run at load, none per redraw";
        EXPECT_EQ(roundTrip(image)->imageData(), original);
    }
    pw::setPdfPictureFlattener(nullptr);
}

// A busy program ends at ghostscript's processor-time bound, well before the wall-time limit.
TEST(KVImage, BusyPostScriptEndsAtItsWorkBound) {
    QString error;
    const QByteArray busy = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 1 1\n{} loop\n";
    const pf::Result<QByteArray> pdf = pf::PostScriptConverter::convertToPdf(busy);
    ASSERT_FALSE(pdf);
    error = pdf.error();
    EXPECT_TRUE(error.contains("too complex")) << error.toStdString();
}
