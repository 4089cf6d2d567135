// The rulers: tick step per unit and zoom, labels, bounded drawing on broken transforms, the
// pointer and selection markers, and the guide drag and new-guide sheet they start.
#include "canvas/kvRuler.h"

#include "tests/canvas/CanvasFakes.h"

#include "model/units/LengthUnit.h"
#include "model/settings/plDocumentProperty.h"
#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/GraphicsContext.h"
#include "tests/support/TestSupport.h"

#include <QImage>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <limits>

namespace {

// A horizontal ruler 600 pixels long over a canvas whose page starts 40 pixels in.
struct RulerFixture {
    // Declared before the ruler, which is given its address: members are destroyed in reverse
    // order, so the ruler goes first and does not outlive its settings.
    plDocumentProperty settings;
    kvRuler ruler;
    explicit RulerFixture(int orientation = kvRuler::Horizontal, int unit = pw::LengthUnit::Points,
                          double zoom = 1.0) {
        settings.setCurrentUnit(unit);
        ruler.setOrientation(orientation);
        ruler.setDocumentProperty(&settings);
        if (orientation == kvRuler::Vertical)
            ruler.resize(kvRuler::Thickness, 600);
        else
            ruler.resize(600, kvRuler::Thickness);
        pf::AffineTransform t = pf::AffineTransform::translation(40, 40);
        t.scale(zoom);
        ruler.setViewportTransformation(t);
    }
};

// The ruler drawn as its view shows it (y down), one pixel per unit.
QImage render(kvRuler& ruler) {
    pf::BitmapSurface surface(ruler.width(), ruler.height());
    pf::GraphicsContext& context = surface.context();
    // The two calls together map y to the height minus y, turning the surface's upward axis into
    // the downward one that the pixel checks count rows in.
    context.translateCTM(0, ruler.height());
    context.scaleCTM(1, -1);
    ruler.drawRect(context, {0, 0, float(ruler.width()), float(ruler.height())});
    context.unwind();
    // A deep copy is needed because the surface is local and is destroyed on return, and the image
    // must not depend on its pixels.
    return surface.image().qImage().copy();
}

// The marker's grey (device white 0.5) somewhere in the column (horizontal ruler).
bool markerInColumn(const QImage& image, int x) {
    // Half grey is 127.5 on the 0 to 255 scale and may round either way, so red values from 126 to
    // 130 pass. Scanning the rows of the column avoids depending on the marker's exact shape.
    for (int y = 0; y < 18; ++y)
        if (qAbs(qRed(image.pixel(x, y)) - 128) <= 2)
            return true;
    return false;
}

// Stands in for the document and keeps the address of each ruler that asks for a guide, so a test
// can check both how often and by whom it was called. It does not own the rulers.
struct RecordingRulerDocument : kvRulerDocument {
    std::vector<kvRuler*> senders;
    void newGuide(kvRuler& sender) override { senders.push_back(&sender); }
};

} // namespace

TEST(kvRuler, StepPerUnitAtZoomOneAndFour) {
    // Steps are given in points: 72 is one inch, 120 is ten picas of 12, and 283.464567 is 10
    // centimetres (10 x 72 / 2.54), which millimetres share as 100 of their units.
    const struct {
        const char* name;
        int unit;
        double zoom;
        float step;
        float subTicks;
    } cases[] = {
        {"points", pw::LengthUnit::Points, 1, 100, 10},
        {"inches", pw::LengthUnit::Inches, 1, 72, 8},
        {"picas", pw::LengthUnit::Picas, 1, 120, 10},
        {"millimetres", pw::LengthUnit::Millimetres, 1, 283.464567f, 10},
        {"centimetres", pw::LengthUnit::Centimetres, 1, 283.464567f, 10},
        {"points at zoom 4", pw::LengthUnit::Points, 4, 100, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RulerFixture f(kvRuler::Horizontal, c.unit, c.zoom);
        // Nothing is drawn in this test, so the step has to be worked out explicitly before it is
        // read.
        f.ruler.updateStep();
        // The metric step has no exact float value, so it is compared with a small tolerance; the
        // sub-tick counts are whole numbers and are compared exactly.
        EXPECT_FLOAT_EQ(f.ruler.drawStep(), c.step);
        EXPECT_EQ(f.ruler.numSubTicks(), c.subTicks);
        RulerFixture v(kvRuler::Vertical, c.unit, c.zoom);
        v.ruler.updateStep();
        EXPECT_FLOAT_EQ(v.ruler.drawStep(), c.step);
    }
}

TEST(kvRuler, LabelsAreUnsignedAndLeftAligned) {
    RulerFixture f;
    // Labels are padded with spaces on the right to four characters, so "0" gets three spaces and
    // "100" one.
    EXPECT_EQ(f.ruler.stringFromFloat(100), "100 ");
    // The sign is removed by the caller's std::abs; the function is not tested here with a
    // negative value.
    EXPECT_EQ(f.ruler.stringFromFloat(std::abs(-100.0f)), "100 ");
    EXPECT_EQ(f.ruler.stringFromFloat(0), "0   ");
    // Changing the unit on the settings is enough: the ruler reads it at each call, so 144 points
    // now reads as 2 inches (144 / 72) without the settings being set again.
    f.settings.setCurrentUnit(pw::LengthUnit::Inches);
    EXPECT_EQ(f.ruler.stringFromFloat(144), "2   ");
    EXPECT_EQ(f.ruler.multiplierFactor(), 4.0f);
    EXPECT_FLOAT_EQ(f.ruler.unitToPixel(2), 144);
}

// Reaching the lines after render() is the main check, since a tick loop with a zero or NaN step
// might never end.
TEST(kvRuler, BrokenTransformsDrawWithoutHanging) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        pf::AffineTransform transform;
        bool ticks;
    } cases[] = {
        {"scale 0", pf::AffineTransform::scaling(0, 0), false},
        {"scale NaN", pf::AffineTransform::scaling(nan, nan), false},
        {"far away", pf::AffineTransform::translation(-1e9, -1e9), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RulerFixture f;
        f.ruler.setViewportTransformation(c.transform);
        const QImage image = render(f.ruler);
        // Read after drawing, which works out the step. A zero or NaN scale must leave no positive
        // step, whereas a far translation keeps a valid scale and so a valid step, even with the
        // page a billion pixels away.
        EXPECT_EQ(f.ruler.drawStep() > 0, c.ticks);
        EXPECT_FALSE(image.isNull());
    }
}

