// Surfaces: bitmap limits, PDF and EPS output read back, the recording surface, and the image
// shared with QImage and cairo.
#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/CairoInterop.h"
#include "platform/graphics/EpsSurface.h"
#include "platform/graphics/OffscreenSurface.h"
#include "platform/graphics/PdfPageStacking.h"
#include "platform/graphics/PdfRecording.h"
#include "platform/graphics/PdfSurface.h"
#include "platform/graphics/PlatformPath.h"
#include "platform/graphics/RecordingSurface.h"
#include "platform/services/WorkerThreads.h"

#include "tests/platform/FilterTestImages.h"
#include "tests/platform/PixelProbe.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <poppler.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string_view>
#include <stdexcept>
#include <thread>

using pf::BitmapSurface;
using pf::BlendMode;
using pf::Color;
using pf::Rect;
using pwtest::premultiplied;

namespace {

// The images of a PDF drawn with blend modes, less the one clear pixel (an image and its soft
// mask, held once per file) the context paints to make cairo restate a blend mode.
qsizetype imagesBesideTheClearPixel(const QByteArray& pdf) {
    return pdf.count("/Subtype /Image") - 2;
}

// The bytes of a PDF rendered by poppler at 72 dpi into an opaque white bitmap.
struct ReadBackPdf {
    std::unique_ptr<PopplerDocument, decltype(&g_object_unref)> document{nullptr, g_object_unref};
    std::unique_ptr<PopplerPage, decltype(&g_object_unref)> page{nullptr, g_object_unref};

    explicit ReadBackPdf(const QByteArray& pdf) {
        GBytes* bytes = g_bytes_new(pdf.constData(), static_cast<gsize>(pdf.size()));
        GError* error = nullptr;
        document.reset(poppler_document_new_from_bytes(bytes, nullptr, &error));
        g_bytes_unref(bytes);
        if (error)
            g_error_free(error);
        if (document && poppler_document_get_n_pages(document.get()) > 0)
            page.reset(poppler_document_get_page(document.get(), 0));
    }
};

} // namespace

TEST(BitmapSurface, RefusesBadRequestsWithAnError) {
    struct Case {
        int width, height;
        double resolution;
        const char* message;
    } cases[] = {
        {100000, 100000, 72, "exceeds the limit"},
        {2147483647, 2, 72, "exceeds the limit"},
        {0, 10, 72, "empty"},
        {-5, 10, 72, "empty"},
        {10, 10, 0, "resolution"},
        {10, 10, std::nan(""), "resolution"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " @ " << c.resolution);
        BitmapSurface surface(c.width, c.height, c.resolution);
        EXPECT_FALSE(surface.isValid());
        EXPECT_NE(surface.errorMessage().find(c.message), std::string::npos)
            << surface.errorMessage();
        // Its context accepts drawing and does nothing.
        surface.context().fillRect(Rect(0, 0, 10, 10));
        EXPECT_TRUE(surface.image().isNull());
        EXPECT_EQ(surface.pixelAt(0, 0), 0u);
    }
}

TEST(BitmapSurface, ResolutionScalesPointsToPixels) {
    BitmapSurface surface(144, 144, 144);           // one inch
    surface.context().fillRect(Rect(0, 0, 36, 36)); // bottom-left quarter inch
    EXPECT_EQ(premultiplied(surface.pixelAt(70, 73)).a, 255);
    EXPECT_EQ(premultiplied(surface.pixelAt(73, 73)).a, 0);
    EXPECT_EQ(premultiplied(surface.pixelAt(70, 70)).a, 0);
    EXPECT_EQ(surface.image().size(), pf::Size(72, 72));
    EXPECT_EQ(surface.image().resolution(), 144.0);
}

