// Gradient pictures: the shading drawn over a shape's bounds, top row first, in the pixels its
// blends need and within a pixel budget.
#include "import/conversion/GradientPicture.h"

#include "platform/graphics/BitmapSurface.h"

#include <gtest/gtest.h>

namespace {

// Red at y = 0 (the bottom in y-up page space) to blue at y = 50.
pw::PdfGradient upwards() {
    pw::PdfGradient gradient;
    gradient.start = {0, 0};
    gradient.end = {0, 50};
    gradient.stops = {{0, {1, 0, 0}}, {1, {0, 0, 1}}};
    return gradient;
}

// Three stops, the middle one see-through, round (40, 40) out to 60 units.
pw::PdfGradient radial() {
    pw::PdfGradient gradient;
    gradient.radial = true;
    gradient.start = gradient.end = {40, 40};
    gradient.endRadius = 60;
    gradient.stops = {{0, {0.2f, 0.1f, 0.4f}}, {0.5, {0.6f, 0, 0.8f, 0.8f}}, {1, {0.7f, 0.2f, 0}}};
    return gradient;
}

// The largest difference of a premultiplied channel between two bitmaps of one size.
int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)),
                                std::abs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
}

} // namespace

TEST(GradientPicture, DrawsTheShadingTopRowFirstWithinItsBudget) {
    const std::optional<pf::Image> picture = pw::gradientPicture(upwards(), {0, 0, 100, 50}, 1.0f);
    ASSERT_TRUE(picture);
    const QImage pixels = picture->qImage();
    EXPECT_GE(qBlue(pixels.pixel(1, 0)), 240) << "blue at the top";
    EXPECT_GE(qRed(pixels.pixel(1, pixels.height() - 1)), 240) << "red at the bottom";

    pw::PdfGradient edged = upwards();
    edged.stops = {{0, {1, 0, 0}}, {0.5, {1, 0, 0}}, {0.5, {0, 0, 1}}, {1, {0, 0, 1}}};
    const std::optional<pf::Image> small = pw::gradientPicture(edged, {0, 0, 1000, 500}, 1.0f, 256);
    ASSERT_TRUE(small);
    EXPECT_LE(small->pixelsWide() * small->pixelsHigh(), 24 * 12);

    EXPECT_FALSE(pw::gradientPicture(upwards(), {0, 0, 0, 50}, 1.0f));
    EXPECT_FALSE(pw::gradientPicture(upwards(), {0, 0, INFINITY, 50}, 1.0f));
}

// A picture is drawn smoothed, so a gradient needs a few pixels across each blend between two
// stops, and at least one to a unit; an edge in it (a stop changing colour at once, an end not
// extended, circles that are not nested) needs the finest pixels, as does a blend too short
// for them.
TEST(GradientPicture, TakesThePixelsItsBlendsNeed) {
    const auto withStops = [](std::vector<pf::GradientStop> stops) {
        pw::PdfGradient gradient = upwards();
        gradient.stops = std::move(stops);
        return gradient;
    };
    const auto notExtended = [] {
        pw::PdfGradient gradient = upwards();
        gradient.extendEnd = false;
        return gradient;
    };
    const auto focalOnTheEdge = [] {
        pw::PdfGradient gradient = radial();
        gradient.start = {100, 40};
        return gradient;
    };
    const auto shortBlends = [] {
        pw::PdfGradient gradient = radial();
        gradient.endRadius = 20;
        return gradient;
    };
    const auto stretched = [] {
        pw::PdfGradient gradient = upwards();
        gradient.matrix = pf::AffineTransform::scaling(1, 0.01);
        return gradient;
    };
    const double finest = pw::FinestGradientPixelsPerUnit;
    const struct {
        const char* name;
        pw::PdfGradient gradient;
        double perUnit;
    } cases[] = {
        {"three stops over 20 units", shortBlends(), 16.0 / 10},
        {"a blend long enough for a pixel to a unit", upwards(), 1.0},
        {"a hard stop", withStops({{0, {1, 0, 0}}, {0.5, {1, 0, 0}}, {0.5, {0, 0, 1}}, {1, {0, 0, 1}}}),
         finest},
        {"an end not extended", notExtended(), finest},
        {"circles not nested", focalOnTheEdge(), finest},
        {"a blend squeezed to half a unit", stretched(), finest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(pw::gradientPixelsPerUnit(c.gradient), c.perUnit, 1e-9);
        EXPECT_NEAR(pw::finestGradientPixels(c.gradient, {0, 0, 100, 100}),
                    std::min(pw::MaxGradientPixels, 1e4 * c.perUnit * c.perUnit), 1e-6);
    }
}

// The few pixels drawn smoothed over the shape's box look as the gradient itself does there, up
// close (four pixels to a unit).
TEST(GradientPicture, DrawnSmoothedItLooksAsTheGradient) {
    const std::array<double, 4> box{0, 0, 100, 100};
    const std::optional<pf::Image> picture = pw::gradientPicture(radial(), box, 1.0f);
    ASSERT_TRUE(picture);
    EXPECT_LE(picture->pixelsWide() * picture->pixelsHigh(), 100 * 100);
    pf::BitmapSurface drawn(400, 400, 288.0);
    drawn.context().concatCTM(pf::AffineTransform::scaling(4, 4));
    drawn.context().drawImage(pf::Rect(0, 0, 100, 100), *picture);
    pf::BitmapSurface gradient(400, 400, 288.0);
    gradient.context().concatCTM(pf::AffineTransform::scaling(4, 4));
    radial().draw(gradient.context());
    EXPECT_LE(largestDifference(drawn.image().qImage(), gradient.image().qImage()), 8);
}
