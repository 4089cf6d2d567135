// Text elements: box hits at the gravity edge, fitting, rubber bands, the text setter, drawing
// through the text services and the selection decoration.
#include "tests/model/ElementFixtures.h"

#include "model/core/Observer.h"
#include "model/services/TextServices.h"
#include "model/style/StyleAccess.h"
#include "model/elements/plDatabaseText.h"

#include "platform/graphics/GraphicsContext.h"

#include <gtest/gtest.h>

using pwtest::DocumentCanvas;

namespace {

// Exercises a text element through hit tests, resizing, text changes and painting, judging the
// painting by pixels read back from a canvas. Drawing passes through a text box drawer held
// outside the element, which one test installs; TearDown() replaces it with an empty one after
// each test, so a lambda that refers to a test's locals is not called later. The colour helpers
// split a packed pixel into its bytes, so that checks can allow for lines drawn at partial
// strength.
class plDatabaseTextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pwtest::registerElementClasses(); }
    void TearDown() override { pw::TextServices::setTextBoxDrawer({}); }

    // Built afresh with equal content on each call, so a test can compare a string it received
    // with a new sample.
    static pf::AttributedString sample() {
        pf::TextAttributes attributes;
        attributes.fontFamily = QStringLiteral("DejaVu Sans");
        attributes.fontSize = 20.0;
        return pf::AttributedString(QStringLiteral("Hello"), attributes);
    }
};

// A shift of 16 gives red, 8 green and 0 blue; the mask cuts off the bytes above.
uint32_t channel(uint32_t pixel, int shift) {
    return (pixel >> shift) & 0xffu;
}

// Green clearly above red and blue (a line between two pixel rows is half strength).
bool isGreen(uint32_t pixel) {
    // Half-strength green on white is about (128, 255, 128) and passes, as 255 is above 188. White
    // fails, as 255 is not above 315.
    return channel(pixel, 8) > channel(pixel, 16) + 60 &&
           channel(pixel, 8) > channel(pixel, 0) + 60;
}

} // namespace

TEST_F(plDatabaseTextTest, BoxHitsAtTheGravityEdge) {
    const plDatabaseText text(sample(), {10, 20, 100, 50}, nullptr);
    // The box's origin is kept as a translation and the element's own box starts at (0, 0);
    // bounds() puts the two together again.
    EXPECT_EQ(text.transformation(), pf::AffineTransform::translation(10, 20));
    EXPECT_EQ(text.bounds(), pf::Rect(10, 20, 100, 50));
    struct Case {
        const char* name;
        pf::Point point;
        float gravity;
        bool expected;
    };
    // The box spans x 10 to 110 and y 20 to 70, with the origin edges in and the far edges out.
    // Gravity 5 grows it to x 5 to 115 and y 15 to 75 under the same rule, so 114 hits and 115
    // does not.
    const Case cases[] = {
        {"far edge is out", {110, 40}, 0, false},
        {"just inside the far edge", {109.5f, 40}, 0, true},
        {"origin edge is in", {10, 20}, 0, true},
        {"within gravity beyond the far edge", {114, 40}, 5, true},
        {"the grown far edge is out", {115, 40}, 5, false},
        {"the grown origin edge is in", {5, 15}, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text.pick(c.point, c.gravity), c.expected);
        // containsPoint() takes no gravity, so it can be compared with pick() only where the
        // gravity is 0.
        if (c.gravity == 0) {
            EXPECT_EQ(text.containsPoint(c.point), c.expected);
        }
    }

    plDatabaseText flat(sample(), {10, 20, 100, 50}, nullptr);
    // Scaling y by 0 flattens the box onto a line and has no inverse, so a point cannot be taken
    // back into the box. The point tested lies on that line and is still not hit.
    flat.setTransformation(pf::AffineTransform::scaling(1, 0));
    EXPECT_FALSE(flat.pick({10, 0}, 5)) << "a singular transformation is hit by nothing";
}