TEST(PdfSurface, KeepsVectorsAndBlendModes) {
    pf::PdfSurface pdf(pf::Size(612, 792));
    ASSERT_TRUE(pdf.isValid());
    pf::GraphicsContext& gc = pdf.context();
    gc.setFillColor(Color(0.5f, 0.5f, 0.5f));
    gc.fillRect(Rect(0, 0, 612, 100));
    // One square per blend mode over the grey band; multiply of red on grey is dark red.
    for (int mode = 0; mode < pf::BlendModeCount; ++mode) {
        gc.setBlendMode(static_cast<BlendMode>(mode));
        gc.setFillColor(Color(1, 0, 0));
        gc.fillRect(Rect(10 + 36 * mode, 10, 30, 30));
    }
    gc.setBlendMode(BlendMode::Normal);
    // A layer with a shadow: the shadow is a smooth mask under vector shapes.
    gc.saveGState();
    gc.setShadow(pf::Size(20, -20), 4, Color(0, 1, 0, 1));
    gc.beginTransparencyLayer();
    gc.setFillColor(Color(0, 0, 0));
    gc.fillRect(Rect(400, 600, 50, 50));
    gc.endTransparencyLayer();
    gc.restoreGState();
    pf::PlatformPath curve = pf::PlatformPath::oval(Rect(200, 400, 200, 100));
    curve.setLineWidth(4);
    gc.setStrokeColor(Color(0, 0, 1));
    gc.stroke(curve);
    ASSERT_TRUE(pdf.finish());
    const QByteArray bytes = pdf.bytes();

    // Vectors: the only image in the file is the shadow's mask (cairo writes it as a grey image
    // with a soft mask); the page draws the curve where it was put.
    EXPECT_EQ(imagesBesideTheClearPixel(bytes), 2);
    for (const char* name : {"/Multiply", "/Screen", "/Overlay", "/Darken", "/Lighten",
                             "/ColorDodge", "/ColorBurn", "/SoftLight", "/HardLight", "/Difference",
                             "/Exclusion", "/Hue", "/Saturation", "/Color", "/Luminosity"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(bytes.contains(QByteArray("/BM ") + name));
    }

    ReadBackPdf read(bytes);
    ASSERT_TRUE(read.page);
    double width = 0, height = 0;
    poppler_page_get_size(read.page.get(), &width, &height);
    EXPECT_EQ(width, 612);
    EXPECT_EQ(height, 792);
    BitmapSurface bitmap(612, 792);
    cairo_t* cr = cairo_create(bitmap.cairoSurface());
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    poppler_page_render(read.page.get(), cr);
    cairo_destroy(cr);
    auto at = [&](int x, int y) { return premultiplied(bitmap.pixelAt(x, 791 - y)); };
    EXPECT_TRUE(pwtest::near(at(25, 25), {255, 0, 0, 255}, 2)) << at(25, 25);         // normal
    EXPECT_TRUE(pwtest::near(at(61, 25), {128, 0, 0, 255}, 3)) << at(61, 25);         // multiply
    EXPECT_TRUE(pwtest::near(at(400, 450), {0, 0, 255, 255}, 40)) << at(400, 450);    // the stroke
    EXPECT_TRUE(pwtest::near(at(300, 450), {255, 255, 255, 255}, 0)) << at(300, 450); // its inside
    EXPECT_TRUE(pwtest::near(at(425, 625), {0, 0, 0, 255}, 0)) << at(425, 625);       // the layer
    EXPECT_TRUE(pwtest::near(at(460, 590), {0, 255, 0, 255}, 2)) << at(460, 590);     // its shadow
}

// Renders page 0 of `pdf` at 72 dpi over opaque white; `at(x, y)` probes it y up.
struct RenderedPdf {
    BitmapSurface bitmap;
    explicit RenderedPdf(const QByteArray& pdf, int width, int height) : bitmap(width, height) {
        ReadBackPdf read(pdf);
        cairo_t* cr = cairo_create(bitmap.cairoSurface());
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        if (read.page)
            poppler_page_render(read.page.get(), cr);
        cairo_destroy(cr);
    }
    pwtest::Rgba at(int x, int y) {
        return premultiplied(bitmap.pixelAt(x, bitmap.pixelsHigh() - 1 - y));
    }
};

TEST(PdfSurface, SurfacesDrawnBackKeepVectorsAndTheContextsState) {
    // A red square recorded in a surface like the page's own, drawn back three times under
    // different state: multiplied over grey, at half alpha, and with a hard green shadow.
    pf::PdfSurface pdf(pf::Size(300, 100));
    pf::GraphicsContext& gc = pdf.context();
    gc.setFillColor(Color(0.5f, 0.5f, 0.5f));
    gc.fillRect(Rect(0, 0, 100, 100));
    pf::OffscreenSurface square(gc, pf::Size(40, 40), 2.0);
    ASSERT_FALSE(square.isRaster());
    square.context().setFillColor(Color(1, 0, 0));
    square.context().fillRect(Rect(0, 0, 40, 40));

    gc.saveGState();
    gc.setBlendMode(BlendMode::Multiply);
    square.drawAtPoint(gc, pf::Point(30, 30));
    gc.restoreGState();
    gc.saveGState();
    gc.setAlpha(0.5);
    square.drawAtPoint(gc, pf::Point(130, 30));
    gc.restoreGState();
    gc.saveGState();
    gc.setShadow(pf::Size(10, -10), 0, Color(0, 1, 0));
    square.drawAtPoint(gc, pf::Point(230, 30));
    gc.restoreGState();
    ASSERT_TRUE(pdf.finish());
    const QByteArray bytes = pdf.bytes();

    EXPECT_TRUE(bytes.contains("/BM /Multiply"));
    // Only the shadow is pixels (its mask); the squares stay vectors.
    EXPECT_EQ(imagesBesideTheClearPixel(bytes), 1);
    RenderedPdf page(bytes, 300, 100);
    struct Probe {
        const char* what;
        int x, y;
        pwtest::Rgba expected;
        int tolerance;
    } probes[] = {
        {"multiplied over grey", 50, 50, {128, 0, 0, 255}, 3},
        {"grey beside it", 20, 50, {128, 128, 128, 255}, 3},
        {"half alpha over white", 150, 50, {255, 128, 128, 255}, 3},
        {"white beside it", 120, 50, {255, 255, 255, 255}, 0},
        {"opaque over its shadow", 250, 50, {255, 0, 0, 255}, 2},
        {"the shadow, right and down", 275, 25, {0, 255, 0, 255}, 2},
        {"no shadow up and left", 225, 75, {255, 255, 255, 255}, 0},
    };
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.what);
        EXPECT_TRUE(pwtest::near(page.at(probe.x, probe.y), probe.expected, probe.tolerance))
            << page.at(probe.x, probe.y);
    }
}

