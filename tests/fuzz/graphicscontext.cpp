// libFuzzer target: any sequence of calls with extreme arguments, on a bitmap or a PDF page, must
// never put the graphics context (and cairo under it) into an error state.
#include "tests/fuzz/GraphicsContextCalls.h"

#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/PdfSurface.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    pf::BitmapSurface bitmap(32, 32);
    pf::PdfSurface pdf(pf::Size(50, 50));
    pf::GraphicsContext& gc = data[0] % 5 == 0 ? pdf.context() : bitmap.context();
    // One byte per choice; once the bytes run out the last call is completed with zeros.
    size_t at = 1;
    const pwtest::NextChoice next = [&]() -> uint32_t { return at < size ? data[at++] : 0; };
    while (at < size) {
        pwtest::makeGraphicsContextCall(gc, next);
        if (!gc.isValid())
            std::abort();
    }
    gc.unwind();
    if (!gc.isValid())
        std::abort();
    return 0;
}
