// Panels go beside the drawing's window where the screen has room, not over it.
#include "platform/services/PanelPlacement.h"

#include <gtest/gtest.h>

namespace {

// Checks the left edge chosen for a panel against windows at different places on a screen,
// including one whose origin is not zero.
TEST(PanelPlacementTest, APanelGoesRightOfTheWindowThenLeftThenNowhere) {
    const QRect desktop(0, 0, 1600, 1000);
    const struct {
        const char* name;
        QRect window;
        int panelWidth;
        // The gap is 8: a window ending at 1332 puts the panel at 1340, and 1340 + 260 just fits
        // 1600. On the left, 700 - 260 - 8 gives 432.
        std::optional<int> left;
    } cases[] = {
        {"room on the right", QRect(0, 0, 900, 700), 260, 908},
        {"the right edge exactly", QRect(0, 0, 1332, 700), 260, 1340},
        {"room on the left only", QRect(700, 0, 900, 700), 260, 432},
        {"no room on either side", QRect(200, 0, 1250, 700), 260, std::nullopt},
        {"a screen that does not start at zero", QRect(1700, 0, 900, 700), 260, 2608},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect screen =
            c.window.x() >= 1600 ? QRect(1600, 0, 1920, 1080) : desktop;
        EXPECT_EQ(pf::leftEdgeBesideWindow(c.window, c.panelWidth, screen), c.left);
    }
}

} // namespace