TEST(PdfSurface, PixelsShowAsDrawnWhateverChangesThemBeforeTheirPageIsWritten) {
    // Three red pictures drawn side by side, each turned blue before the page is written: an
    // image written through, a bitmap's image with the bitmap drawn into, and a bitmap drawn
    // back and then into.
    pf::PdfSurface pdf(pf::Size(300, 100));
    pf::GraphicsContext& gc = pdf.context();
    const auto paint = [](pf::GraphicsContext& context, Color colour) {
        context.setFillColor(colour);
        context.fillRect(Rect(0, 0, 100, 100));
    };

    QImage red(10, 10, QImage::Format_ARGB32_Premultiplied);
    red.fill(Qt::red);
    pf::Image written(red);
    red = QImage();
    gc.drawImage(Rect(0, 0, 100, 100), written);
    auto* words = reinterpret_cast<uint32_t*>(written.bits());
    std::fill(words, words + 100, 0xff0000ffu);

    BitmapSurface bitmap(10, 10, 7.2);
    paint(bitmap.context(), Color(1, 0, 0));
    gc.drawImage(Rect(100, 0, 100, 100), bitmap.image());
    paint(bitmap.context(), Color(0, 0, 1));

    pf::OffscreenSurface raster(pf::Size(100, 100), 0.1);
    ASSERT_TRUE(raster.isRaster());
    paint(raster.context(), Color(1, 0, 0));
    raster.drawAtPoint(gc, pf::Point(200, 0));
    paint(raster.context(), Color(0, 0, 1));

    ASSERT_TRUE(pdf.finish());
    RenderedPdf page(pdf.bytes(), 300, 100);
    for (const int x : {50, 150, 250}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(pwtest::near(page.at(x, 50), {255, 0, 0, 255}, 2)) << page.at(x, 50);
    }
}

namespace {

// A page with one picture drawn turned, see-through, into a PDF, rendered back.
QByteArray pageWithPicture(const std::function<void(pf::GraphicsContext&, const Rect&)>& draw) {
    pf::PdfSurface pdf(pf::Size(200, 100));
    pf::GraphicsContext& gc = pdf.context();
    gc.setFillColor(Color(0.2f, 0.6f, 0.9f));
    gc.fillRect(Rect(0, 0, 200, 100));
    gc.translateCTM(100, 10);
    gc.rotateCTM(0.3);
    gc.setAlpha(0.7f);
    draw(gc, Rect(0, 0, 80, 60));
    EXPECT_TRUE(pdf.finish());
    return pdf.bytes();
}

bool sameRendering(const QByteArray& a, const QByteArray& b) {
    RenderedPdf first(a, 200, 100);
    RenderedPdf second(b, 200, 100);
    return first.bitmap.image().qImage() == second.bitmap.image().qImage();
}

} // namespace

