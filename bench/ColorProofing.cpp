// Cost of soft-proofing: one colour against RGB and CMYK profiles, the colour cube, an image.
#include "model/color/KVColor.h"

#include "platform/graphics/Image.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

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

// Arg 0: every pixel a colour of its own (a photograph at worst); arg 1: a radial gradient
// that fades out, as the import makes pictures of gradients the model cannot hold.
void BM_ColorProofedImage(benchmark::State& state) {
    const auto profile = profileOfType(KVColorProfile::TypeGenericCMYK);
    if (!profile) {
        state.SkipWithError("profile not installed");
        return;
    }
    constexpr int Side = 512;
    const bool gradient = state.range(0) == 1;
    pf::Image image(Side, Side);
    auto* pixels = reinterpret_cast<uint32_t*>(image.bits());
    for (int i = 0; i < Side * Side; ++i) {
        if (!gradient) {
            pixels[i] = 0xff000000u | uint32_t(i * 2654435761u >> 8);
            continue;
        }
        const double t = std::min(1.0, std::hypot(i % Side - 200, i / Side - 200) / 300.0);
        const auto alpha = uint32_t(255 * (1 - 0.2 * t));
        const auto channel = [&](double from, double to) {
            return uint32_t((from + (to - from) * t) * alpha);
        };
        pixels[i] = alpha << 24 | channel(0.9, 0.1) << 16 | channel(0.3, 0.6) << 8 |
                    channel(0.2, 0.8);
    }
    profile->filterToColorProofImages();
    for (auto _ : state)
        benchmark::DoNotOptimize(profile->colorProofedImage(image));
    state.SetItemsProcessed(state.iterations() * Side * Side);
}
BENCHMARK(BM_ColorProofedImage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
