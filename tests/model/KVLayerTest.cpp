// Offscreen render layers: sizes at a resolution, drawing back, profiles without alpha, bounds.
#include "model/images/KVLayer.h"

#include "platform/graphics/BitmapSurface.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/PdfDocument.h"
#include "platform/graphics/PdfSurface.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<KVColorProfile> profileOfSpace(uint32_t space) {
    KVColorProfile::IterateData data;
    data.space = space;
    data.profileClass = KVColorProfile::ClassMonitor;
    data.unicodeName = u"Test profile";
    data.unicodeName.push_back(u'\0');
    return KVColorProfile::profileWithIterateData(data);
}

// Draws a layer of `size` points filled red into a 100 x 100 point bitmap at `dpi`.
uint32_t drawnBack(bool useLayer, float dpi, pf::Point at, int probeX, int probeY) {
    pf::BitmapSurface destination(100, 100);
    KVLayer layer({20, 10}, nullptr, useLayer, &destination.context(), dpi);
    layer.context()->setFillColor(pf::Color(1, 0, 0));
    layer.context()->fillRect({0, 0, 20, 10});
    layer.drawAtPoint(at, destination.context());
    return destination.pixelAt(probeX, probeY);
}

} // namespace

TEST(KVLayer, SizesAtAResolution) {
    pf::BitmapSurface destination(10, 10);
    struct Case {
        const char* name;
        bool useLayer;
        float dpi;
        pf::Size size;
        float scale;
    };
    const Case cases[] = {
        {"layer at 72", true, 72, {30, 20}, 1},
        {"bitmap at 72", false, 72, {30, 20}, 1},
        {"layer at 144", true, 144, {30, 20}, 2},
        {"bitmap at 144", false, 144, {60, 40}, 2},
        {"bitmap rounding", false, 100, {42, 28}, 100.0f / 72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KVLayer layer({30, 20}, nullptr, c.useLayer, &destination.context(), c.dpi);
        EXPECT_EQ(layer.usesLayer(), c.useLayer);
        EXPECT_EQ(layer.size(), c.size);
        EXPECT_FLOAT_EQ(layer.scale(), c.scale);
        ASSERT_TRUE(layer.context());
    }
    // Without a destination a layer cannot be made: a bitmap it is.
    EXPECT_FALSE(KVLayer({30, 20}, nullptr, true, nullptr, 72).usesLayer());
}

TEST(KVLayer, DrawnBackOneToOneAndCoveringThePointsAtAnyResolution) {
    for (bool useLayer : {true, false})
        for (float dpi : {72.0f, 144.0f, 300.0f}) {
            SCOPED_TRACE(testing::Message() << (useLayer ? "layer " : "bitmap ") << dpi);
            // At (30, 40) y up: covers x 30..50, y 40..50, i.e. rows 50..59 from the top (less
            // what rounding the bitmap to whole pixels takes off its far edges: 20 points at 300
            // dpi are 83 pixels, 19.92 points).
            EXPECT_EQ(drawnBack(useLayer, dpi, {30, 40}, 30, 59), 0xffff0000u);
            EXPECT_EQ(drawnBack(useLayer, dpi, {30, 40}, 48, 51), 0xffff0000u);
            EXPECT_EQ(drawnBack(useLayer, dpi, {30, 40}, 51, 55), 0u);
            EXPECT_EQ(drawnBack(useLayer, dpi, {30, 40}, 40, 61), 0u);
        }
}

TEST(KVLayer, LayerDrawnBackIntoPdfKeepsBlendAlphaAndShadow) {
    pf::PdfSurface pdf(pf::Size(200, 100));
    pf::GraphicsContext& gc = pdf.context();
    gc.setFillColor(pf::Color(0.5f, 0.5f, 0.5f));
    gc.fillRect({0, 0, 200, 100});
    KVLayer layer({40, 40}, nullptr, true, &gc, 144);
    ASSERT_TRUE(layer.usesLayer());
    layer.context()->setFillColor(pf::Color(1, 0, 0));
    layer.context()->fillRect({0, 0, 40, 40});
    gc.setBlendMode(pf::BlendMode::Multiply);
    gc.setAlpha(0.5);
    gc.setShadow({10, -10}, 0, pf::Color(0, 0, 1));
    layer.drawAtPoint({30, 30}, gc);
    ASSERT_TRUE(pdf.finish());

    const auto document = pf::PdfDocument::fromData(pdf.bytes()).valueOr(nullptr);
    ASSERT_TRUE(document);
    pf::BitmapSurface page(200, 100);
    page.context().setFillColor(pf::Color(1, 1, 1));
    page.context().fillRect({0, 0, 200, 100});
    ASSERT_TRUE(document->drawPage(0, page.context()));
    const auto rgb = [&](int x, int y) { return page.pixelAt(x, 99 - y) & 0xffffffu; };
    // Grey multiplied by red at half alpha: red stays 128, green and blue fall to a quarter.
    // The shadow multiplies blue into the grey below and right of the square.
    const struct {
        const char* what;
        int x, y;
        uint32_t expected;
    } probes[] = {
        {"the layer", 35, 65, 0x804040u},
        {"its shadow", 75, 25, 0x404080u},
        {"neither", 20, 80, 0x808080u},
    };
    for (const auto& probe : probes) {
        SCOPED_TRACE(probe.what);
        const uint32_t got = rgb(probe.x, probe.y);
        for (int shift : {16, 8, 0})
            EXPECT_NEAR(int((got >> shift) & 0xff), int((probe.expected >> shift) & 0xff), 3)
                << std::hex << got;
    }
}

TEST(KVLayer, ProfilesOtherThanRgbGiveBitmapsWithoutAlpha) {
    KVLayer rgb({4, 4}, profileOfSpace(KVColorProfile::SpaceRGB), false, nullptr, 72);
    KVLayer cmyk({4, 4}, profileOfSpace(KVColorProfile::SpaceCMYK), false, nullptr, 72);
    KVLayer gray({4, 4}, profileOfSpace(KVColorProfile::SpaceGray), false, nullptr, 72);
    pf::BitmapSurface destination(4, 4);
    rgb.drawAtPoint({0, 0}, destination.context());
    EXPECT_EQ(destination.pixelAt(1, 1), 0u); // transparent
    cmyk.drawAtPoint({0, 0}, destination.context());
    EXPECT_EQ(destination.pixelAt(1, 1), 0xff000000u); // opaque black where nothing was drawn
    EXPECT_EQ(gray.ciimage().render({1, 1, 1, 1}).at(1, 1).a, 1.0f);
}

TEST(KVLayer, HostileAndEmptySizes) {
    KVLayer huge({1e6f, 1e6f}, nullptr, false, nullptr, 300);
    EXPECT_LE(double(huge.size().width) * huge.size().height, 8192.0 * 8192.0);
    EXPECT_LT(huge.scale(), 0.01f);

    KVLayer empty({0, 10}, nullptr, false, nullptr, 72);
    ASSERT_TRUE(empty.context());
    empty.context()->fillRect({0, 0, 10, 10}); // draws nowhere
    pf::BitmapSurface destination(4, 4);
    empty.drawAtPoint({0, 0}, destination.context());
    EXPECT_EQ(destination.pixelAt(1, 1), 0u);
    EXPECT_TRUE(empty.ciimage().isEmpty());
    EXPECT_EQ(KVLayer().context(), nullptr);
}

TEST(KVLayer, FilterImageInPointsCroppedToTheClip) {
    KVLayer layer({20, 10}, nullptr, false, nullptr, 144);
    layer.context()->setFillColor(pf::Color(0, 0, 1));
    layer.context()->fillRect({0, 0, 10, 10});
    EXPECT_EQ(layer.ciimage().extent(), (pf::FilterRect{0, 0, 20, 10}));
    // The blue left half in points: pixel (5, 5) in the points' grid is blue, (15, 5) is clear.
    EXPECT_GT(layer.ciimage().render({5, 5, 1, 1}).at(5, 5).b, 0.9f);
    EXPECT_EQ(layer.ciimage().render({15, 5, 1, 1}).at(15, 5).a, 0.0f);
    layer.clipToRect({2, 3, 4, 5});
    EXPECT_EQ(layer.ciimage().extent(), (pf::FilterRect{2, 3, 4, 5}));
}