// A PDF page reads a picture three times as it is written; the picture made for it is made
// once, only then, and written as the same picture would be. One it cannot use (none, or of
// another size) leaves its place clear and the page whole. What making it needs is let go with
// the page, though cairo never frees one of its copies of the pattern.
TEST(PdfSurface, APictureMadeWhenItsPageIsWrittenIsMadeOnceAndDrawsAsDrawnAtOnce) {
    const pf::Image picture = pwtest::variedBitmap(16, 12);
    const QByteArray atOnce =
        pageWithPicture([&](pf::GraphicsContext& gc, const Rect& rect) { gc.drawImage(rect, picture); });
    const QByteArray nothing = pageWithPicture([](pf::GraphicsContext&, const Rect&) {});
    ASSERT_FALSE(sameRendering(atOnce, nothing));
    const struct {
        const char* name;
        pf::Image made;
        const QByteArray& expected;
    } cases[] = {
        {"the picture", picture, atOnce},
        {"no picture", pf::Image(), nothing},
        {"another size", pwtest::variedBitmap(15, 12), nothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int made = 0;
        std::weak_ptr<int> needed;
        const QByteArray later = pageWithPicture([&](pf::GraphicsContext& gc, const Rect& rect) {
            const auto held = std::make_shared<int>(0);
            needed = held;
            gc.drawImageWhenWritten(rect, 16, 12, [&made, &c, held] {
                ++made;
                return c.made;
            });
            EXPECT_EQ(made, 0) << "made before the page is written";
        });
        EXPECT_TRUE(needed.expired()) << "kept after the page is gone";
        if (c.made.pixelsWide() == 16)
            EXPECT_EQ(made, 1);
        else
            EXPECT_GE(made, 1); // asked for again at each read
        EXPECT_TRUE(sameRendering(later, c.expected));
    }
}

namespace {

// The page of pageWithPicture with its pictures written afterwards, on a first part of its own
// when `parts` (the page drawn as two stacked pages), ready to read once stacked.
QByteArray pageWithPictureAfterwards(
    bool parts, const std::function<void(pf::GraphicsContext&, const Rect&)>& draw,
    const std::function<void()>& drawn) {
    pf::PdfSurface pdf(pf::Size(200, 100));
    pdf.writePicturesAfterwards();
    pf::GraphicsContext& gc = pdf.context();
    gc.setFillColor(Color(0.2f, 0.6f, 0.9f));
    gc.fillRect(Rect(0, 0, 200, 100));
    if (parts)
        pdf.showPage();
    gc.translateCTM(100, 10);
    gc.rotateCTM(0.3);
    gc.setAlpha(0.7f);
    draw(gc, Rect(0, 0, 80, 60));
    EXPECT_TRUE(pdf.finish());
    drawn();
    return pf::stackedPages(pdf.bytes(), pdf.pictureStandIns()).valueOr({});
}

} // namespace

// A PDF written by parts may have its pictures written once the document is done, side by
// side, rather than by cairo as each page ends: each is made once, on another thread from when
// it is drawn until the document is stacked, and the page shows it as one drawn at once,
// see-through or opaque, on one page or on stacked parts; one that cannot be used (none, of
// another size, or failing) leaves its place clear.
TEST(PdfPageStacking, PicturesWrittenAfterwardsDrawAsDrawnAtOnce) {
    const pf::Image seeThrough = pwtest::variedBitmap(16, 12);
    pf::Image opaque(16, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            reinterpret_cast<uint32_t*>(opaque.bits() + y * opaque.bytesPerRow())[x] =
                0xff000000u | uint32_t(x * 15) << 16 | uint32_t(y * 20) << 8 | 0x40u;
    const QByteArray nothing = pageWithPicture([](pf::GraphicsContext&, const Rect&) {});
    const struct {
        const char* name;
        pf::Image made;
        bool fails;
        bool drawn;
    } cases[] = {
        {"see-through", seeThrough, false, true},
        {"opaque", opaque, false, true},
        {"no picture", pf::Image(), false, false},
        {"another size", pwtest::variedBitmap(15, 12), false, false},
        {"failing", seeThrough, true, false},
    };
    for (const auto& c : cases) {
        const QByteArray atOnce = pageWithPicture([&](pf::GraphicsContext& gc, const Rect& rect) {
            if (!c.fails)
                gc.drawImage(rect, c.made);
        });
        for (const bool parts : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (parts ? ", in parts" : ", one page"));
            std::atomic<int> made = 0;
            const QByteArray later = pageWithPictureAfterwards(
                parts,
                [&](pf::GraphicsContext& gc, const Rect& rect) {
                    gc.drawImageWhenWritten(rect, 16, 12, [&made, &c] {
                        ++made;
                        if (c.fails)
                            throw std::runtime_error("no pixels");
                        return c.made;
                    });
                },
                [&made] { EXPECT_LE(made.load(), 1) << "made again before the document is done"; });
            ASSERT_FALSE(later.isEmpty());
            EXPECT_EQ(made.load(), 1);
            EXPECT_TRUE(sameRendering(later, c.drawn ? atOnce : nothing));
        }
    }
}

// A document that goes before it is stacked, as an export failing part-way leaves it, first
// waits for the pictures being made: none is still being made, or starts, once it is gone.
TEST(PdfPageStacking, PicturesBeingMadeAreWaitedForWhenTheDocumentGoes) {
    constexpr int Pictures = 64;
    const pf::Image picture = pwtest::variedBitmap(256, 256);
    std::atomic<int> started = 0;
    std::atomic<int> ended = 0;
    {
        pf::PdfSurface pdf(pf::Size(200, 100));
        pdf.writePicturesAfterwards();
        for (int i = 0; i < Pictures; ++i)
            pdf.context().drawImageWhenWritten(
                Rect(float(i % 8) * 25, float(i / 8) * 12, 20, 10), 256, 256, [&] {
                    ++started;
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    ++ended;
                    return picture;
                });
        // Enough pixels wait for the encoders to have started on them while this draws.
        for (int wait = 0; wait < 5000 && started == 0; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_GT(started.load(), 0);
    }
    const int startedBeforeGoing = started.load();
    EXPECT_EQ(ended.load(), startedBeforeGoing);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(started.load(), startedBeforeGoing) << "a picture started after its document went";
}

// Many pictures written afterwards, more than are encoded at a time, each fill their own place:
// every one is made once, and the page shows each as drawn at once.
TEST(PdfPageStacking, ManyPicturesWrittenAfterwardsEachFillTheirOwnPlace) {
    constexpr int Pictures = 24;
    std::vector<pf::Image> pictures;
    for (int i = 0; i < Pictures; ++i)
        pictures.push_back(pwtest::solidBitmap(
            16, 12, 0xff000000u | uint32_t(i * 10) << 16 | uint32_t(240 - i * 10) << 8 | 0x60u));
    const auto place = [](int i) { return Rect(float(i % 6) * 14, float(i / 6) * 14, 12, 12); };
    const QByteArray atOnce = pageWithPicture([&](pf::GraphicsContext& gc, const Rect&) {
        for (int i = 0; i < Pictures; ++i)
            gc.drawImage(place(i), pictures[size_t(i)]);
    });
    std::vector<int> made(Pictures, 0);
    const QByteArray later = pageWithPictureAfterwards(
        false,
        [&](pf::GraphicsContext& gc, const Rect&) {
            for (int i = 0; i < Pictures; ++i)
                gc.drawImageWhenWritten(place(i), 16, 12, [&made, &pictures, i] {
                    ++made[size_t(i)];
                    return pictures[size_t(i)];
                });
        },
        [] {});
    ASSERT_FALSE(later.isEmpty());
    EXPECT_EQ(made, std::vector<int>(Pictures, 1));
    EXPECT_TRUE(sameRendering(later, atOnce));
}

// Pictures are kept as made between the page's reads only up to a bound over all of them; a
// larger one is kept deflated between reads and is still made once and written whole.
TEST(PdfSurface, APictureTooLargeToKeepAsMadeIsMadeOnceAndDrawsAsDrawnAtOnce) {
    pf::Image picture(3200, 3000); // 37 MiB, in bands that deflate quickly
    for (int y = 0; y < picture.pixelsHigh(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(picture.bits() + y * picture.bytesPerRow());
        for (int x = 0; x < picture.pixelsWide(); ++x)
            row[x] = 0xff000000u | uint32_t(x / 200 * 16) << 16 | uint32_t(y / 300 * 25);
    }
    const QByteArray atOnce =
        pageWithPicture([&](pf::GraphicsContext& gc, const Rect& rect) { gc.drawImage(rect, picture); });
    int made = 0;
    const QByteArray later = pageWithPicture([&](pf::GraphicsContext& gc, const Rect& rect) {
        gc.drawImageWhenWritten(rect, 3200, 3000, [&] {
            ++made;
            return picture;
        });
    });
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(sameRendering(later, atOnce));
}

// A bitmap has no page to write: the picture is made at once and drawn as drawImage draws it.
TEST(BitmapSurface, APictureMadeWhenWrittenIsMadeAtOnce) {
    const pf::Image picture = pwtest::variedBitmap(16, 12);
    BitmapSurface direct(40, 30, 72);
    direct.context().drawImage(Rect(2, 3, 32, 24), picture);
    BitmapSurface deferred(40, 30, 72);
    int made = 0;
    deferred.context().drawImageWhenWritten(Rect(2, 3, 32, 24), 16, 12, [&] {
        ++made;
        return picture;
    });
    EXPECT_EQ(made, 1);
    EXPECT_EQ(deferred.image().qImage(), direct.image().qImage());
}

TEST(PdfSurface, WritesFilesAndReportsUnwritablePaths) {
    const std::string path = pwtest::outputPath("surface-two-pages.pdf");
    {
        pf::PdfSurface pdf(path, pf::Size(100, 50));
        pdf.context().fillRect(Rect(10, 10, 20, 20));
        pdf.showPage();
        pdf.context().fillRect(Rect(10, 10, 20, 20));
    } // the destructor finishes the file
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ReadBackPdf read(file.readAll());
    ASSERT_TRUE(read.document);
    EXPECT_EQ(poppler_document_get_n_pages(read.document.get()), 2);

    pf::PdfSurface bad("/nonexistent-folder/x.pdf", pf::Size(100, 50));
    bad.context().fillRect(Rect(0, 0, 10, 10));
    EXPECT_FALSE(bad.finish());
    EXPECT_FALSE(bad.errorMessage().empty());
    EXPECT_FALSE(pf::PdfSurface(pf::Size(0, 10)).isValid());
}

namespace {

// Grey on the first page; on the second a red square multiplied half over the grey; on the
// third a blue square at half alpha over the red's free half.
template <class PagedSurface>
void drawThreeParts(PagedSurface& pdf) {
    pf::GraphicsContext& gc = pdf.context();
    gc.setFillColor(Color(0.5f, 0.5f, 0.5f));
    gc.fillRect(Rect(0, 0, 100, 100));
    pdf.showPage();
    gc.saveGState();
    gc.setBlendMode(BlendMode::Multiply);
    gc.setFillColor(Color(1, 0, 0));
    gc.fillRect(Rect(50, 0, 100, 50));
    gc.restoreGState();
    pdf.showPage();
    gc.setAlpha(0.5);
    gc.setFillColor(Color(0, 0, 1));
    gc.fillRect(Rect(125, 0, 75, 50));
}

// The parts drawn as pages of a PDF, then stacked.
pf::Result<QByteArray> stackedPdfOfParts() {
    pf::PdfSurface pdf(pf::Size(200, 100));
    drawThreeParts(pdf);
    if (!pdf.finish())
        return pf::Failure{QString::fromStdString(pdf.errorMessage())};
    return pf::stackedPages(pdf.bytes());
}

// The parts recorded here, and written out on a worker.
pf::Result<QByteArray> recordedPdfOfParts() {
    pf::PdfRecorder recorder(pf::Size(200, 100));
    drawThreeParts(recorder);
    const std::optional<pf::RecordedPdf> recorded = recorder.finish();
    if (!recorded)
        return pf::Failure{QString::fromStdString(recorder.errorMessage())};
    return pf::WorkerThreads::background()
        .run(&*recorded, [](const pf::RecordedPdf* pages) { return pages->pdfData(); })
        .get();
}

} // namespace

// Parts are what a large drawing becomes: on the page they must show as one drawing.
TEST(PdfPageStacking, DrawsLaterPagesOverEarlierOnesAsOneDrawing) {
    const struct {
        const char* what;
        pf::Result<QByteArray> (*pdf)();
    } writers[] = {{"pages stacked", &stackedPdfOfParts},
                   {"pages recorded and written on a worker", &recordedPdfOfParts}};
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.what);
        const pf::Result<QByteArray> stacked = writer.pdf();
        ASSERT_TRUE(stacked) << stacked.error().toStdString();
        ReadBackPdf read(*stacked);
        ASSERT_TRUE(read.document);
        EXPECT_EQ(poppler_document_get_n_pages(read.document.get()), 1);
        RenderedPdf page(*stacked, 200, 100);
        const struct {
            const char* what;
            int x, y;
            pwtest::Rgba expected;
        } probes[] = {
            {"grey alone", 25, 75, {128, 128, 128, 255}},
            {"red multiplied over the grey", 75, 25, {128, 0, 0, 255}},
            {"red alone", 110, 25, {255, 0, 0, 255}},
            {"half blue over the red", 140, 25, {128, 0, 128, 255}},
            {"half blue over white", 175, 25, {128, 128, 255, 255}},
            {"white above them", 150, 75, {255, 255, 255, 255}},
        };
        for (const auto& probe : probes) {
            SCOPED_TRACE(probe.what);
            EXPECT_TRUE(pwtest::near(page.at(probe.x, probe.y), probe.expected, 3))
                << page.at(probe.x, probe.y);
        }
    }
}

TEST(PdfRecorder, RefusesAPageOfNoSize) {
    pf::PdfRecorder recorder(pf::Size(0, 10));
    recorder.context().fillRect(Rect(0, 0, 10, 10));
    EXPECT_FALSE(recorder.finish());
    EXPECT_FALSE(recorder.errorMessage().empty());
}

TEST(PdfPageStacking, KeepsOnePageAsItIsAndRefusesWhatIsNoPdf) {
    pf::PdfSurface pdf(pf::Size(100, 50));
    pdf.context().fillRect(Rect(10, 10, 20, 20));
    ASSERT_TRUE(pdf.finish());
    EXPECT_EQ(pf::stackedPages(pdf.bytes()).valueOr({}), pdf.bytes());

    for (const QByteArray& bad : {QByteArray(), QByteArray("%PDF-1.5\nno objects at all")}) {
        const pf::Result<QByteArray> stacked = pf::stackedPages(bad);
        ASSERT_FALSE(stacked);
        EXPECT_FALSE(stacked.error().isEmpty());
    }
}

// An export writes the stacked document into its file as it is made: the same bytes as the
// stacking returns, for a page kept as it is, pages stacked and pictures filled in; a device
// that takes no more gives its own reason.
TEST(PdfPageStacking, WritesIntoADeviceWhatItReturns) {
    // A surface's pictures are written once: each writing takes the pictures of a surface drawn
    // anew, with the first surface's document (the same stand-ins; a document drawn again may
    // carry another time of making).
    const auto drawn = [](const char* what) {
        auto pdf = std::make_unique<pf::PdfSurface>(pf::Size(200, 100));
        if (std::string_view(what) == "parts") {
            drawThreeParts(*pdf);
        } else if (std::string_view(what) == "pictures") {
            pdf->writePicturesAfterwards();
            pdf->context().fillRect(Rect(0, 0, 50, 50));
            pdf->showPage();
            pdf->context().drawImageWhenWritten(Rect(20, 20, 80, 60), 16, 12,
                                                [] { return pwtest::variedBitmap(16, 12); });
        } else {
            pdf->context().fillRect(Rect(10, 10, 20, 20));
        }
        EXPECT_TRUE(pdf->finish());
        return pdf;
    };
    for (const char* what : {"one page", "parts", "pictures"}) {
        SCOPED_TRACE(what);
        const std::unique_ptr<pf::PdfSurface> returning = drawn(what);
        const QByteArray& pdf = returning->bytes();
        const pf::Result<QByteArray> returned = pf::stackedPages(pdf, returning->pictureStandIns());
        ASSERT_TRUE(returned) << returned.error().toStdString();
        if (returning->pictureStandIns()) {
            EXPECT_FALSE(pf::stackedPages(pdf, returning->pictureStandIns()))
                << "pictures written twice would be empty the second time";
        }
        const std::unique_ptr<pf::PdfSurface> writing = drawn(what);
        QBuffer device;
        ASSERT_TRUE(device.open(QIODevice::WriteOnly));
        const pf::Result<void> written =
            pf::writeStackedPages(device, pdf, writing->pictureStandIns());
        ASSERT_TRUE(written) << written.error().toStdString();
        EXPECT_EQ(device.data(), *returned);

        const std::unique_ptr<pf::PdfSurface> refusing = drawn(what);
        QBuffer full;
        ASSERT_TRUE(full.open(QIODevice::ReadOnly));
        const pf::Result<void> refused =
            pf::writeStackedPages(full, pdf, refusing->pictureStandIns());
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error(), full.errorString());
    }
    QBuffer device;
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    EXPECT_FALSE(pf::writeStackedPages(device, QByteArray("%PDF-1.5\nno objects"), nullptr));
}