TEST(kvRuler, ZeroTickSitsOnThePageEdgesPixel) {
    RulerFixture f; // the page's left edge is canvas pixel 40, ruler pixel 58
    const QImage image = render(f.ruler);
    image.save(QString::fromStdString(pwtest::outputPath("ruler-horizontal-zoom1.png")));
    EXPECT_LT(qRed(image.pixel(58, 2)), 200) << "the major tick of 0";
    // Light pixels on both sides show that the tick is one pixel wide and not smeared over two
    // columns.
    EXPECT_GT(qRed(image.pixel(57, 2)), 240);
    EXPECT_GT(qRed(image.pixel(59, 2)), 240);
    // At zoom 1 a step of 100 is 100 pixels, so the next major tick is in column 58 + 100.
    EXPECT_LT(qRed(image.pixel(158, 2)), 200) << "the major tick of 100";
}

// Positions count from the page's edge, so the pointer at 50 is looked for in column 108. A tick
// also falls there, as a step of 100 has ten parts; the grey tells marker and tick apart.
TEST(kvRuler, PointerMarkerGivesWayToTickPoints) {
    RulerFixture f;
    f.ruler.setMouseCursor({50, 7});
    EXPECT_EQ(f.ruler.mouseCursor(), 50.0f);
    QImage image = render(f.ruler);
    EXPECT_TRUE(markerInColumn(image, 58 + 50));

    f.ruler.appendTickPoint({20, 0});
    f.ruler.appendTickPoint({120, 0});
    image = render(f.ruler);
    EXPECT_FALSE(markerInColumn(image, 58 + 50));
    EXPECT_TRUE(markerInColumn(image, 58 + 20));
    EXPECT_TRUE(markerInColumn(image, 58 + 120));

    f.ruler.removeAllTickPoints();
    // The pointer has not been set again, so its position must have been kept while the tick
    // points hid its marker.
    EXPECT_TRUE(markerInColumn(render(f.ruler), 58 + 50));

    RulerFixture v(kvRuler::Vertical);
    v.ruler.setMouseCursor({50, 70});
    // A vertical ruler follows y and ignores x; the horizontal one above took 50 from the same
    // kind of point.
    EXPECT_EQ(v.ruler.mouseCursor(), 70.0f);
}

TEST(kvRuler, DoubleClickAsksForTheNewGuideSheet) {
    RulerFixture f;
    RecordingRulerDocument document;
    f.ruler.setDocument(&document);
    pf::InputEvent up(pf::EventType::LeftMouseUp, {100, 9});
    up.setClickCount(1);
    f.ruler.mouseUp(up);
    // A single click must not ask for a sheet; the same event is then sent again with a click
    // count of two.
    EXPECT_TRUE(document.senders.empty());
    up.setClickCount(2);
    f.ruler.mouseUp(up);
    ASSERT_EQ(document.senders.size(), 1u);
    EXPECT_EQ(document.senders[0], &f.ruler);
}

TEST(kvRuler, DragStartsOneGuideWithTheRulersOrCornersOrientation) {
    pwtest::ShownCanvas shown;
    const struct {
        int orientation;
        QPointF press;
        QString expected;
    } cases[] = {
        {kvRuler::Horizontal, {100, 9}, "guide dragNewGuide 0"},
        {kvRuler::Vertical, {9, 100}, "guide dragNewGuide 1"},
        {kvRuler::Horizontal, {5, 5}, "guide dragNewGuide 2"},
    };
    // The canvas and its log are shared, so the log is cleared for each case, while a new ruler
    // keeps drag state from carrying over.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        shown.log.clear();
        kvRuler ruler;
        ruler.setOrientation(c.orientation);
        // Large enough that the presses and moves stay inside: from (100, 9) the last move ends at
        // (130, 39).
        ruler.resize(300, 300);
        ruler.setView(&shown.canvas);
        QMouseEvent press(QEvent::MouseButtonPress, c.press, c.press, Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&ruler, &press);
        for (int step = 1; step <= 3; ++step) {
            const QPointF at = c.press + QPointF(step * 10, step * 10);
            // In a Qt move event the button that caused it is NoButton, and the held button is
            // reported in the buttons argument, which a drag has to be recognised by.
            QMouseEvent drag(QEvent::MouseMove, at, at, Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(&ruler, &drag);
        }
        QMouseEvent release(QEvent::MouseButtonRelease, c.press, c.press, Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&ruler, &release);
        // Three moves follow the press, so a count of 1 shows that just one guide is started. The
        // final digit is 0 for horizontal, 1 for vertical and 2 for a press in the corner at (5,
        // 5).
        EXPECT_EQ(shown.log.count(c.expected), 1) << shown.log.join(", ").toStdString();
    }
}
