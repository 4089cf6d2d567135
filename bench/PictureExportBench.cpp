// A photograph-sized picture filling a shape, drawn for PDF as an export draws it (at the print
// resolution, placed afresh): the time of drawing it again, as every export and preview after
// the first does, and the memory one drawing takes above what the picture itself holds. And a
// page of many pictures written to PDF, proofed: the process's peak while they are written, and
// the time of a page of many small ones, pictures or gradients, and of that page exported to a
// file.
#include "bench/BenchApplication.h"
#include "bench/GradientOval.h"
#include "bench/PageFaults.h"
#include "bench/PeakMemory.h"

#include "model/color/KVColorProfile.h"
#include "model/database/plDatabase.h"
#include "model/elements/plDatabaseElement.h"
#include "model/elements/plDatabaseShape.h"
#include "model/images/KVImage.h"
#include "model/style/StyleAccess.h"

#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/PdfPageStacking.h"
#include "platform/graphics/PdfSurface.h"
#include "platform/services/AtomicFile.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int Wide = 3000;
constexpr int High = 2000;

std::shared_ptr<plDatabaseShape> pictureShape() {
    pf::Image bitmap(Wide, High);
    for (int y = 0; y < High; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(bitmap.bits() + size_t(y) * bitmap.bytesPerRow());
        for (int x = 0; x < Wide; ++x)
            row[x] = 0xff000000u | uint32_t(x * 7 % 256) << 16 | uint32_t(y * 3 % 256) << 8 |
                     uint32_t((x ^ y) % 256);
    }
    return plDatabaseShape::shapeCreateWithImage(KVImage::imageWithNSImage(bitmap), {0, 0},
                                                 pf::Size(Wide, High), pw::newStyle());
}

void drawForPdf(plDatabaseShape& shape, const std::shared_ptr<KVColorProfile>& profile) {
    pf::PdfSurface pdf({float(Wide), float(High)});
    shape.drawRect({0, 0, float(Wide), float(High)}, pdf.context(), false, profile, 300.0f);
    pdf.finish();
    benchmark::DoNotOptimize(pdf.bytes().size());
}

void BM_PictureDrawnForPdfAgain(benchmark::State& state) {
    pwbench::ensureApplication();
    const std::shared_ptr<plDatabaseShape> shape = pictureShape();
    const std::shared_ptr<KVColorProfile> profile = KVColorProfile::profileGenericRGB();
    plDatabaseElement::setRenderingInPDF(true);
    drawForPdf(*shape, profile);
    for (auto _ : state)
        drawForPdf(*shape, profile);
    plDatabaseElement::setRenderingInPDF(false);
}
BENCHMARK(BM_PictureDrawnForPdfAgain)->Unit(benchmark::kMillisecond);

void BM_PeakMemoryOfAPictureDrawnForPdf(benchmark::State& state) {
    pwbench::ensureApplication();
    const std::shared_ptr<KVColorProfile> profile = KVColorProfile::profileGenericRGB();
    plDatabaseElement::setRenderingInPDF(true);
    for (auto _ : state) {
        const std::shared_ptr<plDatabaseShape> shape = pictureShape();
        (void)pw::styleFillImage(*shape->attribute())->imageData();
        const std::optional<double> start = pwbench::startPeakKiB(state);
        if (!start)
            return;
        drawForPdf(*shape, profile);
        const double peak = pwbench::statusKiB("VmHWM");
        state.counters["above picture MiB"] = (peak - *start) / 1024.0;
        state.counters["picture MiB"] = Wide * High * 4 / 1048576.0;
    }
    plDatabaseElement::setRenderingInPDF(false);
}
BENCHMARK(BM_PeakMemoryOfAPictureDrawnForPdf)->Iterations(1)->Unit(benchmark::kMillisecond);

// Smooth pictures, as an import brings them (soft shadows and blurs drawn into pixels).
std::shared_ptr<plDatabaseShape> smoothPictureShape(int index, int wide, int high) {
    pf::Image bitmap(wide, high);
    for (int y = 0; y < high; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(bitmap.bits() + size_t(y) * bitmap.bytesPerRow());
        for (int x = 0; x < wide; ++x) {
            const uint32_t a = uint32_t(128 + 127 * x / wide);
            row[x] = a << 24 | uint32_t(x * a / wide) << 16 | uint32_t(y * a / high) << 8 |
                     uint32_t(index * 5) % a;
        }
    }
    return plDatabaseShape::shapeCreateWithImage(KVImage::imageWithNSImage(bitmap),
                                                 {float(index % 8) * 100, float(index / 8) * 80},
                                                 pf::Size(90, 70), pw::newStyle());
}

