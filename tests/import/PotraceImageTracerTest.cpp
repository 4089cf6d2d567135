// The vectorize command's tracer: every layer comes back, white ones without outlines.
#include "import/tracing/PotraceImageTracer.h"

#include "tests/import/TracingImages.h"

#include <gtest/gtest.h>

// Draws flat rectangles into a small picture, has the tracer split it into colour layers and
// checks what comes back. The first test fixes the order of the layers and the missing path of the
// white one. The second gives the same picture and settings to the call that returns all layers
// and to the one that hands them to a callback, then compares the two results index by index.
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

// Layer by layer, the tracer hands out what it returns whole, in the same order.
TEST(PotraceImageTracer, EachLayerComesAsTheWholeTraceHasIt) {
    const pf::Image image = pwtest::drawnImage(60, 40, 72, [](QPainter& painter) {
        painter.fillRect(0, 0, 60, 40, Qt::white);
        painter.fillRect(5, 5, 20, 12, Qt::red);
        painter.fillRect(30, 20, 25, 15, Qt::blue);
    });
    pw::PotraceImageTracer tracer;
    const std::vector<pw::TracedLayer> whole = tracer.vectorizeToColour(image, 6, 3, 2);
    std::vector<pw::TracedLayer> each;
    // The callback fills `each` by reference, so the comparison below relies on every layer being
    // delivered before this call returns.
    tracer.traceEachLayer(image.qImage(), image.resolution(), 6, 3, 2,
                          [&each](pw::TracedLayer layer) { each.push_back(std::move(layer)); });
    ASSERT_EQ(each.size(), whole.size());
    // White, red and blue make three layers; without this, two empty results would agree and pass.
    ASSERT_EQ(whole.size(), 3u);
    for (size_t i = 0; i < whole.size(); ++i) {
        EXPECT_EQ(each[i].colour, whole[i].colour) << i;
        EXPECT_EQ(each[i].path, whole[i].path) << i;
    }
}
