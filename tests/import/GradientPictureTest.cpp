// Gradient pictures: the shading drawn over a shape's bounds, top row first, within a pixel
// budget.
#include "import/conversion/GradientPicture.h"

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

} // namespace

TEST(GradientPicture, DrawsTheShadingTopRowFirstWithinItsBudget) {
    const std::optional<pf::Image> picture = pw::gradientPicture(upwards(), {0, 0, 100, 50}, 1.0f);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixelsWide(), 400);
    EXPECT_EQ(picture->pixelsHigh(), 200);
    const QImage pixels = picture->qImage();
    EXPECT_GE(qBlue(pixels.pixel(10, 0)), 250) << "blue at the top";
    EXPECT_GE(qRed(pixels.pixel(10, 199)), 250) << "red at the bottom";

    const std::optional<pf::Image> small =
        pw::gradientPicture(upwards(), {0, 0, 1000, 500}, 1.0f, 256);
    ASSERT_TRUE(small);
    EXPECT_LE(small->pixelsWide() * small->pixelsHigh(), 24 * 12);

    EXPECT_FALSE(pw::gradientPicture(upwards(), {0, 0, 0, 50}, 1.0f));
    EXPECT_FALSE(pw::gradientPicture(upwards(), {0, 0, INFINITY, 50}, 1.0f));
}