TEST(EpsSurface, CarriesThePageBoundingBox) {
    pf::EpsSurface eps(pf::Size(200, 100.5f));
    eps.context().fillRect(Rect(90, 40, 20, 20)); // ink far from the page's edges
    ASSERT_TRUE(eps.finish());
    const QByteArray bytes = eps.bytes();
    EXPECT_TRUE(bytes.startsWith("%!PS-Adobe-3.0 EPSF-3.0"));
    EXPECT_TRUE(bytes.contains("\n%%BoundingBox: 0 0 200 101\n")) << bytes.left(400).constData();
    EXPECT_TRUE(bytes.contains("\n%%HiResBoundingBox: 0 0 200 100.5\n"));

    const std::string path = pwtest::outputPath("surface.eps");
    { pf::EpsSurface file(path, pf::Size(50, 60)); }
    QFile written(QString::fromStdString(path));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("\n%%BoundingBox: 0 0 50 60\n"));
}

TEST(RecordingSurface, RecordsWhatWasDrawn) {
    pf::RecordingSurface recording(pf::Size(100, 100));
    EXPECT_FALSE(recording.inkExtents().has_value());
    pf::GraphicsContext& gc = recording.context();
    gc.setBlendMode(BlendMode::Multiply);
    gc.setFillColor(Color(1, 0, 0));
    gc.fillRect(Rect(10, 20, 30, 40));
    EXPECT_EQ(recording.inkExtents(), Rect(10, 20, 30, 40));
    gc.fillRect(Rect(150, 150, 10, 10)); // off the page: clipped away
    EXPECT_EQ(recording.inkExtents(), Rect(10, 20, 30, 40));
    const std::string ops = recording.operations();
    EXPECT_NE(ops.find("fill"), std::string::npos) << ops;
    EXPECT_NE(ops.find("MULTIPLY"), std::string::npos) << ops;

    const pf::Image image = recording.render(72);
    ASSERT_EQ(image.pixelsWide(), 100);
    EXPECT_EQ(image.pixelAt(20, 100 - 30), 0xffff0000u);
    EXPECT_EQ(image.pixelAt(5, 5), 0u);
    for (double resolution : {0.0, -72.0, std::nan(""), 1e12, double(INFINITY)}) {
        SCOPED_TRACE(resolution);
        EXPECT_TRUE(recording.render(resolution).isNull());
    }
}

