// On-canvas hints: their pixels at zoom 4, the label box in its four placements, the snap
// colour read at each draw, and labels hidden with path tips off.
#include "tests/model/SettingsFixture.h"

#include "model/settings/plHighlightObject.h"
#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/services/UserDefaults.h"
#include "tests/support/TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// Draws hints into a small white bitmap and checks the pixels that come out. A test stores a snap
// colour in the user defaults, builds a hint, has drawn() render it through Zoom4, and measures
// the non-white area with inkBounds(). Zoom4 maps model units to pixels, so the point (10, 10) is
// expected around pixel 40. The label box is checked separately, as plain geometry without any
// drawing.
const pf::AffineTransform Zoom4 = pf::AffineTransform::scaling(4, 4);

// A white view of `size` pixels (y down) with the hint drawn into it.
QImage drawn(const plHighlightObject& hint, const pf::AffineTransform& transform,
             bool showPathTip = true, int size = 120) {
    pf::BitmapSurface surface(size, size);
    pf::GraphicsContext& context = surface.context();
    context.setDrawingToScreen(true);
    // These two calls turn the y axis over, so that y = 0 is the top row, as in the QImage that
    // inkBounds() scans.
    context.translateCTM(0, size);
    context.scaleCTM(1, -1);
    context.setFillColor(pf::Color::white());
    context.fillRect({0, 0, float(size), float(size)});
    hint.draw(context, 4.0f, transform, showPathTip);
    context.unwind();
    // The deep copy keeps the pixels valid after the local surface is destroyed on return.
    return surface.image().qImage().copy();
}

QRect inkBounds(const QImage& image) {
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != 0xffffffffu)
                ink |= QRect(x, y, 1, 1);
    // Uniting with a null QRect gives the other rectangle, so the first inked pixel starts the
    // bounds. An all-white image leaves the rectangle null, and isEmpty() is then true.
    return ink;
}

class HighlightTest : public pwtest::SettingsTest {
protected:
    void setSnapColor(const QColor& color) {
        pf::UserDefaults::standardUserDefaults().setColor(color, "SnapColor");
    }
};

} // namespace

TEST_F(HighlightTest, CrossIsSixPixelsAndLineOnePixelAtZoom4) {
    setSnapColor(QColor(255, 0, 0));
    const QImage cross = drawn(*plHighlightObject::highlightCross({10, 10}), Zoom4);
    const QRect ink = inkBounds(cross);
    EXPECT_GE(ink.width(), 6);
    EXPECT_LE(ink.width(), 7);
    EXPECT_EQ(ink.width(), ink.height());
    EXPECT_LE(std::abs(ink.center().x() - 40), 1);
    // The corner of the bounds is inked, so the arms run diagonally. It must be the full snap
    // colour, not a blend with the white background.
    EXPECT_EQ(cross.pixel(ink.topLeft()), qRgb(255, 0, 0));

    // The ends map to pixels (0, 20) and (100, 20), inside the 120-pixel view, which leaves one
    // pixel of tolerance on the expected width of 100.
    const QImage line = drawn(*plHighlightObject::highlightLineFrom({0, 5}, {25, 5}), Zoom4);
    const QRect lineInk = inkBounds(line);
    EXPECT_EQ(lineInk.height(), 1) << "one device pixel at every zoom";
    EXPECT_GE(lineInk.width(), 99);
    EXPECT_LE(std::abs(lineInk.y() - 20), 1);
    line.save(QString::fromStdString(pwtest::outputPath("highlight-line-zoom4.png")));
}

TEST_F(HighlightTest, SnapColourChangeShowsAtTheNextDraw) {
    // The cross is created before either colour is set and is drawn twice, so a colour captured at
    // creation would fail here.
    auto cross = plHighlightObject::highlightCross({10, 10});
    setSnapColor(QColor(255, 0, 0));
    QImage image = drawn(*cross, Zoom4);
    EXPECT_EQ(image.pixel(inkBounds(image).topLeft()), qRgb(255, 0, 0));
    setSnapColor(QColor(0, 0, 255));
    image = drawn(*cross, Zoom4);
    EXPECT_EQ(image.pixel(inkBounds(image).topLeft()), qRgb(0, 0, 255));
}

// The text gets 6 pixels of padding left and right and 3 above and below, and the pointer adds 8
// on the side facing the point, ending 4 short of it. For TextAbove the shape starts at x = 100 -
// 26 = 74 and spans y = 18 to 46, with the text at (74 + 6, 18 + 3).
TEST_F(HighlightTest, LabelBoxInItsFourPlacements) {
    // A text 40 x 14 pixels at view point (100, 50): the box is 52 x 20.
    const struct {
        int mode;
        pf::Rect shape; // box and pointer
        pf::PointD text;
    } cases[] = {
        {plHighlightObject::TextAbove, {74, 18, 52, 28}, {80, 21}},
        {plHighlightObject::TextBelow, {74, 54, 52, 28}, {80, 65}},
        {plHighlightObject::TextLeft, {36, 40, 60, 20}, {42, 43}},
        {plHighlightObject::TextRight, {104, 40, 60, 20}, {118, 43}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        const auto g = plHighlightObject::labelGeometry({100, 50}, {40, 14}, c.mode);
        const pf::Rect b = g.shape.bounds();
        EXPECT_NEAR(b.origin.x, c.shape.origin.x, 1e-3);
        EXPECT_NEAR(b.origin.y, c.shape.origin.y, 1e-3);
        EXPECT_NEAR(b.size.width, c.shape.size.width, 1e-3);
        EXPECT_NEAR(b.size.height, c.shape.size.height, 1e-3);
        EXPECT_DOUBLE_EQ(g.textOrigin.x, c.text.x);
        EXPECT_DOUBLE_EQ(g.textOrigin.y, c.text.y);
    }
    // A mode outside the four placements gives no box, and the text origin is the point plus the
    // padding: (100 + 6, 50 + 3).
    const auto none = plHighlightObject::labelGeometry({100, 50}, {40, 14}, 7);
    EXPECT_TRUE(none.shape.isEmpty());
    EXPECT_DOUBLE_EQ(none.textOrigin.x, 106);
    EXPECT_DOUBLE_EQ(none.textOrigin.y, 53);
}

TEST_F(HighlightTest, PathTipsOffHideLabelsOnly) {
    auto label = plHighlightObject::highlightText("top border", {15, 15}, 3);
    const QImage shown = drawn(*label, Zoom4, true, 200);
    EXPECT_FALSE(inkBounds(shown).isEmpty());
    shown.save(QString::fromStdString(pwtest::outputPath("highlight-label.png")));
    EXPECT_TRUE(inkBounds(drawn(*label, Zoom4, false, 200)).isEmpty());
    auto cross = plHighlightObject::highlightCross({10, 10});
    EXPECT_FALSE(inkBounds(drawn(*cross, Zoom4, false)).isEmpty());
    EXPECT_TRUE(inkBounds(drawn(plHighlightObject(), Zoom4)).isEmpty()) << "type 0: nothing";
}
