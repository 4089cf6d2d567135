// The text-on-path panel on the real canvas: it follows the selection, and its controls change
// the selected elements' text on path through the document, one undo step each.
#include "tests/document/TextOnPathCanvasFixture.h"

#include "text/plTextOnPathPropertyPanelController.h"
#include "model/database/plDatabase.h"

#include <QCheckBox>
#include <QSlider>

#include <functional>

namespace {

// Checks that the panel mirrors the text on path of a single selected shape and writes its
// controls' values back through the document. Each test starts with one oval carrying text with
// known settings and one without text, nothing selected and no undo steps. A test selects
// elements, reads or moves the panel's controls, then compares the element's text, the archived
// document and the undo state. Selecting comes before using a control, since the selection decides
// which elements a control changes.
class TextOnPathPanelTest : public pwtest::TextOnPathCanvasTest {
protected:
    void SetUp() override {
        TextOnPathCanvasTest::SetUp();
        oval = addOval({150, 150, 300, 200});
        putText(oval, QStringLiteral("Lorem ipsum"), 0.25f);
        // The settings are changed on a copy, which goes into a copied style that then replaces
        // the element's own. Each value differs from what a control would show at zero or
        // unchecked, so the tests can tell that the panel really read it.
        std::unique_ptr<pw::TextOnPath> settings = textOnPath(oval)->copyTextOnPath();
        settings->setKerning(2.5f);
        settings->setBaselineOffset(-3);
        settings->setReverse(true);
        std::shared_ptr<plAttribute> style =
            pw::copyOfStyle(*database().getElement(oval)->attribute());
        pw::setStyleTextOnPath(*style, std::move(settings));
        database().getElement(oval)->setAttribute(style);
        // Added last because addOval ends by clearing the selection and the undo steps, which
        // leaves every test a clean start after the style changes above.
        plain = addOval({500, 150, 100, 100});
    }
    plTextOnPathPropertyPanelController& panel() {
        return plTextOnPathPropertyPanelController::sharedTextOnPathPropertyPanel();
    }
    bool enabled(const char* action) {
        pf::UserInterfaceItem item(action);
        return document->validateUserInterfaceItem(item);
    }

