// Fill text drawn inside shapes as the shape drawing does, written to the test output for a
// person to look at; the star is checked against a reference picture.
#include "tests/text/TextFixtures.h"

#include "tests/support/TestSupport.h"

#include "text/plTextSystem.h"

#include "model/elements/plDatabaseShape.h"
#include "model/elements/plElementExtra.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// The shape's outline stroked, then its fill text clipped to it: the steps the shape drawing
// takes, with the shape's path already normalised to start at (0, 0).
void drawShapeWithText(pf::GraphicsContext& context, plTextSystem& system,
                       const plDatabaseShape& shape, const pf::AttributedString& text) {
    context.saveGState();
    context.concatCTM(shape.transformation());
    context.setFillColor(pf::Color(0.93f, 0.95f, 1.0f, 1.0f));
    shape.bezierPath().fill(context);
    context.saveGState();
    shape.bezierPath().addClip(context);
    shape.setTextSystem(system);
    system.drawText(context, text);
    context.restoreGState();
    context.setLineWidth(1.5);
    context.setStrokeColor(pf::Color(0.1f, 0.2f, 0.7f, 1.0f));
    shape.bezierPath().stroke(context);
    context.restoreGState();
}

std::unique_ptr<plDatabaseShape> shape(int type, pf::Rect box) {
    auto extra = std::make_shared<plElementExtra>();
    return plDatabaseShape::shapeCreate(type, box, nullptr, extra);
}

pf::AttributedString colouredLorem() {
    pf::AttributedString text(pwtest::loremIpsum().left(120), pwtest::dejaVu(11));
    text.append(pwtest::loremIpsum().mid(120), pwtest::dejaVu(11, pf::Color(0.75f, 0.1f, 0.1f, 1)));
    return text;
}

// Pixels whose channels differ from the reference's by more than 64 of 255.
int differingPixels(const QImage& actual, const QImage& reference) {
    int count = 0;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y), b = reference.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > 64 || std::abs(qGreen(a) - qGreen(b)) > 64 ||
                std::abs(qBlue(a) - qBlue(b)) > 64)
                ++count;
        }
    return count;
}

} // namespace

TEST(TextPictures, TextWrappedInACircleAStarAndARectangle) {
    plTextSystem system;
    pwtest::DocumentCanvas canvas(760, 270);
    const auto circle = shape(plDatabaseShape::ShapeOval, {10, 10, 240, 240});
    const auto star = shape(plDatabaseShape::ShapeStar, {260, 10, 240, 240});
    const auto rectangle = shape(plDatabaseShape::ShapeRectangle, {510, 10, 240, 160});
    // Below the star's side points the first run from the left is the left leg: the text runs
    // down it to the tip and out of the star.
    const std::pair<const plDatabaseShape*, bool> expectations[] = {
        {circle.get(), false}, {star.get(), true}, {rectangle.get(), false}};
    for (const auto& [s, overflows] : expectations) {
        drawShapeWithText(canvas.context(), system, *s, colouredLorem());
        SCOPED_TRACE(s->className());
        EXPECT_EQ(system.overlap(), overflows);
    }
    const QImage picture = canvas.image();
    ASSERT_TRUE(picture.save(QString::fromStdString(pwtest::outputPath("text-in-shapes.png"))));
    // Text reaches near the circle's left edge at mid height, but not the corner of its box.
    EXPECT_EQ(canvas.pixel(14, 14), 0xffffffffu);
}

// The reference was drawn by this test and checked by eye: lines stacked inside the star's
// arms, the tip left empty. Allowed: 0.5% of the pixels differing by more than a quarter.
TEST(TextPictures, StarMatchesItsReference) {
    plTextSystem system;
    pwtest::DocumentCanvas canvas(300, 300);
    const auto star = shape(plDatabaseShape::ShapeStar, {10, 10, 280, 280});
    drawShapeWithText(canvas.context(), system, *star,
                      pf::AttributedString(pwtest::loremIpsum(), pwtest::dejaVu(12)));
    const QImage picture = canvas.image().convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(picture.save(QString::fromStdString(pwtest::outputPath("text-star.png"))));
    const QImage reference(QString::fromStdString(pwtest::dataPath("text/text-star.png")));
    ASSERT_FALSE(reference.isNull()) << "missing reference picture";
    ASSERT_EQ(reference.size(), picture.size());
    EXPECT_LE(differingPixels(picture, reference.convertToFormat(QImage::Format_RGB32)),
              300 * 300 / 200);
}
