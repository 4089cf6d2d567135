// The program starts as main() starts it and shows one untitled drawing.
#include "tests/user/ProgramSession.h"

namespace {

using ProgramStartTest = ProgramSession;

TEST_F(ProgramStartTest, StartsWithOneUntitledWindowShown) {
    ASSERT_EQ(documents().documents().size(), 1u);
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(frontDocument().displayName(), QStringLiteral("Untitled"));
}

} // namespace