TEST(Image, SharesPixelsWithQtAndCairo) {
    QImage q(8, 4, QImage::Format_ARGB32_Premultiplied);
    q.fill(0xff336699);
    q.setDotsPerMeterX(5906); // 150 dpi
    const pf::Image image(q);
    EXPECT_EQ(image.constBits(), q.constBits());
    EXPECT_NEAR(image.resolution(), 150.0, 0.02); // dots per metre are whole numbers
    EXPECT_NEAR(image.size().width, 8 * 72 / 150.0, 1e-3);

    const pf::CairoSurfaceHandle surface = pf::cairoSurfaceFromImage(image);
    EXPECT_EQ(cairo_image_surface_get_data(surface.get()), image.constBits());

    BitmapSurface bitmap(4, 4);
    bitmap.context().fillRect(Rect(0, 0, 4, 4));
    pf::Image drawn = bitmap.image();
    EXPECT_EQ(drawn.constBits(), cairo_image_surface_get_data(bitmap.cairoSurface()));
    EXPECT_EQ(drawn.qImage().constBits(), drawn.constBits());
    // Writing copies first: the surface keeps its pixels.
    drawn.bits()[0] = 0;
    EXPECT_NE(drawn.constBits(), cairo_image_surface_get_data(bitmap.cairoSurface()));
    EXPECT_EQ(bitmap.pixelAt(0, 0), 0xff000000u);

    // Other formats are converted; the null image stays null everywhere.
    const pf::Image converted(QImage(2, 2, QImage::Format_RGB888));
    EXPECT_EQ(converted.qImage().format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(pf::cairoSurfaceFromImage(pf::Image()), nullptr);
    EXPECT_TRUE(pf::Image(0, 5).isNull());
    EXPECT_TRUE(pf::Image(100000, 100000).isNull());
    EXPECT_EQ(pf::Image(2, 2).pixelAt(5, 0), 0u);
}
