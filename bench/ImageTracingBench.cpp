// Colour tracing at precision 6 with the octree: a logo and a 2,000 x 2,000 photo, split into
// the layering (quantising and sorting pixels) and the layering plus potrace's tracing of
// every layer, so the share of each shows. A 2,000 x 2,000 1-bit drawing is traced as the
// vectorize command traces it, beside the same layers through the quantiser with every layer
// traced (the way it went before two-colour images had their own), as a 1-bit file read as it
// is, and beside potrace alone on the drawing's bitmap; the same two on a page and a photograph
// we did not make, with the file's trace also timed in its two halves (layers, then tracing).
#include "bench/TracingInputs.h"
#include "import/tracing/ImageTracing.h"
#include "import/tracing/PotraceImageTracer.h"

#include <benchmark/benchmark.h>

#include <potracelib.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <optional>

namespace {

void layersOnly(benchmark::State& state, const pf::Image& image) {
    size_t layers = 0;
    for (auto _ : state) {
        auto traced = vectorizeToColourWithPrecision(image, 6, 3, 2);
        layers = traced ? traced->size() : 0;
        benchmark::DoNotOptimize(traced);
    }
    state.counters["layers"] = double(layers);
    state.SetItemsProcessed(state.iterations() * int64_t{image.pixelsWide()} * image.pixelsHigh());
}

void layersAndOutlines(benchmark::State& state, const pf::Image& image) {
    size_t elements = 0;
    for (auto _ : state) {
        auto traced = vectorizeToColourWithPrecision(image, 6, 3, 2);
        elements = 0;
        for (KVImageVectRep& layer : *traced)
            if (const KVBezierPath* path = layer.vectorPath())
                elements += size_t(path->elementCount());
        benchmark::DoNotOptimize(elements);
    }
    state.counters["elements"] = double(elements);
    state.SetItemsProcessed(state.iterations() * int64_t{image.pixelsWide()} * image.pixelsHigh());
}

const pf::Image& logo() {
    static const pf::Image image = pwbench::logoImage(900, 600);
    return image;
}

const pf::Image& photo() {
    static const pf::Image image = pwbench::photoImage(2000, 2000);
    return image;
}

void BM_LogoLayers(benchmark::State& state) {
    layersOnly(state, logo());
}
void BM_LogoTrace(benchmark::State& state) {
    layersAndOutlines(state, logo());
}
void BM_PhotoLayers(benchmark::State& state) {
    layersOnly(state, photo());
}
void BM_PhotoTrace(benchmark::State& state) {
    layersAndOutlines(state, photo());
}

const pf::Image& oneBit() {
    static const pf::Image image = pwbench::oneBitImage(2000, 2000);
    return image;
}

void BM_OneBitLayersQuantised(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(quantisedColourLayers(oneBit(), 6, 3, 2));
}

void BM_OneBitLayers(benchmark::State& state) {
    layersOnly(state, oneBit());
}

void BM_OneBitTraceQuantisedEveryLayer(benchmark::State& state) {
    size_t elements = 0;
    for (auto _ : state) {
        auto traced = quantisedColourLayers(oneBit(), 6, 3, 2);
        elements = 0;
        for (KVImageVectRep& layer : *traced)
            if (const KVBezierPath* path = layer.vectorPath())
                elements += size_t(path->elementCount());
    }
    state.counters["elements"] = double(elements);
}

void BM_OneBitTrace(benchmark::State& state) {
    // Drawn before the timing, whichever benchmark runs first.
    const pf::Image& image = oneBit();
    pw::PotraceImageTracer tracer;
    size_t elements = 0;
    for (auto _ : state) {
        elements = 0;
        for (const pw::TracedLayer& layer : tracer.vectorizeToColour(image, 6, 3, 2))
            elements += layer.path ? size_t(layer.path->elementCount()) : 0;
    }
    state.counters["elements"] = double(elements);
}

// The closed outlines of a trace: one per potrace path.
size_t subpathsOf(const KVBezierPath& path) {
    size_t moves = 0;
    pf::Point points[3];
    for (int i = 0; i < path.elementCount(); ++i)
        moves += path.elementAtIndex(i, points) == KVMoveToElement;
    return moves;
}

// The black pixels of a 1-bit image, as potrace reads them: row 0 at the bottom.
pw::TraceBitmap blackPixels(const QImage& file) {
    const int wide = file.width(), high = file.height();
    std::optional<pw::TraceBitmap> bits = pw::TraceBitmap::allocate(wide, high);
    for (int y = 0; y < high; ++y)
        for (int x = 0; x < wide; ++x)
            if (qGray(file.pixel(x, y)) < 128)
                bits->setPixel(x, high - 1 - y);
    return std::move(*bits);
}

// The paths potrace's own library traces from the black pixels of a 1-bit image, with the
// parameters ours uses.
size_t potracePaths(const QImage& file) {
    pw::TraceBitmap bits = blackPixels(file);
    potrace_bitmap_t bitmap{bits.width(), bits.height(), bits.wordsPerRow(), bits.words()};
    potrace_param_t* param = potrace_param_default();
    param->turdsize = KVImageVectRep(0, 0).turdSize();
    potrace_state_t* traced = potrace_trace(param, &bitmap);
    size_t paths = 0;
    for (const potrace_path_t* path = traced->plist; path; path = path->next)
        ++paths;
    potrace_state_free(traced);
    potrace_param_free(param);
    return paths;
}

// A 1-bit file traced as compare-trace traces it: 1 bit a pixel, never widened to 4 bytes, its
// layers kept from `coverage` percent of the pixels. The outlines must be potrace's own: as many
// closed outlines as the library's paths.
void oneBitFileTrace(benchmark::State& state, const QImage& file, int coverage) {
    if (file.isNull()) {
        state.SkipWithError("no input");
        return;
    }
    pw::PotraceImageTracer tracer;
    size_t elements = 0, subpaths = 0;
    for (auto _ : state) {
        elements = subpaths = 0;
        for (const pw::TracedLayer& layer : tracer.vectorizeToColour(file, 72, 6, 3, coverage))
            if (layer.path) {
                elements += size_t(layer.path->elementCount());
                subpaths += subpathsOf(*layer.path);
            }
    }
    if (const size_t theirs = potracePaths(file); subpaths != theirs) {
        state.SkipWithError(QStringLiteral("%1 outlines, potrace's library traces %2")
                                .arg(subpaths)
                                .arg(theirs)
                                .toStdString()
                                .c_str());
        return;
    }
    state.counters["elements"] = double(elements);
    state.counters["subpaths"] = double(subpaths);
}

// The two halves of that trace, each timed alone: the layers made of the file (the white one
// left unfilled, as the tracer leaves it), and the tracing of layers made before the timing:
// potrace's run on each bitmap and its outlines taken into a path. The second is what potrace's
// library alone does.
std::optional<std::vector<KVImageVectRep>> tracedLayers(const QImage& file, int coverage) {
    const auto traced = [](const pf::Color& colour) {
        return !pw::ImageTracer::countsAsWhite(colour);
    };
    return vectorizeToColourWithPrecision(file, 72, 6, 3, coverage, traced);
}

void oneBitFileLayers(benchmark::State& state, const QImage& file, int coverage) {
    for (auto _ : state)
        benchmark::DoNotOptimize(tracedLayers(file, coverage));
}

void oneBitFileLayersTraced(benchmark::State& state, const QImage& file, int coverage) {
    std::optional<std::vector<KVImageVectRep>> layers = tracedLayers(file, coverage);
    if (!layers) {
        state.SkipWithError("no layers");
        return;
    }
    size_t elements = 0;
    for (auto _ : state) {
        elements = 0;
        for (KVImageVectRep& layer : *layers) {
            // The same parameter set again drops the outlines traced before.
            layer.setTurdSize(layer.turdSize());
            if (const KVBezierPath* path = layer.vectorPath())
                elements += size_t(path->elementCount());
        }
    }
    state.counters["elements"] = double(elements);
}

// The peer: potrace's library alone on the same black pixels, the bitmap made once outside the
// timing.
void potraceLibrary(benchmark::State& state, const QImage& file) {
    if (file.isNull()) {
        state.SkipWithError("no input");
        return;
    }
    pw::TraceBitmap bits = blackPixels(file);
    potrace_bitmap_t bitmap{bits.width(), bits.height(), bits.wordsPerRow(), bits.words()};
    potrace_param_t* param = potrace_param_default();
    param->turdsize = KVImageVectRep(0, 0).turdSize();
    size_t curves = 0, paths = 0;
    for (auto _ : state) {
        potrace_state_t* traced = potrace_trace(param, &bitmap);
        curves = paths = 0;
        for (const potrace_path_t* path = traced->plist; path; path = path->next) {
            curves += size_t(path->curve.n);
            ++paths;
        }
        potrace_state_free(traced);
    }
    potrace_param_free(param);
    state.counters["segments"] = double(curves);
    state.counters["subpaths"] = double(paths);
}

const QImage& oneBitFile() {
    static const QImage file = oneBit().qImage().convertToFormat(QImage::Format_Mono);
    return file;
}

// The 1-bit file that `program` writes to `stem`.pbm, read and removed; the null image when the
// program or its input is missing.
QImage oneBitFileMadeBy(const QString& program, const QStringList& arguments, const QString& stem) {
    QProcess::execute(program, arguments);
    QImage file(stem + ".pbm", "PBM");
    QFile::remove(stem + ".pbm");
    return file.convertToFormat(QImage::Format_Mono);
}

// A page we did not make: page 1 of a TeX manual rasterised by poppler at 300 dpi, 1 bit
// (apt-get install libtasn1-doc poppler-utils).
const QImage& manualPage() {
    static const QImage file = [] {
        const QString pdf = QStringLiteral("/usr/share/doc/libtasn1-doc/libtasn1.pdf");
        const QString stem = QDir::temp().filePath(QStringLiteral("plotwright-bench-manual"));
        return oneBitFileMadeBy(
            QStringLiteral("pdftoppm"),
            {"-r", "300", "-f", "1", "-l", "1", "-singlefile", "-mono", pdf, stem}, stem);
    }();
    return file;
}

// A photograph we did not make, enlarged four times and thresholded at half by ImageMagick, as
// bench/compare traces it (apt-get install python3-matplotlib imagemagick).
const QImage& thresholdedPhoto() {
    static const QImage file = [] {
        const QString photo =
            QStringLiteral("/usr/share/matplotlib/mpl-data/sample_data/grace_hopper.jpg");
        const QString stem = QDir::temp().filePath(QStringLiteral("plotwright-bench-photo"));
        return oneBitFileMadeBy(QStringLiteral("convert"),
                                {photo, "-resize", "400%", "-colorspace", "Gray", "-threshold",
                                 "50%", stem + ".pbm"},
                                stem);
    }();
    return file;
}

void BM_OneBitFileTrace(benchmark::State& state) {
    oneBitFileTrace(state, oneBitFile(), 2);
}
void BM_OneBitPotraceLibrary(benchmark::State& state) {
    potraceLibrary(state, oneBitFile());
}
void BM_ManualPageFileTrace(benchmark::State& state) {
    // Its type covers 1 % of the page, under the command's 2 % a layer needs to be kept.
    oneBitFileTrace(state, manualPage(), 0);
}
void BM_ManualPagePotraceLibrary(benchmark::State& state) {
    potraceLibrary(state, manualPage());
}
void BM_ManualPageLayers(benchmark::State& state) {
    oneBitFileLayers(state, manualPage(), 0);
}
void BM_ManualPageLayersTraced(benchmark::State& state) {
    oneBitFileLayersTraced(state, manualPage(), 0);
}
void BM_ThresholdedPhotoLayers(benchmark::State& state) {
    oneBitFileLayers(state, thresholdedPhoto(), 2);
}
void BM_ThresholdedPhotoLayersTraced(benchmark::State& state) {
    oneBitFileLayersTraced(state, thresholdedPhoto(), 2);
}
void BM_ThresholdedPhotoFileTrace(benchmark::State& state) {
    oneBitFileTrace(state, thresholdedPhoto(), 2);
}
void BM_ThresholdedPhotoPotraceLibrary(benchmark::State& state) {
    potraceLibrary(state, thresholdedPhoto());
}

BENCHMARK(BM_OneBitLayersQuantised)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OneBitLayers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OneBitTraceQuantisedEveryLayer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OneBitTrace)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OneBitFileTrace)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OneBitPotraceLibrary)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ManualPageFileTrace)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ManualPagePotraceLibrary)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ManualPageLayers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ManualPageLayersTraced)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ThresholdedPhotoLayers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ThresholdedPhotoLayersTraced)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ThresholdedPhotoFileTrace)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ThresholdedPhotoPotraceLibrary)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LogoLayers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LogoTrace)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PhotoLayers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PhotoTrace)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