    // Element indexes as addOval returned them, the element count minus one at that time; they
    // hold as long as a test removes or reorders nothing.
    int oval = 0;
    int plain = 0;
};

TEST_F(TextOnPathPanelTest, FollowsTheSelectionCentredUnderTheShape) {
    // The oval spans x 150 to 450 with its top at y 150, so (300, 150) is the topmost point of its
    // outline.
    singleClick({300, 150}); // the selection tool selects the oval by its outline
    ASSERT_EQ(database().selectedElements(), std::vector<int>{oval});
    ASSERT_TRUE(panel().isVisible());
    // Sliders hold whole numbers, so the values are scaled: position by 1000 (0.25 gives 250),
    // kerning and baseline offset by 10 (2.5 gives 25, -3 gives -30).
    EXPECT_EQ(panel().textPosition().value(), 250);
    EXPECT_EQ(panel().kerningSlider().value(), 25);
    EXPECT_EQ(panel().baselineSlider().value(), -30);
    EXPECT_TRUE(panel().reverseButton().isChecked());
    const pf::Rect shape = canvas().convertRectToScreenRect(database().getElement(oval)->bounds());
    const QRect frame = panel().textOnPathPropertyPanel().frameGeometry();
    EXPECT_NEAR(frame.x() + frame.width() / 2.0, shape.origin.x + shape.size.width / 2, 1.0);
    // The shape's rectangle is lowered by 10, and the panel's top is 10 under that.
    EXPECT_NEAR(frame.y(), pf::maxY(shape) + 20, 1.0);
    EXPECT_TRUE(enabled("moveTextPosition:"));
    panel().textOnPathPropertyPanel().grab().save(
        QString::fromStdString(pwtest::outputPath("text-on-path-panel.png")));
    screenshot("text-on-path-panel-canvas.png");

    // Two selected shapes hide the panel even though one of them has text. The third case proves
    // that it comes back after being hidden, and the last leaves nothing selected for the check
    // after the loop.
    const struct {
        const char* name;
        std::vector<int> selection;
        bool shown;
    } cases[] = {
        {"a shape without text on path", {plain}, false},
        {"two shapes", {oval, plain}, false},
        {"the shape again", {oval}, true},
        {"nothing", {}, false},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        // No settle() follows, so the panel has to be shown or hidden by the time this call
        // returns.
        document->setSelectedElements(t.selection);
        EXPECT_EQ(panel().isVisible(), t.shown);
    }
    EXPECT_FALSE(enabled("moveTextPosition:")) << "nothing selected has text on path";
}

TEST_F(TextOnPathPanelTest, StaysUnderTheShapeWhenTheViewScrollsOrZooms) {
    singleClick({300, 150});
    ASSERT_TRUE(panel().isVisible());
    // The screen rectangle is computed anew on each call, because panning and zooming move it
    // while the element's bounds in the document stay the same.
    const auto expectUnderShape = [&] {
        const pf::Rect shape =
            canvas().convertRectToScreenRect(database().getElement(oval)->bounds());
        const QRect frame = panel().textOnPathPropertyPanel().frameGeometry();
        EXPECT_NEAR(frame.x() + frame.width() / 2.0, shape.origin.x + shape.size.width / 2, 1.0);
        EXPECT_NEAR(frame.y(), pf::maxY(shape) + 20, 1.0);
    };
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {{"pan", [&] { canvas().pan(pf::Point(-30, 25)); }},
                 {"zoom", [&] { canvas().zoom(0.75f); }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        settle();
        EXPECT_TRUE(panel().isVisible());
        expectUnderShape();
    }
    // Panning repositions a visible panel; this makes sure that the same path does not bring a
    // hidden one back.
    document->setSelectedElements({plain});
    canvas().pan(pf::Point(0, 40));
    settle();
    EXPECT_FALSE(panel().isVisible()) << "a hidden panel stays hidden";
}

TEST_F(TextOnPathPanelTest, EachControlChangesTheTextAsOneStepThatUndoRestores) {
    // The checks use the slider scales in reverse: 500 becomes 0.5, 80 becomes 8 and 60 becomes 6.
    // In the last case 6 would be a kerning of 0.6, which is below 1 and becomes 0, and the slider
    // itself must then go back to 0.
    const struct {
        const char* name;
        std::function<void(plTextOnPathPropertyPanelController&)> use;
        std::function<void(const pw::TextOnPath&)> check;
        int kerningShown; // the kerning slider afterwards
    } cases[] = {
        {"position", [](auto& p) { p.textPosition().setValue(500); },
         [](const pw::TextOnPath& t) { EXPECT_EQ(t.position(), 0.5f); }, 25},
        {"reverse", [](auto& p) { p.reverseButton().setChecked(false); },
         [](const pw::TextOnPath& t) { EXPECT_FALSE(t.reverse()); }, 25},
        {"baseline", [](auto& p) { p.baselineSlider().setValue(80); },
         [](const pw::TextOnPath& t) { EXPECT_EQ(t.baselineOffset(), 8.0f); }, 25},
        {"kerning", [](auto& p) { p.kerningSlider().setValue(60); },
         [](const pw::TextOnPath& t) { EXPECT_EQ(t.kerning(), 6.0f); }, 60},
        {"kerning below 1", [](auto& p) { p.kerningSlider().setValue(6); },
         [](const pw::TextOnPath& t) { EXPECT_EQ(t.kerning(), 0.0f); }, 0},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        document->setSelectedElements({oval});
        // Emptied after selecting, so that a single undo leaving nothing to undo proves that the
        // control made exactly one step.
        undo().removeAllActions();
        const QByteArray before = archive();
        const QImage drawnBefore = screenshot("text-on-path-panel-before.png");
        t.use(panel());
        // A turn of the event loop ends the undo group before the result is examined.
        settle();
        t.check(*textOnPath(oval));
        EXPECT_EQ(panel().kerningSlider().value(), t.kerningShown);
        EXPECT_NE(screenshot(std::string("text-on-path-panel-") + t.name + ".png"), drawnBefore)
            << "the drawn text changes";
        EXPECT_EQ(undo().undoActionName(), QStringLiteral("Edit Text On Path"));
        const QByteArray after = archive();
        ASSERT_TRUE(undo().undo());
        settle();
        EXPECT_EQ(archive(), before);
        EXPECT_FALSE(undo().canUndo()) << "one step";
        ASSERT_TRUE(undo().redo());
        EXPECT_EQ(archive(), after);
        // Undone again so that the next case starts from the values of SetUp; the kerning cases
        // rely on the slider standing at 25, since setting a slider to the value it already has
        // signals no change.
        ASSERT_TRUE(undo().undo());
        settle();
        EXPECT_EQ(panel().kerningSlider().value(), 25) << "the panel shows the restored text";
    }
}

TEST_F(TextOnPathPanelTest, TheControlsActOnEverySelectedElementThatHasText) {
    const int second = addOval({150, 400, 200, 100});
    putText(second, QStringLiteral("Second"), 0.0f);
    // The oval is selected alone first, which puts its 250 on the position slider; setting 700
    // later is then a real change. With three elements selected the controls still act.
    document->setSelectedElements({oval});
    document->setSelectedElements({oval, plain, second});
    undo().removeAllActions();
    panel().textPosition().setValue(700);
    settle();
    EXPECT_EQ(textOnPath(oval)->position(), 0.7f);
    EXPECT_EQ(textOnPath(second)->position(), 0.7f);
    // A control changes text that exists and gives none to an element without it.
    EXPECT_EQ(textOnPath(plain), nullptr);
    ASSERT_TRUE(undo().undo());
    EXPECT_EQ(textOnPath(oval)->position(), 0.25f);
    EXPECT_EQ(textOnPath(second)->position(), 0.0f);
    EXPECT_FALSE(undo().canUndo()) << "one step for all";
}

TEST_F(TextOnPathPanelTest, OpeningTheEditorHidesThePanel) {
    document->setSelectedElements({oval});
    ASSERT_TRUE(panel().isVisible());
    // The range is a location and a length, so {0, 0} is a caret before the first character.
    database().activateTextOnPathEditor(oval, {0, 0});
    EXPECT_FALSE(panel().isVisible());
    ASSERT_NE(editor(), nullptr);
}

} // namespace
