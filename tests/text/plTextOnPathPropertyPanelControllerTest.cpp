// The text-on-path panel: filling, the slider clamps, placement, and changes to every selected
// style.
#include "tests/text/TextFixtures.h"

#include "text/TextOnPathStyleChange.h"
#include "text/plTextOnPathPropertyPanelController.h"

#include "model/style/StyleAccess.h"

#include <QCheckBox>
#include <QSlider>

#include <gtest/gtest.h>

using pw::TextOnPath;

namespace {

// Checks what the text-on-path panel shows and what it sends. RecordedActions takes the place of
// the receiver and appends each call as a name and a number, so one list comparison covers values,
// order and repeats. The first test fills the panel from a selection and expects silence, the
// second moves the controls and expects one entry for each change. The last leaves the panel out
// and applies a change directly to a set of styles.
struct RecordedActions final : pw::TextOnPathPanelActions {
    void moveTextPosition(float position) override { sent.push_back({"position", position}); }
    void changeKernigTextOnPath(float kerning) override { sent.push_back({"kerning", kerning}); }
    void changeBaselineTextOnPath(float offset) override { sent.push_back({"baseline", offset}); }
    void reverseTextOnPath(bool reverse) override { sent.push_back({"reverse", float(reverse)}); }
    std::vector<std::pair<std::string, float>> sent;
};

std::unique_ptr<TextOnPath> settings(float position, float kerning, float baseline, bool reverse) {
    auto text = TextOnPath::textOnPathWithString(pf::AttributedString("Along", pwtest::dejaVu(12)),
                                                 position);
    text->setKerning(kerning);
    text->setBaselineOffset(baseline);
    text->setReverse(reverse);
    return text;
}

} // namespace

TEST(plTextOnPathPropertyPanelController, FollowsTheSelectionAndFillsWithoutSending) {
    plTextOnPathPropertyPanelController panel;
    RecordedActions actions;
    panel.setActions(&actions);
    const auto text = settings(0.25f, 2.5f, -3.0f, true);
    const pf::Rect shape(100, 200, 300, 50);
    const pf::Rect below = panel.followSelection(text.get(), shape);
    EXPECT_TRUE(panel.isVisible());
    // Qt sliders emit valueChanged for values set in code too, so filling the controls must not be
    // passed on as if the user had changed them.
    EXPECT_TRUE(actions.sent.empty());
    // The sliders hold whole numbers: position counts thousandths (0.25 gives 250), kerning and
    // baseline count tenths (2.5 gives 25, -3 gives -30).
    EXPECT_EQ(panel.textPosition().value(), 250);
    EXPECT_EQ(panel.kerningSlider().value(), 25);
    EXPECT_EQ(panel.baselineSlider().value(), -30);
    EXPECT_TRUE(panel.reverseButton().isChecked());
    const QRect frame = panel.textOnPathPropertyPanel().frameGeometry();
    // The panel is centred under the shape: 100 + 300 / 2 = 250. One pixel is allowed because the
    // frame has whole-pixel geometry.
    EXPECT_NEAR(frame.x() + frame.width() / 2.0, 250.0, 1.0);
    EXPECT_NEAR(frame.y(), 200 + 50 + 10 + 10, 1.0);
    // The returned rectangle is reckoned from the shape's top at 200, not from its bottom at 250
    // as the panel's frame is.
    EXPECT_NEAR(below.origin.y, 200 + 10 + panel.panelHeight() + 10, 0.01);

    panel.followSelection(nullptr, shape);
    EXPECT_FALSE(panel.isVisible());
}

TEST(plTextOnPathPropertyPanelController, SmallKerningAndBaselineSnapToZero) {
    plTextOnPathPropertyPanelController panel;
    RecordedActions actions;
    panel.setActions(&actions);
    panel.kerningSlider().setValue(6);
    EXPECT_EQ(panel.kerningSlider().value(), 0);
    panel.kerningSlider().setValue(15);
    panel.baselineSlider().setValue(-9);
    panel.textPosition().setValue(500);
    panel.reverseButton().setChecked(true);
    // Kerning 6 and baseline -9 are sent as 0, while 15 passes as 1.5. Each snap appears once, so
    // moving the slider back to zero must not send a second entry.
    const std::vector<std::pair<std::string, float>> expected = {
        {"kerning", 0.0f}, {"kerning", 1.5f}, {"baseline", 0.0f}, {"position", 0.5f},
        {"reverse", 1.0f}};
    EXPECT_EQ(actions.sent, expected);
    EXPECT_EQ(panel.baselineSlider().value(), 0);
}

TEST(plTextOnPathPropertyPanelController, ChangesReachEveryStyleWithATextOnPath) {
    std::vector<std::shared_ptr<plAttribute>> selection;
    for (int i = 0; i < 3; ++i) {
        selection.push_back(pw::newStyle());
        // The middle style gets no text on path, so the loop below also meets one that yields no
        // copy.
        if (i != 1)
            pw::setStyleTextOnPath(*selection.back(), std::shared_ptr<KVTextOnPath>(
                                                          settings(0.1f * float(i), 0, 0, false)));
    }
    int changed = 0;
    for (const auto& style : selection) {
        const auto copy = pw::styleWithChangedTextOnPath(
            *style, [](TextOnPath& text) { text.setKerning(4); });
        if (!copy)
            continue;
        ++changed;
        EXPECT_EQ(dynamic_cast<const TextOnPath&>(*pw::styleTextOnPath(*copy)).kerning(), 4.0f);
        // The original keeps kerning 0, which shows that the copy does not share its text object
        // with the style it came from.
        EXPECT_EQ(dynamic_cast<const TextOnPath&>(*pw::styleTextOnPath(*style)).kerning(), 0.0f);
    }
    EXPECT_EQ(changed, 2);
}
