// Cost of soft-proofing: one colour against RGB and CMYK profiles, the colour cube, an image.
#include "model/color/KVColor.h"

#include "platform/graphics/Image.h"

#include <benchmark/benchmark.h>

namespace {

std::shared_ptr<KVColorProfile> profileOfType(int type) {
    for (const auto& p : KVColorProfile::colorProfiles())
        if (p->type() == type)
            return p;
    return nullptr;
}

// Rebuilding the proofed colour: what every colour of a drawing pays once after the document's
// profile changes.
void BM_RebuildSoftproofColor(benchmark::State& state) {
    const auto profile = profileOfType(int(state.range(0)));
    if (!profile) {
        state.SkipWithError("profile not installed");
        return;
    }
    KVColor color(pf::Color(0.1f, 0.4f, 0.9f), profile);
    for (auto _ : state) {
        color.rebuildSoftproofColor();
        benchmark::DoNotOptimize(color.color());
    }
}
BENCHMARK(BM_RebuildSoftproofColor)
    ->Arg(KVColorProfile::TypeGenericRGB)
    ->Arg(KVColorProfile::TypeGenericCMYK)
    ->Arg(KVColorProfile::TypeGenericGray);

void BM_SoftproofCube32(benchmark::State& state) {
    const auto profile = profileOfType(int(state.range(0)));
    if (!profile) {
        state.SkipWithError("profile not installed");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(profile->dataForCISoftproofTextureWithGridSize(32));
}
BENCHMARK(BM_SoftproofCube32)
    ->Arg(KVColorProfile::TypeGenericRGB)
    ->Arg(KVColorProfile::TypeGenericCMYK)
    ->Unit(benchmark::kMillisecond);

void BM_ColorProofedImage(benchmark::State& state) {
    const auto profile = profileOfType(KVColorProfile::TypeGenericCMYK);
    if (!profile) {
        state.SkipWithError("profile not installed");
        return;
    }
    const int side = int(state.range(0));
    pf::Image image(side, side);
    auto* pixels = reinterpret_cast<uint32_t*>(image.bits());
    for (int i = 0; i < side * side; ++i)
        pixels[i] = 0xff000000u | uint32_t(i * 2654435761u >> 8);
    profile->filterToColorProofImages();
    for (auto _ : state)
        benchmark::DoNotOptimize(profile->colorProofedImage(image));
    state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_ColorProofedImage)->Arg(512)->Unit(benchmark::kMillisecond);

} // namespace