TEST_F(plDatabaseTextTest, FittingRubberBandsAndTheTextSetter) {
    plDatabaseText text(sample(), {10, 20, 100, 50}, nullptr);
    // The turn and the valid cache give setBounds() something to undo: a 200 by 100 box still
    // turned by 30 degrees could not have bounds of that same size.
    text.rotateAngle(30);
    pw::setStyleValidImageCache(*text.attribute(), true);
    text.setBounds({0, 0, 200, 100});
    EXPECT_EQ(text.bounds(), pf::Rect(0, 0, 200, 100));
    EXPECT_EQ(text.textSize(), pf::Size(200, 100));
    EXPECT_FALSE(pw::styleValidImageCache(*text.attribute()));

    EXPECT_FALSE(text.inside({200, 0, 50, 50})) << "touching along an edge only";
    // The rectangle shares just a 1 by 1 corner with the box, so inside() asks for overlap and not
    // for containment.
    EXPECT_TRUE(text.inside({199, 99, 50, 50}));

    struct Counter : pw::Observer {
        int changes = 0;
        void observeValueForKeyPath(QStringView, pw::Observable&, const pw::Change&,
                                    void*) override {
            ++changes;
        }
    } counter;
    text.addObserver(&counter, "text", 0, nullptr);
    text.setText(text.text());
    EXPECT_EQ(counter.changes, 0) << "the stored text itself changes nothing";
    text.setText(pf::AttributedString("Other"));
    EXPECT_EQ(counter.changes, 1);
    EXPECT_EQ(text.text().string(), "Other");
    // The counter is destroyed before the text element, being declared after it, so it has to be
    // taken off first.
    text.removeObserver(&counter, u"text");
}

TEST_F(plDatabaseTextTest, DrawsItsTextAndAGreenFrame) {
    plDatabaseText text(sample(), {0, 0, 120, 40}, nullptr);
    // The shift by 10 puts the frame at x 10 to 130 and y 10 to 50, clear of the canvas edges.
    // Saving and restoring the state keeps the shift from outlasting the call.
    const auto draw = [&](DocumentCanvas& canvas) {
        canvas.context().saveGState();
        canvas.context().concatCTM(pf::AffineTransform::translation(10, 10));
        text.drawRect({0, 0, 120, 40}, canvas.context(), true, nullptr, 72.0f);
        canvas.context().restoreGState();
    };

    DocumentCanvas standIn(140, 60);
    draw(standIn);
    EXPECT_TRUE(isGreen(standIn.pixel(60, 10))) << "the green frame along the box's top";
    EXPECT_TRUE(isGreen(standIn.pixel(130, 30))) << "and its right side";
    // The counted area is inset by 2 from the frame, x 12 to 128 and y 12 to 48, so the green
    // lines do not count as text.
    EXPECT_GT(standIn.inkedPixels({12, 12, 116, 36}), 50) << "the stand-in draws the string";

    // An installed drawer receives the text and the box; it is the only text drawing.
    pf::AttributedString received;
    pf::Rect receivedBox;
    pw::TextServices::setTextBoxDrawer(
        [&](pf::GraphicsContext&, const pf::AttributedString& t, pf::Rect box) {
            received = t;
            receivedBox = box;
        });
    DocumentCanvas installed(140, 60);
    draw(installed);
    EXPECT_EQ(received, sample());
    EXPECT_EQ(receivedBox, pf::Rect(0, 0, 120, 40));
    EXPECT_EQ(installed.inkedPixels({12, 12, 116, 36}), 0);
}

// The frame outlines the box through the transformation once: under a pure move it lies on the
// bounds, not moved a second time.
TEST_F(plDatabaseTextTest, HighlightFrameIsTheTransformedBox) {
    const plDatabaseText text(sample(), {10, 20, 100, 50}, nullptr);
    DocumentCanvas canvas(160, 120);
    {
        // The drawing call takes no context and paints into the current one, so the scope has to
        // be open around it.
        pf::GraphicsContext::CurrentContextScope scope(&canvas.context());
        text.drawHiglightPoints(pf::Color(0, 0, 1, 1), 1.0f);
    }
    EXPECT_NE(canvas.pixel(35, 20), 0xffffffffu) << "frame on the box's top edge";
    EXPECT_NE(canvas.pixel(35, 70), 0xffffffffu) << "frame on the box's bottom edge";
    // Moving the box twice would put its top at y 40 and its bottom at y 90, the two rows sampled
    // here.
    EXPECT_EQ(canvas.pixel(35, 40), 0xffffffffu) << "no frame moved by the translation twice";
    EXPECT_EQ(canvas.pixel(35, 90), 0xffffffffu);
    // A handle square on the box's corner: white inside, outlined in the colour.
    EXPECT_EQ(canvas.pixel(110, 70), 0xffffffffu);
    // This pixel is 3 left of and 3 above the corner at (110, 70), on the handle's outline. Blue
    // over white lowers red and leaves blue at 255.
    const uint32_t outline = canvas.pixel(107, 67);
    EXPECT_LT(channel(outline, 16), 0xffu);
    EXPECT_EQ(channel(outline, 0), 0xffu) << "blue";
}