// 48 pictures of 1000 x 750 pixels (137 MiB decoded) on one page, made and stored first (their
// stored forms taken in), then written to PDF: the peak is the process's, in MiB, and what the
// writing added to it.
void BM_PeakMemoryOfAPageOfPicturesWrittenToPdf(benchmark::State& state) {
    pwbench::ensureApplication();
    constexpr int Pictures = 48;
    const std::shared_ptr<KVColorProfile> profile = KVColorProfile::profileGenericRGB();
    plDatabaseElement::setRenderingInPDF(true);
    for (auto _ : state) {
        std::vector<std::shared_ptr<plDatabaseShape>> shapes;
        for (int index = 0; index < Pictures; ++index) {
            shapes.push_back(smoothPictureShape(index, 1000, 750));
            (void)pw::styleFillImage(*shapes.back()->attribute())->imageData();
        }
        const std::optional<double> start = pwbench::startPeakKiB(state);
        if (!start)
            return;
        pf::PdfSurface pdf({800, 480});
        for (const auto& shape : shapes)
            shape->drawRect({0, 0, 800, 480}, pdf.context(), false, profile, 300.0f);
        pdf.finish();
        benchmark::DoNotOptimize(pdf.bytes().size());
        const double peak = pwbench::statusKiB("VmHWM");
        state.counters["peak MiB"] = peak / 1024.0;
        state.counters["written MiB"] = (peak - *start) / 1024.0;
        state.counters["before writing MiB"] = *start / 1024.0;
    }
    plDatabaseElement::setRenderingInPDF(false);
}
BENCHMARK(BM_PeakMemoryOfAPageOfPicturesWrittenToPdf)->Iterations(1)->Unit(benchmark::kSecond);

// A page of 1,000 small pictures of 80 x 80 pixels, as an illustration's gradients come in,
// made and stored first, then written to PDF: the time of writing the page, with the pictures
// written by cairo as the page ends (afterwards:0) or, as an export writes them, once the
// document is done, side by side (afterwards:1).
void BM_PageOfSmallPicturesWrittenToPdf(benchmark::State& state) {
    pwbench::ensureApplication();
    constexpr int Pictures = 1000;
    const std::shared_ptr<KVColorProfile> profile = KVColorProfile::profileGenericRGB();
    std::vector<std::shared_ptr<plDatabaseShape>> shapes;
    for (int index = 0; index < Pictures; ++index) {
        shapes.push_back(smoothPictureShape(index, 80, 80));
        (void)pw::styleFillImage(*shapes.back()->attribute())->imageData();
    }
    plDatabaseElement::setRenderingInPDF(true);
    const bool afterwards = state.range(0) != 0;
    qsizetype written = 0;
    for (auto _ : state) {
        pf::PdfSurface pdf({800, 480});
        if (afterwards)
            pdf.writePicturesAfterwards();
        for (const auto& shape : shapes)
            shape->drawRect({0, 0, 800, 480}, pdf.context(), false, profile, 300.0f);
        pdf.finish();
        const pf::Result<QByteArray> document = pf::stackedPages(pdf.bytes(), pdf.pictureStandIns());
        written = document ? document->size() : 0;
        benchmark::DoNotOptimize(written);
    }
    plDatabaseElement::setRenderingInPDF(false);
    state.SetItemsProcessed(state.iterations() * Pictures);
    state.counters["PDF KiB"] = double(written) / 1024.0;
}
BENCHMARK(BM_PageOfSmallPicturesWrittenToPdf)
    ->ArgName("afterwards")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

// A blob filled as an imported radial gradient of three stops, the middle one see-through, is:
// a picture of 80 x 80 pixels.
std::shared_ptr<plDatabaseShape> radialGradientShape(int index, pf::Rect box) {
    pf::BitmapSurface surface(80, 80, 72.0);
    const std::vector<pf::GradientStop> stops = {
        {0.0, pf::Color(float(index % 7) / 7, 0.3f, 0.6f, 1)},
        {0.5, pf::Color(0.8f, float(index % 5) / 5, 0.1f, 0.8f)},
        {1.0, pf::Color(0.2f, 0.7f, float(index % 3) / 3, 1)}};
    surface.context().drawRadialGradient(stops, {32, 32}, 48, {32, 32}, 0, true, true);
    return plDatabaseShape::shapeCreateWithImage(KVImage::imageWithNSImage(surface.image()),
                                                 box.origin, box.size, pw::newStyle());
}

