// A picture the import makes from a bitmap: its TIFF form made on a worker, then taken in as a
// save does (bytes and metadata). Bitmaps of a photograph's varied pixels, opaque and
// see-through, at the sizes an imported gradient or photograph has.
#include "bench/BenchApplication.h"

#include "model/images/KVImage.h"

#include "platform/graphics/Image.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

pf::Image variedBitmap(int side, bool opaque) {
    pf::Image image(side, side);
    for (int y = 0; y < side; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.bits() + size_t(y) * image.bytesPerRow());
        for (int x = 0; x < side; ++x) {
            const uint32_t alpha = opaque ? 255u : uint32_t(128 + (x + y) % 128);
            const auto channel = [&](uint32_t value) { return (value & 0xffu) * alpha / 255u; };
            row[x] = alpha << 24 | channel(x * 3 + y) << 16 | channel(x ^ y) << 8 | channel(y * 5);
        }
    }
    return image;
}

void BM_PictureOfABitmapTakenIn(benchmark::State& state) {
    pwbench::ensureApplication();
    const pf::Image bitmap = variedBitmap(int(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        const std::shared_ptr<KVImage> picture = KVImage::imageWithNSImage(bitmap);
        benchmark::DoNotOptimize(picture->imageData().size());
        benchmark::DoNotOptimize(picture->metadata().size());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PictureOfABitmapTakenIn)
    ->ArgNames({"side", "opaque"})
    ->Args({256, 1})
    ->Args({256, 0})
    ->Args({2000, 1})
    ->Args({2000, 0})
    ->Unit(benchmark::kMillisecond);

// A picture the import makes and the export draws, as a gradient's: made and its pixels read as
// a page reads them, without storing it (stored:0), and with its TIFF form made as a save
// makes it (stored:1): what a picture only drawn no longer costs.
void BM_PictureOfABitmapDrawn(benchmark::State& state) {
    pwbench::ensureApplication();
    const pf::Image bitmap = variedBitmap(int(state.range(0)), false);
    const bool stored = state.range(1) != 0;
    for (auto _ : state) {
        const std::shared_ptr<KVImage> picture = KVImage::imageWithNSImage(bitmap);
        const pf::Image pixels = picture->bitmapPixels(false);
        benchmark::DoNotOptimize(pixels.constBits());
        if (stored)
            benchmark::DoNotOptimize(picture->imageData().size());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PictureOfABitmapDrawn)
    ->ArgNames({"side", "stored"})
    ->Args({80, 0})
    ->Args({80, 1})
    ->Args({256, 0})
    ->Args({256, 1})
    ->Unit(benchmark::kMicrosecond);

} // namespace
