// libFuzzer target: any sequence of calls with extreme arguments, on a bitmap or a PDF page, must
// never put the graphics context (and cairo under it) into an error state.
#include "tests/fuzz/GraphicsContextCalls.h"

#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/PdfSurface.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

constexpr int MaxCalls = 256;
// A blur of two reaches every step of a shadow, and coordinates far past a small page every case
// of clipping; more only costs time (extreme transforms still reach the overflows).
constexpr pwtest::CallBounds Bounds{2.0, 1000.0};
constexpr int PageSize = 16;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // Only the surface an input draws on is made: a PDF surface made and finished for nothing
    // cost most of each run.
    std::optional<pf::BitmapSurface> bitmap;
    std::optional<pf::PdfSurface> pdf;
    if (data[0] % 5 == 0)
        pdf.emplace(pf::Size(PageSize, PageSize));
    else
        bitmap.emplace(PageSize, PageSize);
    pf::GraphicsContext& gc = pdf ? pdf->context() : bitmap->context();
    // One byte per choice; once the bytes run out the last call is completed with zeros.
    size_t at = 1;
    const pwtest::NextChoice next = [&]() -> uint32_t { return at < size ? data[at++] : 0; };
    // A few hundred calls reach every state a longer run does; beyond them an input only costs
    // time (transparency layers and shadows on a PDF page are the dear ones).
    for (int calls = 0; at < size && calls < MaxCalls; ++calls) {
        pwtest::makeGraphicsContextCall(gc, next, Bounds);
        if (!gc.isValid())
            std::abort();
    }
    gc.unwind();
    if (!gc.isValid())
        std::abort();
    return 0;
}