// A page of 2,000 small gradient blobs as an imported illustration brings them, half radial
// pictures and half linear gradients, written to PDF as an export writes it: drawn with its
// pictures written afterwards, finished, and its pictures filled in.
void BM_PageOfSmallGradientsWrittenToPdf(benchmark::State& state) {
    pwbench::ensureApplication();
    constexpr int Blobs = 2000;
    constexpr pf::Size Page{1200, 900};
    plDatabase database;
    for (int index = 0; index < Blobs; ++index) {
        const float side = 16.0f + float(index * 37 % 100);
        const pf::Rect box(float(index * 53 % 1100), float(index * 71 % 800), side, side * 0.8f);
        database.appendDbElement(index % 2 == 0 ? radialGradientShape(index, box)
                                                : pwbench::linearGradientOval(index, box));
    }
    database.setOffscreenRenderingResolution(300);
    plDatabaseElement::setRenderingInPDF(true);
    qsizetype written = 0;
    for (auto _ : state) {
        pf::PdfSurface pdf(Page);
        pdf.writePicturesAfterwards();
        pdf.context().translateCTM(0, Page.height);
        pdf.context().scaleCTM(1, -1);
        database.drawRectIsPrinting(pdf.context(), pf::Rect(pf::ZeroPoint, Page), true, {});
        pdf.finish();
        const pf::Result<QByteArray> document = pf::stackedPages(pdf.bytes(), pdf.pictureStandIns());
        written = document ? document->size() : 0;
        benchmark::DoNotOptimize(written);
    }
    plDatabaseElement::setRenderingInPDF(false);
    state.SetItemsProcessed(state.iterations() * Blobs);
    state.counters["PDF KiB"] = double(written) / 1024.0;
}
BENCHMARK(BM_PageOfSmallGradientsWrittenToPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same page drawn in four parts with its pictures written by cairo, exported to a file as
// an export does once the page is drawn (the parts stacked and written out again, 4 MB): the
// stacked document made in memory and then written to the file (as_made:0), or written into the
// file as it is made (as_made:1). Page faults count memory touched for the first time, which a
// virtual machine makes dear; a process exports once, so the first export's are shown apart.
void BM_PageOfSmallPicturesExportedToAFile(benchmark::State& state) {
    pwbench::ensureApplication();
    constexpr int Pictures = 1000;
    const std::shared_ptr<KVColorProfile> profile = KVColorProfile::profileGenericRGB();
    plDatabaseElement::setRenderingInPDF(true);
    pf::PdfSurface pdf({800, 480});
    for (int index = 0; index < Pictures; ++index) {
        smoothPictureShape(index, 80, 80)
            ->drawRect({0, 0, 800, 480}, pdf.context(), false, profile, 300.0f);
        if (index % 250 == 249)
            pdf.showPage();
    }
    pdf.finish();
    plDatabaseElement::setRenderingInPDF(false);
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("page.pdf"));
    const bool asMade = state.range(0) != 0;
    const auto exported = [&] {
        if (asMade)
            return pf::writeFileAtomically(path, [&](QFileDevice& file) {
                return pf::writeStackedPages(file, pdf.bytes(), nullptr);
            });
        return pf::writeFileAtomically(path, pf::stackedPages(pdf.bytes()).valueOr({}));
    };
    long faults = pwbench::minorPageFaults();
    for (auto _ : state) {
        if (const pf::Result<void> written = exported(); !written) {
            state.SkipWithError(written.error().toStdString().c_str());
            return;
        }
        if (faults >= 0) {
            state.counters["first export's page faults"] =
                double(pwbench::minorPageFaults() - faults);
            faults = -1;
        }
    }
    state.counters["PDF KiB"] = double(QFileInfo(path).size()) / 1024.0;
}
BENCHMARK(BM_PageOfSmallPicturesExportedToAFile)
    ->ArgName("as_made")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
