// The scaffold canvas: a white US Letter page, framed, on a grey desk.
#include "canvas/CanvasWidget.h"

#include "tests/support/TestSupport.h"

namespace {

int red(uint32_t pixel) {
    return static_cast<int>((pixel >> 16) & 0xff);
}

} // namespace

TEST(CanvasWidget, DrawsThePageOnTheDesk) {
    CanvasWidget canvas;
    EXPECT_EQ(canvas.sizeHint(), QSize(612 + 80, 792 + 80));
    canvas.resize(900, 1000); // larger than the page and margins: the page is centred
    const pf::Image& image = canvas.renderedImage();
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.pixelsWide(), qRound(900 * canvas.devicePixelRatioF()));

    const int left = (900 - 612) / 2, top = (1000 - 792) / 2;
    struct Probe {
        const char* what;
        int x, y;
        int minRed, maxRed;
    } probes[] = {
        {"desk corner", 2, 2, 130, 150},
        {"page centre", 450, 500, 255, 255},
        {"just inside the top left corner", left + 2, top + 2, 255, 255},
        {"frame", left, top + 100, 60, 120},
        {"desk left of the page", left - 3, top + 100, 130, 150},
        {"shadow right of the page", left + 612 + 2, top + 100, 40, 135},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        const int r = red(image.pixelAt(p.x, p.y));
        EXPECT_GE(r, p.minRed);
        EXPECT_LE(r, p.maxRed);
    }
}
