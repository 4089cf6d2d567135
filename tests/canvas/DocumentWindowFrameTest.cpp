// The document window's frame from its page size, kept on the screen.
#include "canvas/DocumentWindowFrame.h"

#include "tests/support/TestSupport.h"

#include <limits>

// The expected widths can be followed by hand. For 600 x 800 on a height of 1200, 1200 * 600 / 800
// = 900, and the frame is 925 wide; on a height of 1000 the same sum gives 775, raised to 850. The
// left edge is 50 inside the area unless the frame would stick out: 950 - 925 leaves 25.
TEST(DocumentWindowFrame, FromThePageSizeWithinTheScreensArea) {
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        pf::Size page;
        QRect available, frame;
    } cases[] = {
        {"portrait: height-scaled width", {600, 800}, {0, 0, 1600, 1200}, {50, 0, 925, 1200}},
        {"raised to the minimum", {600, 800}, {0, 0, 1600, 1000}, {50, 0, 850, 1000}},
        {"landscape: the page's width", {500, 400}, {0, 0, 1600, 1000}, {50, 0, 850, 1000}},
        {"area with an origin", {612, 792}, {100, 30, 1000, 700}, {150, 30, 850, 700}},
        {"wider than the screen", {2000, 1000}, {0, 0, 1600, 900}, {0, 0, 1600, 900}},
        {"moved left to stay on it", {600, 800}, {0, 0, 900, 1200}, {0, 0, 900, 1200}},
        {"moved left by what it needs", {600, 800}, {0, 0, 950, 1200}, {25, 0, 925, 1200}},
        {"no page", {0, 0}, {0, 0, 1600, 1000}, {50, 0, 850, 1000}},
        {"page not finite", {NaN, 800}, {0, 0, 1600, 1000}, {50, 0, 850, 1000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pw::documentWindowFrame(c.page, c.available), c.frame);
    }
}
