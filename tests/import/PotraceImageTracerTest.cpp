// The vectorize command's tracer: every layer comes back, white ones without outlines.
#include "import/tracing/PotraceImageTracer.h"

#include "tests/import/TracingImages.h"

#include <gtest/gtest.h>

TEST(PotraceImageTracer, WhiteLayersComeBackUntraced) {
    const pf::Image image = pwtest::drawnImage(40, 30, 72, [](QPainter& painter) {
        painter.fillRect(0, 0, 40, 30, Qt::white);
        painter.fillRect(10, 8, 20, 12, Qt::black);
    });
    pw::PotraceImageTracer tracer;
    const std::vector<pw::TracedLayer> layers = tracer.vectorizeToColour(image, 6, 3, 2);
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0].colour, pf::Color(0, 0, 0, 1));
    ASSERT_TRUE(layers[0].path);
    EXPECT_FALSE(layers[0].path->isEmpty());
    EXPECT_EQ(layers[1].colour, pf::Color(1, 1, 1, 1));
    EXPECT_FALSE(layers[1].path) << "white is not traced";
}
