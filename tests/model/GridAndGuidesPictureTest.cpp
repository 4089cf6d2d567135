// Pictures of a page with its grid and guides, written to the test output for a person to look
// at, and probed: guides drawn only when shown and valid.
#include "model/settings/plDocumentProperty.h"

#include "platform/graphics/BitmapSurface.h"
#include "tests/model/SettingsFixture.h"
#include "tests/platform/PixelProbe.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr float PageWidth = 400, PageHeight = 300;
constexpr double Scale = 1.5;

// A white page drawn with its grid and guides at 1.5 pixels per point.
struct Picture {
    explicit Picture(const plDocumentProperty& settings)
        : surface(int(PageWidth * Scale), int(PageHeight * Scale)) {
        pf::GraphicsContext& gc = surface.context();
        gc.translateCTM(0, PageHeight * Scale);
        gc.scaleCTM(Scale, -Scale);
        gc.setFillColor(pf::Color::white());
        gc.fillRect(settings.documentRect());
        settings.gridManager().drawGrid(gc, settings.documentRect());
        settings.drawGuidesInRect(gc, settings.documentRect());
    }
    // Whether a guide's violet shows at document point (x, y) or a pixel beside it.
    bool violetNear(float x, float y) {
        const int px = int(x * Scale), py = int(y * Scale);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (isViolet(surface.pixelAt(px + dx, py + dy)))
                    return true;
        return false;
    }
    // The smallest red component at document point (x, y) and the pixels beside it.
    int darkestNear(float x, float y) {
        const int px = int(x * Scale), py = int(y * Scale);
        int darkest = 255;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                darkest =
                    std::min(darkest, pwtest::premultiplied(surface.pixelAt(px + dx, py + dy)).r);
        return darkest;
    }
    int violetPixels() {
        int count = 0;
        for (int y = 0; y < surface.pixelsHigh(); ++y)
            for (int x = 0; x < surface.pixelsWide(); ++x)
                count += isViolet(surface.pixelAt(x, y));
        return count;
    }
    // Red 0.7, green 0, blue 1 at half alpha over white gives about (217, 128, 255).
    static bool isViolet(uint32_t pixel) {
        const pwtest::Rgba c = pwtest::premultiplied(pixel);
        return pwtest::near(c, {217, 128, 255, 255}, 6);
    }
    void save(const char* name) {
        surface.image().qImage().save(QString::fromStdString(pwtest::outputPath(name)));
    }
    pf::BitmapSurface surface;
};

class GridAndGuides : public pwtest::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        settings.setCustomDocumentSize(true);
        settings.setDocumentWidth(PageWidth);
        settings.setDocumentHeight(PageHeight);
        settings.setGridSize(50);
        settings.setSteps(5);
        settings.setDrawGrid(true);
        settings.setGuideDatabase({kvGuide::guideFromPoint({0, 83}, 0),
                                   kvGuide::guideFromPoint({123, 0}, 90),
                                   kvGuide::guideFromPoint({200, 170}, 30)});
    }
    plDocumentProperty settings;
};

} // namespace

TEST_F(GridAndGuides, RectangularGridWithThreeGuides) {
    Picture picture(settings);
    picture.save("settings-rectangular-grid.png");
    EXPECT_TRUE(picture.violetNear(10, 83)) << "horizontal guide";
    EXPECT_TRUE(picture.violetNear(123, 290)) << "vertical guide";
    // The oblique guide rises to the right at 30 degrees through (200, 170).
    EXPECT_TRUE(picture.violetNear(300, 170 - 100 * std::tan(M_PI / 6)));
    EXPECT_FALSE(picture.violetNear(300, 150));
    // The grid's origin lies at the page centre: main lines at x = 200 (black at alpha 0.125
    // drawn twice), sub-lines 10 apart (once), paper between.
    EXPECT_NEAR(picture.darkestNear(200, 5), 195, 2);
    EXPECT_NEAR(picture.darkestNear(210, 5), 223, 2);
    EXPECT_EQ(picture.darkestNear(205, 5), 255);
}

TEST_F(GridAndGuides, RadialGridWithThreeGuides) {
    settings.setGridType(1);
    settings.setGridAngularStep(12);
    settings.setSteps(2);
    Picture picture(settings);
    picture.save("settings-radial-grid.png");
    EXPECT_TRUE(picture.violetNear(390, 83));
    EXPECT_TRUE(picture.violetNear(123, 10));
    EXPECT_TRUE(picture.violetNear(100, 170 + 100 * std::tan(M_PI / 6)));
}

TEST_F(GridAndGuides, DeletedGuidesAndHiddenGuidesAreNotDrawn) {
    settings.guideDatabase()[1]->setValid(false);
    Picture withoutVertical(settings);
    EXPECT_FALSE(withoutVertical.violetNear(123, 290)) << "a deleted guide is not drawn";
    EXPECT_TRUE(withoutVertical.violetNear(10, 83));
    EXPECT_EQ(settings.guideDatabase().size(), 3u) << "but keeps its place";
    EXPECT_EQ(settings.pickGuide({123, 290}), pw::NotFound);

    settings.setShowGuide(false);
    Picture hidden(settings);
    EXPECT_EQ(hidden.violetPixels(), 0);
    EXPECT_EQ(settings.pickGuide({10, 83}), 0) << "hidden guides are still picked";
}
